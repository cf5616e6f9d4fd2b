#include "app/saved_lists.h"

#include <gtest/gtest.h>

#include <QDir>

#include "app/saved_slot_set.h"
#include "app_test_support.h"

namespace plova {
namespace {

using test::ReadFile;
using test::WriteFile;

using Boxes = std::array<std::array<QString, kSlotCount>, kFileKinds>;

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
    EXPECT_EQ(SlotListBytes(lists.pickers[2], lists.boxes[2]),
              QByteArray("/\r\n/data\r\n*.txt\r\n\r\n\r\n\r\n\r\n\r\n\r\n"));
}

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

TEST(SavedLists, WrittenWholeThroughTemporaryFiles) {
    QTemporaryDir dir;
    Boxes boxes;
    boxes[0][0] = "/g/日本語.dat";
    QString error;
    ASSERT_TRUE(WriteSavedLists(dir.path(), ListsToSave(Pickers(), boxes), error))
        << error.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList({"stock1.txt", "stock2.txt", "stock3.txt"})); // no temporary left
    EXPECT_EQ(ReadFile(dir.filePath("stock1.txt")),
              QByteArray("/\r\n/data/graphs\r\n*.dat\r\n/g/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.dat"
                         "\r\n\r\n\r\n\r\n\r\n\r\n"));
}

TEST(SavedLists, AListThatCannotBeWrittenLeavesTheOldListsAsTheyWere) {
    QTemporaryDir dir;
    WriteFile(dir.filePath("stock1.txt"), "old 1\r\n");
    WriteFile(dir.filePath("stock3.txt"), "old 3\r\n");
    ASSERT_TRUE(QDir(dir.path()).mkdir("stock2.txt")); // cannot be replaced by a file
    QString error;
    EXPECT_FALSE(WriteSavedLists(dir.path(), ListsToSave(Pickers(), Boxes{}), error));
    EXPECT_TRUE(error.contains("stock2.txt")) << error.toStdString();
    EXPECT_EQ(ReadFile(dir.filePath("stock1.txt")), "old 1\r\n");
    EXPECT_EQ(ReadFile(dir.filePath("stock3.txt")), "old 3\r\n");
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList({"stock1.txt", "stock3.txt"}));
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
    set[0].format = "untouched";
    std::string error;
    EXPECT_FALSE(ReadSavedSlotSet(dir.path().toStdString(), set, error));
    EXPECT_NE(error.find(dir.filePath("stock2.txt").toStdString()), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(set[0].format, "untouched");
}

} // namespace
} // namespace plova
