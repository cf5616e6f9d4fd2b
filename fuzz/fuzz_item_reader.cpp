// The item reader on a file (read through its fixed buffer, refilled as it goes) against the same
// bytes in memory: every item, line number, end and failure must be the same either way.
//
// Input: one byte n, then n operation bytes, one padding byte and two length bytes, then the
// file's own bytes. The padding (blanks, one endless number, an open quote, a long label line)
// stands before the file's bytes and is long enough to carry them across the reader's buffer
// end, so that small inputs meet a refill inside an item, a line end or a number.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "model/errors.h"
#include "model/item_reader.h"

namespace {

using plova::DataError;
using plova::ItemReader;

// The reader's buffer (item_reader.cpp); the padding ends within 4 KiB either side of it.
constexpr std::size_t kReaderBuffer = 256 * 1024;
constexpr int kMaxSteps = 20000;

struct Outcome {
    int failed = -1; // the DataError kind, -1 when the step succeeded
    std::int64_t number = 0;
    std::uint32_t floatBits = 0;
    std::string text;
    bool atEnd = false;
    std::int32_t line = 0;
};

Outcome Step(ItemReader& r, std::uint8_t op) {
    Outcome o;
    try {
        switch (op % 6) {
        case 0:
            o.atEnd = r.AtEnd();
            break;
        case 1:
            r.SkipLine();
            break;
        case 2:
            o.number = r.ReadI16();
            break;
        case 3:
            o.number = r.ReadI32();
            break;
        case 4: {
            const float f = r.ReadF32();
            std::memcpy(&o.floatBits, &f, sizeof f);
            break;
        }
        default:
            o.text = r.ReadText();
            break;
        }
    } catch (const DataError& e) {
        o.failed = static_cast<int>(e.kind());
    }
    o.line = r.Line();
    return o;
}

[[noreturn]] void Differ(int step, std::uint8_t op, const char* what) {
    std::fprintf(stderr, "step %d (operation %d): the file and the bytes differ in %s\n", step,
                 op % 6, what);
    std::abort();
}

std::string Padding(std::uint8_t kind, std::uint16_t length) {
    if (kind % 5 == 0) return std::string();
    const std::size_t n = kReaderBuffer - 4096 + length % 8192;
    switch (kind % 5) {
    case 1:
        return std::string(n, ' ');
    case 2:
        return std::string(n, '7');
    case 3:
        return '"' + std::string(n, 'q');
    default:
        return std::string(n, 'L') + "\r\n";
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t n = data[0] % 33u;
    if (size < 1 + n + 3) return 0;
    const std::uint8_t* ops = data + 1;
    const std::uint8_t* tail = data + 1 + n;
    std::string bytes = Padding(tail[0], std::uint16_t(tail[1] | tail[2] << 8));
    bytes.append(reinterpret_cast<const char*>(tail + 3), size - (1 + n + 3));

    const std::string path = plova::fuzz::ScratchFile("items.dat", bytes);
    std::unique_ptr<ItemReader> file = ItemReader::Open(path);
    if (!file) {
        std::fprintf(stderr, "a regular file could not be opened\n");
        std::abort();
    }
    std::unique_ptr<ItemReader> memory = ItemReader::FromBytes(bytes);
    // The file's encoding is judged on its first buffer, the bytes' on all of them: only when
    // both judge alike must the texts agree.
    const bool sameEncoding = file->encoding() == memory->encoding();
    if (bytes.size() <= kReaderBuffer && !sameEncoding) Differ(0, 0, "encoding");
    for (int step = 0; step < kMaxSteps; ++step) {
        const std::uint8_t op = n > 0 ? ops[std::size_t(step) % n] : std::uint8_t(step);
        const Outcome a = Step(*file, op);
        const Outcome b = Step(*memory, op);
        if (a.failed != b.failed) Differ(step, op, "failure");
        if (a.number != b.number) Differ(step, op, "integer");
        if (a.floatBits != b.floatBits) Differ(step, op, "float");
        if (sameEncoding && a.text != b.text) Differ(step, op, "text");
        if (a.atEnd != b.atEnd) Differ(step, op, "end");
        if (a.line != b.line) Differ(step, op, "line");
        if (a.atEnd) break;
        // Past the end every step fails alike; one look at the end saves the rest.
        if (a.failed == static_cast<int>(DataError::Kind::EndOfFile)) {
            const bool endA = file->AtEnd();
            if (endA != memory->AtEnd()) Differ(step, op, "end after a failure");
            if (endA) break;
        }
    }
    return 0;
}
