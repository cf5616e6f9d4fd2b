#include "model/item_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "model/errors.h"
#include "model/preread_files.h"

namespace plova {

namespace {

// Big enough that read(2) costs nothing next to the parsing, small enough to never matter.
constexpr std::size_t kBufferSize = 256 * 1024;
constexpr std::size_t kMinBufferSize = 16 * 1024;
// The most of one item that is kept. No number needs more, and no title or label can show more
// on an A4 page; the rest of a longer item is read past, so a file that is one endless item
// costs no more memory than a normal one.
constexpr std::size_t kMaxItemBytes = 64 * 1024;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
bool EndsLine(char c) {
    return c == '\r' || c == '\n';
}
bool EndsItem(char c) {
    return c == ',' || EndsLine(c);
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// For a decimal that from_chars found out of range: true when it lies beyond the type's
// largest value, false when it is merely too small to tell from 0. The order of magnitude
// decides, so digits and exponent are counted instead of evaluated.
bool IsHuge(const char* p, const char* e) {
    long long intDigits = 0, leadZeros = 0;
    bool seen = false; // a digit other than 0
    for (; p < e && IsDigit(*p); ++p) {
        if (*p != '0') seen = true;
        if (seen) ++intDigits;
    }
    if (p < e && *p == '.') {
        for (++p; p < e && IsDigit(*p); ++p) {
            if (seen) continue;
            if (*p == '0')
                ++leadZeros;
            else
                seen = true;
        }
    }
    if (!seen) return false;
    long long exp = 0;
    if (p < e && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool neg = p < e && *p == '-';
        if (p < e && (*p == '+' || *p == '-')) ++p;
        for (; p < e && IsDigit(*p); ++p)
            if (exp < 1'000'000'000'000LL) exp = exp * 10 + (*p - '0');
        if (neg) exp = -exp;
    }
    const long long magnitude = intDigits > 0 ? intDigits - 1 + exp : exp - leadZeros - 1;
    return magnitude >= 0;
}

enum class Parsed { Ok, NotANumber, Huge };

// An ordinary decimal: optional sign, digits with an optional fraction, optional exponent, and
// nothing else but trailing blanks. "inf", "nan" and hexadecimal are not numbers here.
template <class T> Parsed ParseDecimal(std::string_view item, T& value) {
    while (!item.empty() && IsBlank(item.back())) item.remove_suffix(1);
    const char* p = item.data();
    const char* e = p + item.size();
    bool neg = false;
    if (p < e && (*p == '+' || *p == '-')) {
        neg = *p == '-';
        ++p;
    }
    if (p == e || !(IsDigit(*p) || *p == '.')) return Parsed::NotANumber;
    T v{};
    const auto [q, ec] = std::from_chars(p, e, v, std::chars_format::general);
    if (ec == std::errc::invalid_argument || q != e) return Parsed::NotANumber;
    if (ec == std::errc::result_out_of_range) {
        if (IsHuge(p, e)) return Parsed::Huge;
        v = 0;
    }
    value = neg ? -v : v;
    return Parsed::Ok;
}

double RoundHalfEven(double v) {
    const double f = std::floor(v);
    const double d = v - f;
    if (d < 0.5) return f;
    if (d > 0.5) return f + 1;
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

[[noreturn]] void ThrowOutOfRange(std::string_view item, const char* type) {
    std::string what = "value does not fit ";
    what += type;
    what += ": ";
    what += item.substr(0, 40);
    throw DataError(DataError::Kind::OutOfRange, what);
}

} // namespace

struct ItemReader::Impl {
    int fd = -1;
    std::string_view kept; // the unread rest of a pre-read input, read in place of fd
    std::string store;     // the read buffer, or the whole input when reading from bytes
    std::size_t pos = 0, end = 0;
    bool eof = false;
    std::string spill; // an item longer than the buffer
    bool quoted = false;
    bool cut = false;            // the last item gathered was longer than kMaxItemBytes
    std::int32_t linesEnded = 0; // line ends stepped over so far
    std::int32_t line = 0;       // line of the item or line begun last

    Impl() = default;
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    ~Impl() {
        if (fd >= 0) ::close(fd);
    }

    char* b() { return store.data(); }

    // Moves the unread bytes to the front and reads more behind them. False when nothing came:
    // the end of the file, or a buffer already full from pos.
    bool ReadMore() {
        if (eof) return false;
        if (pos > 0) {
            std::memmove(b(), b() + pos, end - pos);
            end -= pos;
            pos = 0;
        }
        if (end == store.size()) return false;
        if (fd < 0) {
            const std::size_t n = std::min(kept.size(), store.size() - end);
            std::memcpy(b() + end, kept.data(), n);
            kept.remove_prefix(n);
            end += n;
            eof = n == 0;
            return n > 0;
        }
        for (;;) {
            const ssize_t n = ::read(fd, b() + end, store.size() - end);
            if (n > 0) {
                end += static_cast<std::size_t>(n);
                return true;
            }
            if (n == 0) {
                eof = true;
                return false;
            }
            if (errno == EINTR) continue;
            eof = true;
            throw DataError(DataError::Kind::EndOfFile, "the file cannot be read further");
        }
    }

    bool HasByte() { return pos < end || ReadMore(); }

    // The bytes from pos up to the first one `stop` accepts, or to the end of the file; pos is
    // left on that byte. The view lives until the buffer is touched again.
    // Only the first kMaxItemBytes of the item are given back (`cut` tells).
    template <class Stop> std::string_view Gather(Stop stop) {
        bool spilled = false;
        cut = false;
        std::size_t i = pos;
        for (;;) {
            const char* p = b();
            while (i < end && !stop(p[i])) ++i;
            if (i < end || eof) break;
            if (pos == 0 && end == store.size()) {
                if (!spilled) spill.clear();
                spilled = true;
                Keep(std::string_view(b(), end));
                pos = end;
            }
            const std::size_t offset = i - pos;
            const bool more = ReadMore();
            i = pos + offset;
            if (!more) break;
        }
        std::string_view v(b() + pos, i - pos);
        pos = i;
        if (!spilled) {
            if (v.size() > kMaxItemBytes) {
                cut = true;
                v = v.substr(0, kMaxItemBytes);
            }
            return v;
        }
        Keep(v);
        return spill;
    }

    void Keep(std::string_view part) {
        const std::size_t room = kMaxItemBytes - std::min(kMaxItemBytes, spill.size());
        if (part.size() > room) cut = true;
        spill.append(part.substr(0, room));
    }

    void SkipBlanks() {
        while (HasByte() && IsBlank(b()[pos])) ++pos;
    }

    // Steps over what ends an item: a comma, or a line end (CR LF, CR or LF).
    void EndItem() {
        if (!HasByte()) return;
        const char c = b()[pos];
        if (c == ',') {
            ++pos;
        } else if (c == '\n') {
            ++pos;
            CountLineEnd();
        } else if (c == '\r') {
            ++pos;
            if (HasByte() && b()[pos] == '\n') ++pos;
            CountLineEnd();
        }
    }

    void CountLineEnd() {
        if (linesEnded < INT32_MAX) ++linesEnded;
    }

    // Items and lines begin on the line after the last line end stepped over.
    void Begin() { line = linesEnded < INT32_MAX ? linesEnded + 1 : INT32_MAX; }

    void RequireItem() {
        Begin();
        if (!HasByte()) throw DataError(DataError::Kind::EndOfFile, "no item left in the file");
    }

    std::string_view BeginItem() {
        RequireItem();
        return ScanItem();
    }

    std::string_view ScanItem() {
        SkipBlanks();
        quoted = HasByte() && b()[pos] == '"';
        if (!quoted) return Gather([](char c) { return EndsItem(c); });
        ++pos;
        // A quote left open ends with its line, so one stray quote cannot swallow the file.
        return Gather([](char c) { return c == '"' || EndsLine(c); });
    }

    // After a closing quote, whatever stands before the comma or line end is not part of the
    // item and is dropped.
    void FinishItem() {
        if (quoted && HasByte() && b()[pos] == '"') {
            ++pos;
            while (HasByte() && !EndsItem(b()[pos])) ++pos;
        }
        EndItem();
    }

    void SkipLine() {
        Begin();
        if (!HasByte()) throw DataError(DataError::Kind::EndOfFile, "no line left in the file");
        for (;;) {
            const char* p = b();
            std::size_t i = pos;
            while (i < end && !EndsLine(p[i])) ++i;
            pos = i;
            if (i < end) break;
            if (!ReadMore()) return; // the last line has no line end
        }
        EndItem();
    }

    // The common case of a plain number followed by its comma or line end, parsed where it
    // lies in the buffer without looking for the item's end first. False leaves pos as it was
    // (after the blanks) for the general path: quotes, trailing blanks, non-numbers, a number
    // cut by the buffer's end, a value out of range.
    bool TryPlainFloat(float& value) {
        SkipBlanks();
        const char* p = b() + pos;
        const char* e = b() + end;
        bool neg = false;
        if (p < e && (*p == '+' || *p == '-')) {
            neg = *p == '-';
            ++p;
        }
        if (p == e || !(IsDigit(*p) || *p == '.')) return false;
        float v;
        const auto [q, ec] = std::from_chars(p, e, v, std::chars_format::general);
        if (ec != std::errc{} || q == e || !EndsItem(*q) || std::size_t(q - p) > kMaxItemBytes)
            return false;
        value = neg ? -v : v;
        pos = static_cast<std::size_t>(q - b());
        quoted = false;
        EndItem();
        return true;
    }

    template <class T> T ReadInteger(double lo, double hi, const char* type) {
        const std::string_view item = BeginItem();
        double d = 0;
        const Parsed r = cut ? Parsed::Huge : ParseDecimal(item, d);
        if (r == Parsed::Ok) d = RoundHalfEven(d);
        if (r == Parsed::Huge || d < lo || d > hi) {
            const std::string copy(item.substr(0, 40));
            FinishItem();
            ThrowOutOfRange(copy, type);
        }
        FinishItem();
        return static_cast<T>(d);
    }
};

std::unique_ptr<ItemReader> ItemReader::Open(const std::string& path) {
    const std::string* kept = PrereadBytes(path);
    int fd = -1;
    // A page's files are mostly far smaller than the buffer: a buffer of the file's size (and a
    // byte to see its end) spares the pages a full one would have to touch on every open.
    std::size_t size = kept ? kept->size() : 0;
    if (!kept) {
        // Non-blocking, so that a FIFO given by mistake cannot hang the open; it is refused below.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return nullptr;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return nullptr;
        }
        size = static_cast<std::size_t>(std::max<off_t>(st.st_size, 0));
    }
    std::unique_ptr<ItemReader> r(new ItemReader);
    r->impl_ = std::make_unique<Impl>();
    r->path_ = path;
    Impl& in = *r->impl_;
    in.fd = fd;
    if (kept) in.kept = *kept;
    // A file that grows after this is read on in buffers of this size, as a longer one is.
    in.store.resize(std::clamp<std::size_t>(size + 1, kMinBufferSize, kBufferSize));
    try {
        // One full buffer first, so the encoding is judged on a fair sample.
        while (in.ReadMore()) {
        }
    } catch (const DataError&) {
        return nullptr;
    }
    std::string_view head(in.b(), in.end);
    if (!in.eof) head = WithoutCutUtf8Tail(head);
    r->encoding_ = DetectEncoding(head);
    if (r->encoding_ == TextEncoding::Utf8 && head.starts_with(kUtf8Bom)) in.pos = kUtf8Bom.size();
    return r;
}

std::unique_ptr<ItemReader> ItemReader::FromBytes(std::string bytes) {
    std::unique_ptr<ItemReader> r(new ItemReader);
    r->impl_ = std::make_unique<Impl>();
    Impl& in = *r->impl_;
    in.store = std::move(bytes);
    in.end = in.store.size();
    in.eof = true;
    r->encoding_ = DetectEncoding(in.store);
    if (r->encoding_ == TextEncoding::Utf8 && in.store.starts_with(kUtf8Bom))
        in.pos = kUtf8Bom.size();
    return r;
}

ItemReader::~ItemReader() = default;

std::int32_t ItemReader::Line() const {
    return impl_->line;
}

bool ItemReader::AtEnd() {
    return !impl_->HasByte();
}

void ItemReader::SkipLine() {
    impl_->SkipLine();
}

std::int16_t ItemReader::ReadI16() {
    return impl_->ReadInteger<std::int16_t>(-32768.0, 32767.0, "a 16-bit integer");
}

std::int32_t ItemReader::ReadI32() {
    return impl_->ReadInteger<std::int32_t>(-2147483648.0, 2147483647.0, "a 32-bit integer");
}

float ItemReader::ReadF32() {
    impl_->RequireItem();
    float v = 0;
    if (impl_->TryPlainFloat(v)) return v;
    const std::string_view item = impl_->ScanItem();
    // An item too long to keep is no number this program can use.
    if (impl_->cut || ParseDecimal(item, v) == Parsed::Huge) {
        const std::string copy(item.substr(0, 40));
        impl_->FinishItem();
        ThrowOutOfRange(copy, "a 32-bit float");
    }
    impl_->FinishItem();
    return v;
}

std::string ItemReader::ReadText() {
    std::string_view item = impl_->BeginItem();
    // A UTF-8 character cut in two by the length limit would make the item look like CP932.
    if (impl_->cut && encoding_ == TextEncoding::Utf8) item = WithoutCutUtf8Tail(item);
    // A file judged UTF-8 on its first part may still hold CP932 further on: such an item is
    // read as CP932 rather than turned into replacement characters.
    std::string text = encoding_ == TextEncoding::Utf8 && IsValidUtf8(item)
                           ? std::string(item)
                           : DecodeText(item, TextEncoding::Cp932);
    impl_->FinishItem();
    return text;
}

} // namespace plova
