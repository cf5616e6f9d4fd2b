/*
 * Pins down the text form of the three saved slot lists and what reading and writing them does
 * when something fails. Going out, ListsToSave settles which slots are kept, SlotListBytes gives
 * one list's bytes and WriteSavedLists puts all three on the disk. Coming back, ReadSlotListFile
 * yields one file's lines and ReadSavedSlotSet yields slots from the three files together. List k,
 * stock1.txt to stock3.txt, stands at index k - 1 of the arrays, with three picker lines before
 * one line per slot. Each test that uses the disk has its own temporary directory, so none depends
 * on another.
 */
#include "app/saved_lists.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>

#include "app/saved_slot_set.h"
#include "app_test_support.h"

namespace plova {
namespace {

using test::ReadFile;
using test::WriteFile;

using Boxes = std::array<std::array<QString, kSlotCount>, kFileKinds>;

// Drive, folder and pattern for each list, in the order they are written. The folders all differ,
// so picker lines that land in the wrong list show up in the bytes.
std::array<PickerLines, kFileKinds> Pickers() {
    return {{{"/", "/data/graphs", "*.dat"}, {"/", "/data/num", "*.dat"}, {"/", "/data", "*.txt"}}};
}

TEST(SavedLists, OnlySlotAFilledGivesItsPathAndFiveEmptyLines) {
    Boxes boxes;
    boxes[0][0] = "/data/graphs/a.dat";
    boxes[1][0] = "/data/num/a.dat";
    const SavedLists lists = ListsToSave(Pickers(), boxes);
    EXPECT_EQ(
        SlotListBytes(lists.pickers[0], lists.boxes[0]),
        QByteArray("/\r\n/data/graphs\r\n*.dat\r\n/data/graphs/a.dat\r\n\r\n\r\n\r\n\r\n\r\n"));
    // No slot has a third file, yet its line is still written: after "*.txt" come six empty lines,
    // one per slot. A slot is found by its line's position, so an empty one can't be left out.
    EXPECT_EQ(SlotListBytes(lists.pickers[2], lists.boxes[2]),
              QByteArray("/\r\n/data\r\n*.txt\r\n\r\n\r\n\r\n\r\n\r\n\r\n"));
}

// The format file, list index 0, decides whether a slot is kept. Slot B has the other two files
// and loses both; slot C lacks only its numbers and keeps the rest.
TEST(SavedLists, ASlotWithoutFormatFileIsStoredEmptyInAllThreeLists) {
    Boxes boxes;
    boxes[0][0] = "/g/a.dat";
    boxes[1][1] = "/g/b-numbers.dat"; // slot B has numbers but no format file
    boxes[2][1] = "/g/b.txt";
    boxes[0][2] = "/g/c.dat";
    boxes[2][2] = "/g/c.txt";
    const SavedLists lists = ListsToSave(Pickers(), boxes);
    for (int k = 0; k < kFileKinds; ++k) EXPECT_TRUE(lists.boxes[k][1].isEmpty()) << k;
    EXPECT_EQ(lists.boxes[0][2], "/g/c.dat");
    EXPECT_EQ(lists.boxes[2][2], "/g/c.txt");
}

// A line end closes a line and opens no new one, so "a\r\nb\r\n" is two lines, while the doubled
// end in "a\r\n\r\nc" gives an empty line between. An empty file is a list of no lines; only a
// missing one gives no value.
TEST(SavedLists, LinesEndWithCrLfLfOrCrAndTheLastMayHaveNone) {
    QTemporaryDir dir;
    const struct {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\nc", {"a", "", "c"}},
        {"", {}},
        {"\xEF\xBB\xBF/d\xE3\x83\x87/x.dat\r\n", {"/dデ/x.dat"}}, // UTF-8 with BOM
        {"/\x83\x66\x81\x5B\x83\x5E\r\n", {"/データ"}},           // CP932
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath("stock1.txt");
        WriteFile(path, c.bytes);
        const std::optional<QStringList> lines = ReadSlotListFile(path);
        ASSERT_TRUE(lines.has_value());
        EXPECT_EQ(*lines, c.lines) << c.bytes.toStdString();
    }
    EXPECT_FALSE(ReadSlotListFile(dir.filePath("missing.txt")).has_value());
}

// Lists that are not what we wrote: each is read at once, and never more than the bound.
TEST(SavedLists, AFifoADeviceOrAHugeFileIsReadWithoutWaitingAndOnlyToTheBound) {
    QTemporaryDir dir;
    const QByteArray nine = "/\r\n/g\r\n*.dat\r\n/g/a.dat\r\n\r\n\r\n\r\n\r\n\r\n";
    const QStringList nineLines{"/", "/g", "*.dat", "/g/a.dat", "", "", "", "", ""};
    // A bound's worth of lines of 64 bytes each, the last one ending at the bound.
    const QByteArray line64 = QByteArray(62, 'x') + "\r\n";
    // With the bound a multiple of 64, the last CR LF is the last byte inside it. Adding "y" then
    // makes a file one byte too long whose whole lines are the same.
    const QByteArray full = line64.repeated(kMaxSlotListBytes / 64);
    enum class Make { Fifo, DevZero, Sparse, NoLineEnd, FullBound, OneByteMore };
    const struct {
        Make make;
        std::optional<QStringList> lines;
        const char* reason;
    } cases[] = {
        {Make::Fifo, std::nullopt, "not a regular file"},
        {Make::DevZero, std::nullopt, "not a regular file"},
        {Make::Sparse, nineLines, ""},        // nine lines, then 1 GiB of zeros
        {Make::NoLineEnd, QStringList(), ""}, // 1 MiB of one line: nothing whole in the bound
        {Make::FullBound, QStringList(full.count('\n'), QString(62, 'x')), ""},
        {Make::OneByteMore, QStringList(full.count('\n'), QString(62, 'x')), ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.make));
        // A new name for each case, stock1.txt to stock6.txt, because the FIFO and the link stay
        // in the directory and would be in the way of a later case.
        const QString path = dir.filePath(QStringLiteral("stock%1.txt").arg(++n));
        const QByteArray name = QFile::encodeName(path);
        switch (c.make) {
        case Make::Fifo:
            ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
            break;
        case Make::DevZero:
            // The check has to look through the link at the device behind it, which never reaches
            // an end of file.
            ASSERT_TRUE(QFile::link("/dev/zero", path));
            break;
        case Make::Sparse:
            WriteFile(path, nine);
            // Growing the file leaves a hole that reads as zeros. They hold no line end, so what
            // the bound cuts off there is dropped, unlike the unended "c" of a file read to its
            // end.
            ASSERT_EQ(::truncate(name.constData(), off_t{1} << 30), 0);
            break;
        case Make::NoLineEnd:
            WriteFile(path, QByteArray(1 << 20, 'x'));
            break;
        case Make::FullBound:
            WriteFile(path, full);
            break;
        case Make::OneByteMore:
            WriteFile(path, full + "y");
            break;
        }
        QString reason;
        const std::optional<QStringList> lines = ReadSlotListFile(path, &reason);
        EXPECT_EQ(lines.has_value(), c.lines.has_value()) << reason.toStdString();
        if (lines && c.lines) {
            EXPECT_EQ(*lines, *c.lines);
        }
        // A file cut at the bound still counts as read, so its reason stays empty.
        EXPECT_EQ(reason.toStdString(), c.reason);
    }
}

// Nothing ever opens the FIFO for writing, so a plain blocking open would hang here instead of
// failing. The message joins the path and the reason that ReadSlotListFile gives.
TEST(SavedSlotSet, AListThatIsAFifoIsAnErrorSayingSo) {
    QTemporaryDir dir;
    WriteFile(dir.filePath("stock1.txt"), "/\r\n/g\r\n*.dat\r\n/g/a.dat\r\n");
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("stock2.txt")).constData(), 0600), 0);
    WriteFile(dir.filePath("stock3.txt"), "");
    SlotSet set;
    std::string error;
    EXPECT_FALSE(ReadSavedSlotSet(dir.path().toStdString(), set, error));
    EXPECT_EQ(error, "cannot read the saved slot list " + dir.filePath("stock2.txt").toStdString() +
                         ": not a regular file");
}

TEST(SavedLists, WrittenWholeThroughTemporaryFiles) {
    QTemporaryDir dir;
    Boxes boxes;
    boxes[0][0] = "/g/日本語.dat";
    QString error;
    ASSERT_TRUE(WriteSavedLists(dir.path(), ListsToSave(Pickers(), boxes), error))
        << error.toStdString();
    // No temporary left; the lock file stays for the next reader and writer.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList({"stock.lock", "stock1.txt", "stock2.txt", "stock3.txt"}));
    EXPECT_EQ(ReadFile(dir.filePath("stock1.txt")),
              QByteArray("/\r\n/data/graphs\r\n*.dat\r\n/g/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.dat"
                         "\r\n\r\n\r\n\r\n\r\n\r\n"));
}

TEST(SavedLists, AListThatCannotBeWrittenLeavesTheOldListsAsTheyWere) {
    QTemporaryDir dir;
    WriteFile(dir.filePath("stock1.txt"), "old 1\r\n");
    WriteFile(dir.filePath("stock3.txt"), "old 3\r\n");
    // A rename can't put a file over a directory, so the second list fails while the first, taken
    // alone, could be replaced. stock1.txt must keep its old text all the same.
    ASSERT_TRUE(QDir(dir.path()).mkdir("stock2.txt")); // cannot be replaced by a file
    QString error;
    EXPECT_FALSE(WriteSavedLists(dir.path(), ListsToSave(Pickers(), Boxes{}), error));
    EXPECT_TRUE(error.contains("stock2.txt")) << error.toStdString();
    EXPECT_EQ(ReadFile(dir.filePath("stock1.txt")), "old 1\r\n");
    EXPECT_EQ(ReadFile(dir.filePath("stock3.txt")), "old 3\r\n");
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    // The directory stock2.txt is missing here because only files are listed; a leftover temporary
    // file would show.
    EXPECT_EQ(left, QStringList({"stock.lock", "stock1.txt", "stock3.txt"}));
}

TEST(SavedSlotSet, ReadsTheSlotLinesOfTheThreeLists) {
    QTemporaryDir dir;
    WriteFile(dir.filePath("stock1.txt"), "/\r\n/g\r\n*.dat\r\n/g/a.dat\r\n\r\n/g/c.dat\r\n");
    WriteFile(dir.filePath("stock2.txt"), "/\r\n/g\r\n*.dat\r\n/g/a-n.dat\r\n");
    WriteFile(dir.filePath("stock3.txt"), "");
    SlotSet set;
    std::string error;
    ASSERT_TRUE(ReadSavedSlotSet(dir.path().toStdString(), set, error)) << error;
    EXPECT_EQ(set[0].format, "/g/a.dat");
    EXPECT_EQ(set[0].numeric, "/g/a-n.dat");
    EXPECT_EQ(set[0].comment, "");
    EXPECT_EQ(set[1].format, "");
    EXPECT_EQ(set[2].format, "/g/c.dat");
    EXPECT_EQ(set[5].format, "");
}

TEST(SavedSlotSet, AMissingListIsAnErrorNamingIt) {
    QTemporaryDir dir;
    WriteFile(dir.filePath("stock1.txt"), "/\r\n/g\r\n*.dat\r\n/g/a.dat\r\n");
    WriteFile(dir.filePath("stock3.txt"), "");
    SlotSet set;
    // A mark to show that the caller's set isn't half filled: stock1.txt is readable and has a
    // path for this very slot, but the missing stock2.txt must keep it out.
    set[0].format = "untouched";
    std::string error;
    EXPECT_FALSE(ReadSavedSlotSet(dir.path().toStdString(), set, error));
    EXPECT_NE(error.find(dir.filePath("stock2.txt").toStdString()), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(set[0].format, "untouched");
}

} // namespace
} // namespace plova
