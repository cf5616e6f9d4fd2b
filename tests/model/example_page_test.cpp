// The bundled example page must read on the screen without a single message, and every curve on it
// must compute: it is the first thing a newcomer sees.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/curve.h"
#include "model/errors.h"
#include "model/format_data.h"
#include "model/graph_data.h"
#include "model/item_reader.h"
#include "model/text_codec.h"
#include "recording_reporter.h"

namespace plova {
namespace {

using test::RecordingReporter;

// Starting from std::string makes each + append, so the char slot goes in as a letter: 'a' and
// "format.dat" give "/a_format.dat" under the PLOVA_EXAMPLES directory.
std::string Path(char slot, const std::string& part) {
    return std::string(PLOVA_EXAMPLES) + "/" + slot + "_" + part;
}

// Binary mode keeps the runtime from turning CR LF into LF, which the line-end test depends on. A
// file that cannot be opened gives an empty string.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct SlotCase {
    char slot;
    int slotNo;
    float slotLeft;
};

class ExamplePage : public ::testing::TestWithParam<SlotCase> {};

TEST_P(ExamplePage, ReadsWithoutAMessageAndEveryCurveComputes) {
    const SlotCase c = GetParam();
    RecordingReporter rep;
    // The context holds only a pointer to rep, so rep has to live as long as the reads do.
    const ReadContext ctx{Mode::Reporting, &rep, c.slotNo};
    auto fmt = ItemReader::Open(Path(c.slot, "format.dat"));
    auto num = ItemReader::Open(Path(c.slot, "numeric.dat"));
    ASSERT_TRUE(fmt && num);

    FormatData fd;
    ASSERT_NO_THROW(ReadFixedPart(*fmt, ctx, c.slotLeft, 10, fd));
    // ReadFixedPart stops before the heading and column names of the series section; both lines
    // must go before the first series line can be read.
    fmt->SkipLine();
    fmt->SkipLine();
    // Titles and labels survive the metafile's CP932 text (an unmappable character becomes '?').
    const auto cp932 = [](const std::string& t) {
        return Utf8ToCp932(t).find('?') == std::string::npos;
    };
    EXPECT_FALSE(fd.XTitle.empty());
    EXPECT_FALSE(fd.YTitle.empty());
    EXPECT_TRUE(cp932(fd.XTitle) && cp932(fd.YTitle));
    EXPECT_GT(fd.CommentTextSize, 0);
    EXPECT_GT(fd.LegendTextSize, 0);
    // The frame stays on the page: x within 210 mm.
    EXPECT_LE(fd.FrameLeft + fd.XAxisLength, 205);

    // Style and legend count live outside the loop because the count runs on from series to
    // series; points and curve start fresh each time.
    SeriesStyle ss;
    LegendCount lc;
    int series = 0;
    // One series line pairs with one block of points. The loop stops when either file runs out, so
    // with 3 lines and 4 blocks it ends after 3 and the AtEnd checks below show the leftover.
    while (!fmt->AtEnd() && !num->AtEnd()) {
        ReadSeriesLine(*fmt, ctx, ss, lc);
        EXPECT_TRUE(cp932(ss.SeriesLabel)) << ss.SeriesLabel;
        GraphData gd;
        ASSERT_NO_THROW(ReadPointCount(*num, ctx, gd));
        ASSERT_NO_THROW(ReadPoints(*num, ctx, fd, ss, gd));
        ++series;
        EXPECT_GE(gd.PointCount, 10);
        EXPECT_LE(gd.PointCount, 60);
        // Every marker lands inside the frame.
        for (std::int32_t i = 1; i <= gd.PointCount; ++i) {
            // Points are numbered from 1 to PointCount, and so are the curve's points below.
            EXPECT_GE(gd.SeriesX[std::size_t(i)], fd.XMN);
            EXPECT_LE(gd.SeriesX[std::size_t(i)], fd.XMX);
            EXPECT_GE(gd.SeriesY[std::size_t(i)], fd.YMN);
            EXPECT_LE(gd.SeriesY[std::size_t(i)], fd.YMX);
        }
        CurveData cd;
        // A negative IPL picks ChebyshevCurve, zero or more SplineCurve. Both readers are already
        // past this series, so after a DataError the loop can go on and test the next one.
        try {
            (ss.IPL < 0 ? ChebyshevCurve : SplineCurve)(gd, ss.IPL, cd);
        } catch (const DataError& e) {
            ADD_FAILURE() << "series " << series << ": " << e.what();
            continue;
        }
        // No wild swings: the curve stays within a tenth of the range around the frame.
        const float slack = 0.1f * (fd.YMX - fd.YMN);
        // With YMN 0 and YMX 100 the slack is 10, so the curve may run from -10 to 110.
        for (std::int32_t i = 1; i <= cd.M; ++i) {
            EXPECT_GE(cd.CurveY[std::size_t(i)], fd.YMN - slack) << "series " << series;
            EXPECT_LE(cd.CurveY[std::size_t(i)], fd.YMX + slack) << "series " << series;
        }
    }
    EXPECT_GE(series, 3);
    // As many series lines as blocks: both files end together.
    EXPECT_TRUE(fmt->AtEnd());
    EXPECT_TRUE(num->AtEnd());
    // The text after << is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(rep.messages.empty())
        << rep.messages.front().first << " " << rep.messages.front().second;
}

TEST_P(ExamplePage, FilesEndTheirLinesWithCrLf) {
    for (const char* part : {"format.dat", "numeric.dat", "comment.txt"}) {
        const std::string b = Bytes(Path(GetParam().slot, part));
        // Leaving here on an empty file matters, as size() - 2 below would wrap round.
        ASSERT_FALSE(b.empty()) << part;
        EXPECT_EQ(b.substr(b.size() - 2), "\r\n") << part;
        // Both directions are needed: "a\n" fails for want of a CR before, "a\rb" for want of an
        // LF after.
        for (std::size_t i = 0; i < b.size(); ++i) {
            const bool crBefore = i > 0 && b[i - 1] == '\r';
            const bool lfAfter = i + 1 < b.size() && b[i + 1] == '\n';
            EXPECT_TRUE(b[i] != '\n' || crBefore) << part << " byte " << i;
            EXPECT_TRUE(b[i] != '\r' || lfAfter) << part << " byte " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Slots, ExamplePage,
                         ::testing::Values(SlotCase{'a', 1, 25}, SlotCase{'b', 2, 120},
                                           SlotCase{'c', 3, 25}, SlotCase{'d', 4, 120},
                                           SlotCase{'e', 5, 25}, SlotCase{'f', 6, 120}),
                         [](const auto& info) { return std::string(1, info.param.slot); });

// Plain ASCII also counts as valid UTF-8, so slot d's files must each hold bytes that UTF-8 does
// not allow. The titles are then compared with UTF-8 literals, which shows that the reader
// converts the text.
TEST(ExamplePage, SlotDIsShiftJisAndTheOthersUtf8) {
    for (char slot : std::string("abcdef"))
        for (const char* part : {"format.dat", "comment.txt"}) {
            const bool utf8 = IsValidUtf8(Bytes(Path(slot, part)));
            EXPECT_EQ(utf8, slot != 'd') << slot << " " << part;
        }
    auto fmt = ItemReader::Open(Path('d', "format.dat"));
    ASSERT_TRUE(fmt);
    FormatData fd;
    ASSERT_NO_THROW(ReadFixedPart(*fmt, {Mode::Silent, nullptr, 4}, 120, 10, fd));
    EXPECT_EQ(fd.XTitle, "粒径 d [mm]");
    EXPECT_EQ(fd.YTitle, "通過百分率 P [%]");
}

} // namespace
} // namespace plova
