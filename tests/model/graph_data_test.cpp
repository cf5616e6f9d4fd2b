/*
 * Feeds byte strings through the two reading steps of a data block, count and points, and checks
 * what gets stored, reported or thrown. Most tests go through ReadBlock, which builds the
 * settings, the recorder and the reader from its arguments and gathers the observable results in a
 * BlockRun. Beneath it, ReadSeriesBlock runs the count before the points and raises a flag between
 * them, so a test can tell which step failed. Tests that expect an exception, or take two blocks
 * from one reader, call ReadSeriesBlock directly.
 */
#include "model/graph_data.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/errors.h"
#include "model/item_reader.h"
#include "recording_reporter.h"

namespace plova {
namespace {

using test::Message;
using test::Msg;
using test::RecordingReporter;

// The two steps of a block as the driver runs them: the count, then (from here on the read
// error applies: `pointsBegun`) the points. A check that ends the slot reads as EndSlot.
enum class ReadOutcome { Go, EndSlot };
// Turns errors of kind Checked into EndSlot and lets other kinds, such as EndOfFile and
// OutOfRange, travel on to the caller. `pointsBegun` is raised but not cleared here, so the caller
// has to pass it in as false.
ReadOutcome ReadSeriesBlock(ItemReader& in, const ReadContext& ctx, const FormatData& fd,
                            SeriesStyle& ss, GraphData& gd, bool& pointsBegun) {
    try {
        ReadPointCount(in, ctx, gd);
        pointsBegun = true;
        ReadPoints(in, ctx, fd, ss, gd);
    } catch (const DataError& e) {
        // The bare `throw` passes the same exception on with its kind intact, which
        // TrapArmedBeforeTheFirstPoint compares.
        if (e.kind() != DataError::Kind::Checked) throw;
        return ReadOutcome::EndSlot;
    }
    return ReadOutcome::Go;
}

struct Axes {
    std::int16_t XLG = 0, YLG = 0;
};

// What one run leaves behind. `IPL` is the value after reading, which can differ from the one
// passed in: 4 becomes 0 when two neighbouring x are equal. `trapArmed` is the final state of
// `pointsBegun`.
struct BlockRun {
    ReadOutcome outcome = ReadOutcome::Go;
    std::vector<Message> messages;
    GraphData gd;
    std::int16_t IPL = 0;
    bool trapArmed = false;
};

// `slotNo` shows up in the message titles, so 2 gives " 2nd Graph Data Error". The points and the
// trap flag are written straight into the result by reference, while the messages and `IPL` are
// copied afterwards because their owners are locals. An exception other than a Checked one passes
// through and no BlockRun comes back.
BlockRun ReadBlock(const std::string& bytes, Mode mode, Axes axes = {}, std::int16_t ipl = 0,
                   int slotNo = 1) {
    FormatData fd;
    fd.XLG = axes.XLG;
    fd.YLG = axes.YLG;
    SeriesStyle ss;
    ss.IPL = ipl;
    RecordingReporter rep;
    auto in = ItemReader::FromBytes(bytes);
    BlockRun r;
    r.outcome = ReadSeriesBlock(*in, {mode, &rep, slotNo}, fd, ss, r.gd, r.trapArmed);
    r.messages = rep.messages;
    r.IPL = ss.IPL;
    return r;
}

using Floats = std::vector<float>;

TEST(ReadSeriesBlock, PointsAtOneToN) {
    // Commas and line ends separate values alike: in the second string x = 3 ends one line and y =
    // 4 starts the next, and in the third a lone CR parts 2 from 5. The later points differ
    // between the strings, so the loop compares just the first one.
    for (const char* bytes :
         {"3\r\n1,2\r\n3,4\r\n5,6\r\n", "3,1,2\r\n3\r\n4,5,6", " 3 \n1 ,2\r5,\t4\r\n6,7"}) {
        const BlockRun r = ReadBlock(bytes, Mode::Reporting);
        EXPECT_EQ(r.outcome, ReadOutcome::Go);
        EXPECT_EQ(r.gd.PointCount, 3);
        EXPECT_TRUE(r.trapArmed);
        EXPECT_TRUE(r.messages.empty());
        EXPECT_EQ(r.gd.SeriesX.front(), 0);
        EXPECT_EQ(r.gd.SeriesX.back(), 0);
        // Points sit at 1 to n with a zero entry on either side, so the arrays hold n + 2 values:
        // 3 points give 5.
        EXPECT_EQ(r.gd.SeriesX.size(), 5u) << bytes;
        EXPECT_EQ(r.gd.SeriesX[1], 1) << bytes;
        EXPECT_EQ(r.gd.SeriesY[1], 2) << bytes;
    }
    const BlockRun r = ReadBlock("3\r\n1,2\r\n3,4\r\n5,6\r\n", Mode::Reporting);
    EXPECT_EQ(r.gd.SeriesX, (Floats{0, 1, 3, 5, 0}));
    EXPECT_EQ(r.gd.SeriesY, (Floats{0, 2, 4, 6, 0}));
}

TEST(ReadSeriesBlock, EachBlockStartsAfresh) {
    // The second block is shorter on purpose. Had the arrays kept anything from the first, 2 or 3
    // would still stand behind the 9.
    auto in = ItemReader::FromBytes("3\r\n1,1\r\n2,2\r\n3,3\r\n1\r\n9,9\r\n");
    FormatData fd;
    SeriesStyle ss;
    GraphData gd;
    bool trap = false;
    const ReadContext ctx{Mode::Reporting, nullptr, 1};
    ASSERT_EQ(ReadSeriesBlock(*in, ctx, fd, ss, gd, trap), ReadOutcome::Go);
    ASSERT_EQ(ReadSeriesBlock(*in, ctx, fd, ss, gd, trap), ReadOutcome::Go);
    EXPECT_EQ(gd.PointCount, 1);
    EXPECT_EQ(gd.SeriesX, (Floats{0, 9, 0}));
    EXPECT_TRUE(in->AtEnd());
}

struct CountCase {
    const char* bytes;
    std::int32_t count;
};

TEST(ReadSeriesBlock, BadCountEndsTheSlot) {
    // "abc" reads as 0 and is refused as such, and 32768 is one above the largest count accepted.
    // The refused value still ends up in `PointCount`, which is why the table lists it.
    const CountCase cases[] = {
        {"0\r\n", 0}, {"-1\r\n1,1\r\n", -1}, {"abc\r\n1,1\r\n", 0}, {"32768\r\n1,1\r\n", 32768}};
    for (const auto& c : cases) {
        const BlockRun loud = ReadBlock(c.bytes, Mode::Reporting, {}, 0, 2);
        EXPECT_EQ(loud.outcome, ReadOutcome::EndSlot) << c.bytes;
        EXPECT_EQ(loud.messages, std::vector<Message>{Msg(" 2nd Graph Data Error", msg::BadCount)})
            << c.bytes;
        EXPECT_EQ(loud.gd.PointCount, c.count);
        EXPECT_FALSE(loud.trapArmed) << c.bytes;

        // Silent mode drops the message but not the decision: the slot ends just the same.
        const BlockRun quiet = ReadBlock(c.bytes, Mode::Silent, {}, 0, 2);
        EXPECT_EQ(quiet.outcome, ReadOutcome::EndSlot) << c.bytes;
        EXPECT_TRUE(quiet.messages.empty()) << c.bytes;
    }
}

// 32767 points need 32769 entries, more than a signed 16-bit size or index could express.
TEST(ReadSeriesBlock, LargestCount) {
    std::string bytes = "32767\r\n";
    for (int i = 0; i < 32767; ++i) bytes += "1,2\r\n";
    const BlockRun r = ReadBlock(bytes, Mode::Reporting);
    EXPECT_EQ(r.outcome, ReadOutcome::Go);
    EXPECT_EQ(r.gd.SeriesY.size(), 32769u);
}

TEST(ReadSeriesBlock, TrapArmedBeforeTheFirstPoint) {
    // A block announcing 5 points but holding 4, and a first point too large for a float: both
    // fail inside the block, where the driver shows its one read error.
    struct Case {
        // The first block lacks its ninth and tenth numbers, so the end of the data is met while
        // reading point 5. In the second, 1e39 is above the largest float, about 3.4e38.
        const char* bytes;
        DataError::Kind kind;
    } cases[] = {{"5\r\n1,1\r\n2,2\r\n3,3\r\n4,4\r\n", DataError::Kind::EndOfFile},
                 {"2\r\n1e39,1\r\n", DataError::Kind::OutOfRange}};
    for (const auto& c : cases) {
        FormatData fd;
        SeriesStyle ss;
        GraphData gd;
        bool trap = false;
        auto in = ItemReader::FromBytes(c.bytes);
        try {
            ReadSeriesBlock(*in, {Mode::Reporting, nullptr, 1}, fd, ss, gd, trap);
            ADD_FAILURE() << c.bytes;
        } catch (const DataError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.bytes;
        }
        EXPECT_TRUE(trap) << c.bytes;
    }
    // A count that does not fit its type fails before the trap.
    bool trap = false;
    FormatData fd;
    SeriesStyle ss;
    GraphData gd;
    // 1e10 is beyond 32 bits, so reading the number itself throws. That differs from 32768, which
    // can be read and is then turned down by the check as EndSlot.
    auto in = ItemReader::FromBytes("1e10\r\n");
    EXPECT_THROW(ReadSeriesBlock(*in, {Mode::Reporting, nullptr, 1}, fd, ss, gd, trap), DataError);
    EXPECT_FALSE(trap);
}

TEST(ReadSeriesBlock, LogarithmsOfStoredValues) {
    const BlockRun r = ReadBlock("3\r\n1,1000\r\n10,0.01\r\n100,5\r\n", Mode::Reporting, {1, 1});
    EXPECT_EQ(r.outcome, ReadOutcome::Go);
    EXPECT_EQ(r.gd.SeriesX, (Floats{0, 0, 1, 2, 0}));
    EXPECT_EQ(r.gd.SeriesY[1], 3);
    EXPECT_EQ(r.gd.SeriesY[2], -2);
    // The comparison is exact, so the expected value divides in double and narrows to float once;
    // rounding at another point could change the last bit.
    EXPECT_EQ(r.gd.SeriesY[3], static_cast<float>(std::log(5.0) / std::log(10.0)));
}

struct LogCase {
    const char* bytes;
    Axes axes;
    bool ends;
};

TEST(ReadSeriesBlock, NoLogarithmOfZeroOrLess) {
    // In the first case a good point precedes the bad one, which shows that later points are
    // checked too. A negative value on a linear axis is accepted as it is.
    const LogCase cases[] = {
        {"2\r\n1,1\r\n0,1\r\n", {1, 0}, true},
        {"1\r\n-2,1\r\n", {1, 0}, true},
        {"1\r\n1,0\r\n", {0, 1}, true},
        {"1\r\n-1,-1\r\n", {1, 1}, true},  // one message for the point
        {"1\r\n-5,10\r\n", {0, 1}, false}, // only y is on a log axis
        {"1\r\n5,-10\r\n", {1, 0}, false},
    };
    for (const auto& c : cases) {
        const BlockRun loud = ReadBlock(c.bytes, Mode::Reporting, c.axes, 0, 3);
        const BlockRun quiet = ReadBlock(c.bytes, Mode::Silent, c.axes, 0, 3);
        const ReadOutcome want = c.ends ? ReadOutcome::EndSlot : ReadOutcome::Go;
        EXPECT_EQ(loud.outcome, want) << c.bytes;
        EXPECT_EQ(quiet.outcome, want) << c.bytes;
        EXPECT_EQ(loud.messages,
                  c.ends ? std::vector<Message>{Msg(" 3rd Graph Data Error", msg::NoLogarithm)}
                         : std::vector<Message>{})
            << c.bytes;
        EXPECT_TRUE(quiet.messages.empty()) << c.bytes;
    }
}

struct EqualXCase {
    const char* bytes;
    Axes axes;
    std::int16_t ipl;
    bool fires;
};

TEST(ReadSeriesBlock, EqualNeighbouringXTurnsTheCurveOff) {
    // The stored values are compared, not the ones in the file. As floats 10 and 10.000001 differ,
    // but their logarithms are about 4e-8 apart, less than the float spacing at 1, so both are
    // stored as 1 and count as equal.
    const EqualXCase cases[] = {
        {"4\r\n1,0\r\n2,0\r\n2,0\r\n3,0\r\n", {}, 4, true},
        {"4\r\n1,0\r\n1,0\r\n1,0\r\n1,0\r\n", {}, -2, true}, // one message only
        {"3\r\n1,0\r\n2,0\r\n1,0\r\n", {}, 4, false},        // not neighbours
        {"2\r\n2,0\r\n2,0\r\n", {}, 0, false},               // no curve asked for
        {"2\r\n10,1\r\n10.000001,1\r\n", {1, 0}, 3, true},   // equal once stored
        {"2\r\n10,1\r\n10.000001,1\r\n", {}, 3, false},
    };
    for (const auto& c : cases) {
        const BlockRun loud = ReadBlock(c.bytes, Mode::Reporting, c.axes, c.ipl, 5);
        const BlockRun quiet = ReadBlock(c.bytes, Mode::Silent, c.axes, c.ipl, 5);
        // Equal x sets the curve setting to 0, whether it was positive or negative, and the block
        // is still read to its end with outcome Go. Without a hit the setting has to come back
        // unchanged.
        const std::int16_t ipl = c.fires ? 0 : c.ipl;
        EXPECT_EQ(loud.IPL, ipl) << c.bytes;
        EXPECT_EQ(quiet.IPL, ipl) << c.bytes;
        EXPECT_EQ(loud.outcome, ReadOutcome::Go);
        EXPECT_EQ(loud.messages,
                  c.fires ? std::vector<Message>{Msg("", msg::EqualX)} : std::vector<Message>{})
            << c.bytes;
        EXPECT_TRUE(quiet.messages.empty()) << c.bytes;
    }
}

TEST(ReadSeriesBlock, EqualXMessageCarriesTheFormatTitle) {
    const BlockRun r = ReadBlock("2\r\n1,0\r\n1,0\r\n", Mode::Reporting, {}, 4, 4);
    EXPECT_EQ(r.messages, std::vector<Message>{Msg(" 4th Format Data Error", msg::EqualX)});
}

} // namespace
} // namespace plova
