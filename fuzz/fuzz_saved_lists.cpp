// The saved slot lists of a folder from arbitrary bytes: the three lists, the new lists of an
// interrupted write and its commit mark, read as the desktop start and --saved read them.
//
// What the first nine lines of each list read as is written back through the writer and read
// again.
//
// Input: a flag byte (bit 0: the commit mark is there; bits 1..3: list k is a pending new file,
// with "old" lines in the list itself), two bytes that cut the rest into the three lists' bytes.
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/saved_lists.h"
#include "app/saved_slot_set.h"

namespace {

using namespace plova;

const QString& Folder() {
    static const QString dir = [] {
        const QString base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        const QString d = base + "/plova-fuzz-lists-" + QString::number(::getpid());
        QDir().mkpath(d);
        return d;
    }();
    return dir;
}

void Put(const QString& name, const QByteArray& bytes) {
    QFile f(QDir(Folder()).filePath(name));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "saved lists: %s\n", what);
    std::abort();
}

QStringList FirstNine(const QStringList& lines) {
    QStringList nine = lines.mid(0, 9);
    while (nine.size() < 9) nine << QString();
    return nine;
}

// What we write of the lists' first nine lines reads back as those nine lines.
void CheckRoundTrip(const std::array<ListRead, kFileKinds>& read) {
    SavedLists lists;
    for (std::size_t k = 0; k < std::size_t(kFileKinds); ++k) {
        const QStringList nine = FirstNine(*read[k].lines);
        // A byte order mark at the very start is dropped by reading, as it should be.
        if (nine[0].startsWith(QChar(0xFEFF))) return;
        lists.pickers[k] = {nine[0], nine[1], nine[2]};
        for (std::size_t s = 0; s < std::size_t(kSlotCount); ++s)
            lists.boxes[k][s] = nine[qsizetype(3 + s)];
    }
    const QString again = Folder() + "/again";
    QString error;
    if (!WriteSavedLists(again, lists, error)) Fail("the lists could not be written back");
    const std::optional<std::array<ListRead, kFileKinds>> back = ReadSavedLists(again, error);
    if (!back) Fail("the written lists could not be read");
    for (std::size_t k = 0; k < std::size_t(kFileKinds); ++k)
        if (!(*back)[k].lines || *(*back)[k].lines != FirstNine(*read[k].lines))
            Fail("nine lines do not read back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::uint8_t flags = data[0];
    const QByteArray rest(reinterpret_cast<const char*>(data) + 3, qsizetype(size - 3));
    const qsizetype a = rest.size() * data[1] / 255;
    const qsizetype b = a + (rest.size() - a) * data[2] / 255;
    const QByteArray parts[kFileKinds] = {rest.left(a), rest.mid(a, b - a), rest.mid(b)};

    QDir(Folder()).removeRecursively();
    QDir().mkpath(Folder() + "/again");
    if (flags & 1) Put("stock.commit", "3\r\n");
    for (int k = 1; k <= kFileKinds; ++k) {
        const QByteArray& bytes = parts[k - 1];
        if (flags & (1 << k)) {
            Put(SlotListFileName(k) + ".new", bytes);
            Put(SlotListFileName(k), "old\r\n");
        } else {
            Put(SlotListFileName(k), bytes);
        }
    }

    QString error;
    const std::optional<std::array<ListRead, kFileKinds>> lists = ReadSavedLists(Folder(), error);
    if (!lists) Fail("no writer holds the lock, yet the lists were not read");
    for (const ListRead& l : *lists)
        if (!l.lines) Fail("a regular list file was not read");
    CheckRoundTrip(*lists);
    SlotSet saved;
    std::string why;
    if (!ReadSavedSlotSet(Folder().toStdString(), saved, why)) Fail("--saved refused the lists");
    // Compared as the bytes the slot boxes hand on (a BOM inside a line stays a character).
    for (int s = 0; s < kSlotCount; ++s)
        if (saved[std::size_t(s)].format != (*lists)[0].lines->value(3 + s).toStdString())
            Fail("--saved and the desktop read different slots");
    return 0;
}
