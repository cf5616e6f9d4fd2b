/*
 * Checks the reading of comma- and line-separated items, first from strings in memory, then from
 * files larger than 256 KiB. The in-memory tables are scripts: RunScript carries out their steps
 * in order on one reader, so each result depends on how much the steps before it consumed. The
 * file tests write into a fresh directory and place line ends, long items and multi-byte
 * characters around the 256 KiB mark, where a value has to be joined from two portions of the
 * file.
 */
#include "model/item_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/errors.h"

namespace plova {
namespace {

namespace fs = std::filesystem;

// One step of a reading script and what it must give, written as text so a table reads easily.
enum class Op { F32, I16, I32, Text, Skip, AtEnd, NotAtEnd };
// `want` is compared as text whatever the step reads. Skip, AtEnd and NotAtEnd ignore it, hence
// the empty default.
struct Step {
    Op op;
    std::string want = {};
};

// Nine significant digits tell any two different floats apart. Text also separates "-0" from "0",
// which compare equal as floats, and the tables rely on that for "-0" and -1e-400.
std::string Show(float v) {
    char s[32];
    std::snprintf(s, sizeof s, "%.9g", static_cast<double>(v));
    return s;
}

// The trace adds the case name and step index to a failure. Exceptions from a step are not caught
// here; the Errors test depends on receiving them.
void RunScript(ItemReader& in, const std::vector<Step>& steps, const std::string& name) {
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const Step& s = steps[k];
        SCOPED_TRACE(name + ", step " + std::to_string(k));
        switch (s.op) {
        case Op::F32:
            EXPECT_EQ(Show(in.ReadF32()), s.want);
            break;
        case Op::I16:
            EXPECT_EQ(std::to_string(in.ReadI16()), s.want);
            break;
        case Op::I32:
            EXPECT_EQ(std::to_string(in.ReadI32()), s.want);
            break;
        case Op::Text:
            EXPECT_EQ(in.ReadText(), s.want);
            break;
        case Op::Skip:
            in.SkipLine();
            break;
        case Op::AtEnd:
            EXPECT_TRUE(in.AtEnd());
            break;
        case Op::NotAtEnd:
            EXPECT_FALSE(in.AtEnd());
            break;
        }
    }
}

struct ScriptCase {
    const char* name;
    std::string bytes;
    std::vector<Step> steps;
};

const Op F = Op::F32, T = Op::Text, S = Op::Skip, I = Op::I16, L = Op::I32;
const Step kEnd{Op::AtEnd}, kNotEnd{Op::NotAtEnd};

// A line end belongs to the item before it. After 1 in "1\r\nlabel\r\n2" a skip therefore takes
// the label, not an empty remainder, whereas after 1 in "1,2,3" it takes "2,3". CR LF is one line
// end but LF CR is two, so "2\n\r3" has an empty item between the numbers.
TEST(ItemReader, ItemSyntax) {
    // A blank or malformed item is 0 to a number read and no error; a blank one is empty to a text
    // read. Unquoted text loses its leading blanks but keeps those behind it. Integers are rounded
    // half to even before the range is tested, so 2.5 gives 2, 3.5 gives 4, and -32768.5 becomes
    // -32768 and still fits 16 bits.
    const ScriptCase cases[] = {
        {"quoted text holds commas", "\"a, b\",c\r\n", {{T, "a, b"}, {T, "c"}, kEnd}},
        {"what follows a closing quote is dropped", "\"ab\" cd,ef", {{T, "ab"}, {T, "ef"}}},
        {"an open quote ends with its line", "\"ab,cd\r\nxy", {{T, "ab,cd"}, {T, "xy"}, kEnd}},
        {"quoted number", "\"12\",3", {{F, "12"}, {F, "3"}}},
        {"unquoted text keeps inner quotes and blanks",
         "  a \"b\" c  ,x",
         {{T, "a \"b\" c  "}, {T, "x"}}},
        {"blank items", ",,5\r\n,", {{F, "0"}, {F, "0"}, {F, "5"}, {T, ""}, kEnd}},
        {"blanks around numbers", " \t 1.5 \t,  -2 \r\n", {{F, "1.5"}, {F, "-2"}, kEnd}},
        {"exponents and signs",
         "1e3,-2.5E-2,+4e+1,.5,5.,-0",
         {{F, "1000"}, {F, Show(-0.025f)}, {F, "40"}, {F, "0.5"}, {F, "5"}, {F, "-0"}}},
        {"not numbers read as 0",
         "abc,1x,inf,nan,0x10,1e,+-1,.,1 2,\"\"",
         {{F, "0"},
          {F, "0"},
          {F, "0"},
          {F, "0"},
          {F, "0"},
          {F, "0"},
          {F, "0"},
          {F, "0"},
          {F, "0"},
          {F, "0"},
          kEnd}},
        {"not a number for an integer", "x,-", {{I, "0"}, {L, "0"}}},
        {"three line ends", "1\r\n2\r3\n4", {{F, "1"}, {F, "2"}, {F, "3"}, {F, "4"}, kEnd}},
        {"an empty line is an empty item",
         "1\r\n\r\n2\n\r3",
         {{F, "1"}, {F, "0"}, {F, "2"}, {F, "0"}, {F, "3"}, kEnd}},
        {"integers round half to even",
         "2.5,3.5,-2.5,-32768.5,32766.5,0.49",
         {{I, "2"}, {I, "4"}, {I, "-2"}, {I, "-32768"}, {I, "32766"}, {I, "0"}}},
        {"integer bounds",
         "-32768,32767,-2147483648,2147483647",
         {{I, "-32768"}, {I, "32767"}, {L, "-2147483648"}, {L, "2147483647"}}},
        {"float bounds",
         "3.4028235e38,-3.4028235e38,1e-50,-1e-400,1e-40",
         {{F, Show(FLT_MAX)}, {F, Show(-FLT_MAX)}, {F, "0"}, {F, "-0"}, {F, Show(1e-40f)}}},
        {"nul is an ordinary character",
         std::string("a\0b,1\0", 7),
         {{T, std::string("a\0b", 3)}, {F, "0"}, kEnd}},
        {"label line with commas", "label, with, commas\r\n7", {{S}, {F, "7"}}},
        {"a line end goes with its item", "1\r\nlabel\r\n2", {{F, "1"}, {S}, {F, "2"}}},
        {"skip takes the rest of a line", "1,2,3\r\n4", {{F, "1"}, {S}, {F, "4"}, kEnd}},
        {"skip over CR alone and LF alone", "a\rb\nc\r\n9", {{S}, {S}, {S}, {F, "9"}}},
        {"a last line without line end", "x\r\n1,2", {{S}, {F, "1"}, {F, "2"}, kEnd}},
        {"at the end after the last line break", "1\r\n", {kNotEnd, {F, "1"}, kEnd}},
        {"a further empty line is not the end", "1\r\n\r\n", {{F, "1"}, kNotEnd, {S}, kEnd}},
        {"blanks before the end are an item", "1, ", {{F, "1"}, kNotEnd, {F, "0"}, kEnd}},
        {"utf-8 bom dropped",
         "\xEF\xBB\xBF"
         "12,明朝",
         {{F, "12"}, {T, "明朝"}, kEnd}},
        {"cp932 text", "1,\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9\r\n", {{F, "1"}, {T, "ＭＳ 明朝"}}},
    };
    for (const auto& c : cases) {
        auto in = ItemReader::FromBytes(c.bytes);
        RunScript(*in, c.steps, c.name);
    }
}

struct ErrorCase {
    const char* name;
    std::string bytes;
    Op op;
    DataError::Kind kind;
};

TEST(ItemReader, Errors) {
    using K = DataError::Kind;
    // Rounding decides the limits: 32767.5 goes to the even 32768 and no longer fits. For floats,
    // 3.4028235e38 is accepted in ItemSyntax because it rounds to the largest float, while
    // 3.4028236e38 lies past the halfway point above it and fails. 1e400 overflows even a double
    // and has to give the same error kind, not an infinity.
    const ErrorCase cases[] = {
        {"I16 above", "32768", I, K::OutOfRange},
        {"I16 below", "-32769", I, K::OutOfRange},
        {"I16 rounded up out of range", "32767.5", I, K::OutOfRange},
        {"I16 exponent", "1e5", I, K::OutOfRange},
        {"I32 above", "2147483648", L, K::OutOfRange},
        {"I32 below", "-2147483649", L, K::OutOfRange},
        {"I32 beyond double", "1e400", L, K::OutOfRange},
        {"F32 above", "3.5e38", F, K::OutOfRange},
        {"F32 below", "-3.5e38", F, K::OutOfRange},
        {"F32 just past the largest float", "3.4028236e38", F, K::OutOfRange},
        {"F32 long mantissa", "340282360000000000000000000000000000000.0", F, K::OutOfRange},
        {"F32 beyond double", "1e400", F, K::OutOfRange},
        {"no item in an empty file", "", F, K::EndOfFile},
        {"no text in an empty file", "", T, K::EndOfFile},
        {"no line in an empty file", "", S, K::EndOfFile},
    };
    for (const auto& c : cases) {
        auto in = ItemReader::FromBytes(c.bytes);
        try {
            // The expected text is empty because it is not reached: the read has to throw before
            // anything is compared.
            RunScript(*in, {{c.op, ""}}, c.name);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const DataError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.name;
        }
    }
}

// The reader moves past "99999," before it throws, so a caller that catches the error continues
// with the next item and does not meet the same one again.
TEST(ItemReader, AnOutOfRangeItemIsConsumed) {
    auto in = ItemReader::FromBytes("99999,7");
    EXPECT_THROW(in->ReadI16(), DataError);
    EXPECT_EQ(in->ReadI16(), 7);
}

// A comma closes the item before it and does not open another at the end of the data. One blank
// after it makes the difference: "1, " in ItemSyntax still holds an item that reads as 0.
TEST(ItemReader, NoItemAfterTheLastComma) {
    auto in = ItemReader::FromBytes("1,");
    EXPECT_EQ(in->ReadF32(), 1.0f);
    EXPECT_TRUE(in->AtEnd());
    EXPECT_THROW(in->ReadF32(), DataError);
}

// Gives each test its own directory, so file names may repeat between tests. TearDown also runs
// after a failed ASSERT in the test body and removes whatever was written.
class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/plova-reader-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& bytes) {
        const fs::path p = dir_ / name;
        // Binary mode keeps CR and LF as given. The stream is a temporary that ends with this
        // statement, so the file is flushed and closed before its path is handed to Open.
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    fs::path dir_;
};

// The file tests aim their critical bytes at this offset as the end of the reader's buffer. The
// number is written out here and not taken from the reader, so a change on one side has to be
// repeated on the other for the tests to keep hitting that spot.
constexpr std::size_t kKiB256 = 256 * 1024;

using ItemReaderFile = TempDir;

TEST_F(ItemReaderFile, OpensRegularFilesOnly) {
    EXPECT_EQ(ItemReader::Open((dir_ / "missing.dat").string()), nullptr);
    EXPECT_EQ(ItemReader::Open(dir_.string()), nullptr);
    const std::string fifo = (dir_ / "fifo").string();
    // Opening a FIFO for reading normally waits for a writer. None ever comes here, so Open has to
    // turn it down without blocking or the test would hang.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(ItemReader::Open(fifo), nullptr);
    auto in = ItemReader::Open(Write("ok.dat", "1.5,2\r\n"));
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->ReadF32(), 1.5f);
    EXPECT_EQ(in->ReadI16(), 2);
    EXPECT_TRUE(in->AtEnd());
}

TEST_F(ItemReaderFile, ReadsAcrossTheBufferEnd) {
    // Many short lines: items and CR LF pairs fall on every offset of the buffer's end.
    std::string bytes;
    const int lines = 120000;
    for (int i = 0; i < lines; ++i)
        bytes += std::to_string(i) + "," + std::to_string(i) + ".25\r\n";
    // The lines add up to about 1.9 million bytes, so the buffer's end is crossed several times.
    // The check guards that if the line count is lowered.
    ASSERT_GT(bytes.size(), 4 * kKiB256);
    auto in = ItemReader::Open(Write("long.dat", bytes));
    ASSERT_NE(in, nullptr);
    for (int i = 0; i < lines; ++i) {
        ASSERT_EQ(in->ReadI32(), i);
        // Exact equality works because a number below 120000 plus 0.25 has an exact float value.
        // ASSERT stops at the first mismatch, since one lost byte would otherwise fail thousands
        // of later lines.
        ASSERT_EQ(in->ReadF32(), static_cast<float>(i) + 0.25f);
    }
    EXPECT_TRUE(in->AtEnd());
}

TEST_F(ItemReaderFile, LineEndSplitByTheBufferEnd) {
    for (int shift = -3; shift <= 3; ++shift) {
        SCOPED_TRACE(shift);
        // With shift 0 the label has 262143 bytes, so CR is the last byte of the first 256 KiB and
        // LF the first of the next. If that LF counted as a second line end, an empty item would
        // read as 0 where 5 is expected.
        const std::string label(kKiB256 + shift - 1, 'x');
        auto in = ItemReader::Open(Write("split.dat", label + "\r\n5\r\n6"));
        ASSERT_NE(in, nullptr);
        in->SkipLine();
        EXPECT_EQ(in->ReadF32(), 5.0f);
        EXPECT_EQ(in->ReadF32(), 6.0f);
        EXPECT_TRUE(in->AtEnd());
    }
}

TEST_F(ItemReaderFile, ItemLongerThanTheBuffer) {
    const std::string title(kKiB256 + 1000, 'a');
    // The long run of letters occurs twice, once as an item to read and once as a line to skip,
    // because both have to cope with more than a buffer's worth.
    auto in = ItemReader::Open(Write("wide.dat", "1," + title + ",7\r\n" + title + "\r\n8"));
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->ReadF32(), 1.0f);
    // A text keeps its first 64 KiB, more than any page can show; reading goes on after it.
    EXPECT_EQ(in->ReadText(), title.substr(0, 64 * 1024));
    EXPECT_EQ(in->ReadF32(), 7.0f);
    in->SkipLine();
    EXPECT_EQ(in->ReadF32(), 8.0f);
}

TEST_F(ItemReaderFile, OverlongItemsAreCutOnACharacterAndOverlongNumbersDoNotFit) {
    // 64 KiB less one byte of "x", then "あ" (3 bytes) across the limit: the text stops before it.
    const std::string text = std::string(64 * 1024 - 1, 'x') + "あ" + std::string(1000, 'y');
    const std::string zeros = std::string(64 * 1024, '0') + "1"; // 1, but too long to keep
    auto in = ItemReader::Open(Write("long.dat", text + "\r\n" + zeros + "\r\n" + zeros + "\r\n2"));
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->ReadText(), std::string(64 * 1024 - 1, 'x'));
    // The kept part of this number is all zeros and would read as 0 instead of 1, so the read
    // throws. Each failing read consumes its own copy, which leaves 2 for the last one.
    EXPECT_THROW(in->ReadF32(), DataError);
    EXPECT_THROW(in->ReadI32(), DataError);
    EXPECT_EQ(in->ReadF32(), 2.0f);
}

TEST_F(ItemReaderFile, EncodingFromTheStartOfALargeFile) {
    // A UTF-8 character cut by the end of the first buffer does not make the file CP932.
    for (int shift = -2; shift <= 0; ++shift) {
        SCOPED_TRACE(shift);
        // With shift -2 the three bytes of "あ" just fit before the 256 KiB mark; with -1 two of
        // them do, with 0 a single one. The last two leave an unfinished sequence at the end of
        // the first portion.
        const std::string label(kKiB256 + shift - 1, 'x');
        auto in = ItemReader::Open(Write("utf8.dat", label + "あ\r\n明朝"));
        ASSERT_NE(in, nullptr);
        EXPECT_EQ(in->encoding(), TextEncoding::Utf8);
        in->SkipLine();
        EXPECT_EQ(in->ReadText(), "明朝");
    }
    const std::string cp932 = "\x96\xBE\x92\xA9";
    auto early = ItemReader::Open(Write("cp932.dat", cp932 + "\r\n" + std::string(kKiB256, 'x')));
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->encoding(), TextEncoding::Cp932);
    EXPECT_EQ(early->ReadText(), "明朝");
    // CP932 only past the part the encoding is judged on: the item is still read as CP932.
    auto late = ItemReader::Open(Write("late.dat", std::string(kKiB256, 'x') + "\r\n" + cp932));
    ASSERT_NE(late, nullptr);
    late->SkipLine();
    EXPECT_EQ(late->ReadText(), "明朝");
}

} // namespace
} // namespace plova
