// The graph driver on the recording surface: the reading road of a slot, its failures and the
// row layout of the page.

#include "render/driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "model/messages.h"
#include "render/recording_surface.h"
#include "scratch_folder.h"

namespace plova {
namespace {

// Hides the plova::Message that Reporter::ReportAt takes, which is why LocatingRecorder further
// down has to write the qualified name.
struct Message {
    std::string title, text;
};
// Keeps the messages in the order they arrive. Both views are copied into strings because the
// tests read them after the pass has returned.
class Recorder : public Reporter {
public:
    std::vector<Message> got;
    void Report(std::string_view title, std::string_view text) override {
        got.push_back({std::string(title), std::string(text)});
    }
};

// A format data file: frame X x Y mm at the slot's left + 15, FrameTopOffset `top`; numbers and
// titles off so the frame's bottom edge is the lowest point drawn.
std::string Format(float xmn = 0, float xmx = 10, float yAxis = 50, float top = 5,
                   const std::string& series = "0,1,2,0,0,1,5,\"ラベル\"\r\n",
                   float commentSize = 0) {
    std::string s = "label 1\r\nlabel 2\r\nlabel 3\r\n";
    s += "60," + std::to_string(xmn) + "," + std::to_string(xmx) + ",0,15,4," +
         std::to_string(commentSize) + ",0\r\n";
    s += "label 5\r\n";
    s += std::to_string(yAxis) + ",0,10,0," + std::to_string(top) + "\r\n";
    s += "label 7\r\nlabel 8\r\n0,1,5,0\r\nlabel 10\r\n0,1,5,0\r\nlabel 12\r\nlabel 13\r\n";
    s += "0,1,\"X\"\r\nlabel 15\r\n0,1,\"Y\"\r\nlabel 17\r\nlabel 18\r\n";
    return s + series;
}

class DriverTest : public ::testing::Test {
protected:
    testing::ScratchFolder scratch{"driver"};
    // Refers into `scratch`, so it must stay declared after it: members are initialised in the
    // order of declaration. Tests join names to it that they never write, to get paths of files
    // that do not exist.
    const std::filesystem::path& dir = scratch.path();
    std::string Write(const std::string& name, const std::string& bytes) {
        return scratch.Write(name, bytes);
    }
    // Each call goes on with the fixture's state, surface and reporter, so a second call in one
    // test adds to the operations and messages recorded by the first. Tests that need a clean
    // count make their own objects and call RunPass directly.
    PassResult Run(const SlotSet& slots, Mode mode = Mode::Reporting) {
        return RunPass(st, surface, slots, mode, reporter);
    }
    PlovaState st;
    RecordingSurface surface;
    Recorder reporter;
};

TEST_F(DriverTest, OneSlotIsReadAndDrawnWithoutMessages) {
    SlotSet slots;
    slots[0] = {Write("f.dat", Format()), Write("n.dat", "3\r\n1,1\r\n2,4\r\n3,9\r\n"), ""};
    PassResult r = Run(slots);
    EXPECT_EQ(r.slotsEnded, 0);
    EXPECT_TRUE(reporter.got.empty());
    EXPECT_EQ(st.gd.PointCount, 3);
    // Series values are indexed from 1: the third point, 3,9, is at index 3.
    EXPECT_FLOAT_EQ(st.gd.SeriesY[3], 9);
    EXPECT_EQ(st.lc[1], 1);
    // The slot's left edge is 25, and Format puts the frame 15 mm to its right: 25 + 15 = 40. The
    // top is 10 + 5 = 15 in the same way.
    EXPECT_FLOAT_EQ(st.fd.FrameLeft, 40);
    EXPECT_FLOAT_EQ(st.fd.FrameTop, 15);
}

TEST_F(DriverTest, RowLayout) {
    // Each frame is 50 mm high, 5 mm below RowTop: a row ends 55 mm below its top.
    const std::string f = Write("f.dat", Format());
    struct Case {
        std::string filled; // letters of the filled slots
        std::vector<float> frameTops;
    };
    // Slots pair up as rows A/B, C/D, E/F. The first row starts at 10, so its frames stand at 15;
    // the next starts at 10 + 55 = 65, which puts its frames at 70. In "ABE" the empty row C/D
    // takes no height, so E stands at 70 and not at 125.
    const std::vector<Case> cases = {
        {"A", {15}}, {"AB", {15, 15}},           {"AC", {15, 70}},
        {"B", {15}}, {"ABCD", {15, 15, 70, 70}}, {"ABE", {15, 15, 70}},
    };
    for (const Case& c : cases) {
        SlotSet slots;
        for (char l : c.filled) slots[static_cast<std::size_t>(l - 'A')].format = f;
        RecordingSurface s;
        // A fresh state and surface for each case keep row positions and frames of the previous
        // case out of this one.
        PlovaState state;
        RunPass(state, s, slots, Mode::Reporting, reporter);
        auto frames = s.All<RecFrame>();
        ASSERT_EQ(frames.size(), c.frameTops.size()) << c.filled;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_FLOAT_EQ(frames[i].top, c.frameTops[i]) << c.filled << " slot " << c.filled[i];
            // Even indexes are the left column, odd ones the right: B is 1, so its frame is at 120
            // + 15 = 135.
            const bool right = (c.filled[i] - 'A') % 2 == 1;
            EXPECT_FLOAT_EQ(frames[i].left, right ? 135 : 40) << c.filled;
        }
    }
    EXPECT_TRUE(reporter.got.empty());
}

TEST_F(DriverTest, SlotEndedEarlyStillDrawsItsCommentsAndKeepsTheNextSlotsGoing) {
    SlotSet slots;
    // XMN equal to XMX is already refused, not only XMN above it. The slot ends before its frame
    // is drawn, so the empty series part plays no role.
    slots[0] = {Write("bad.dat", Format(5, 5, 50, 5, "", 4)), "", Write("c.txt", "comment\r\n")};
    slots[3] = {Write("good.dat", Format()), "", ""};
    PassResult r = Run(slots);
    EXPECT_EQ(r.slotsEnded, 1);
    ASSERT_EQ(reporter.got.size(), 1u);
    EXPECT_EQ(reporter.got[0].title, " 1st Format Data Error");
    EXPECT_EQ(reporter.got[0].text, msg::XmnXmx);
    EXPECT_EQ(surface.All<RecFrame>().size(), 1u); // slot D only
}

TEST_F(DriverTest, FilesThatCannotBeOpenedEndTheSlotWithAMessageNamingThem) {
    SlotSet slots;
    slots[1] = {(dir / "missing.dat").string(), "", ""};
    slots[2] = {Write("f.dat", Format()), (dir / "gone.dat").string(), ""};
    slots[4] = {dir.string(), "", ""}; // a folder
    PassResult r = Run(slots);
    EXPECT_EQ(r.slotsEnded, 3);
    ASSERT_EQ(reporter.got.size(), 3u);
    EXPECT_EQ(reporter.got[0].title, " 2nd Format Data Error");
    EXPECT_NE(reporter.got[0].text.find("missing.dat"), std::string::npos);
    EXPECT_EQ(reporter.got[1].title, " 3rd Graph Data Error");
    EXPECT_NE(reporter.got[1].text.find("gone.dat"), std::string::npos);
    EXPECT_EQ(reporter.got[2].title, "");
    // Silent passes say nothing and go on.
    Recorder silent;
    PlovaState s2;
    RecordingSurface surf2;
    // The silent pass gets the same failing slots but its own state, surface and recorder, so the
    // three messages above cannot be mistaken for its own.
    RunPass(s2, surf2, slots, Mode::Silent, silent);
    EXPECT_TRUE(silent.got.empty());
}

TEST_F(DriverTest, FormatFileEndingBeforeItsEighteenthLine) {
    // Sixteen lines: the frame is drawn, then the missing label lines end the slot.
    std::string f = Format();
    f = f.substr(0, f.find("label 17"));
    SlotSet slots;
    slots[0] = {Write("short.dat", f), "", ""};
    // Cut before label 10, this file keeps nine lines, too few for the frame. The sixteen lines of
    // the other slot are enough, hence the single frame expected below.
    slots[1] = {Write("shorter.dat", f.substr(0, f.find("label 10"))), "", ""};
    EXPECT_EQ(Run(slots).slotsEnded, 2);
    ASSERT_EQ(reporter.got.size(), 2u);
    EXPECT_EQ(reporter.got[0].title, " 1st Format Data Error");
    EXPECT_NE(reporter.got[0].text.find("short.dat"), std::string::npos);
    EXPECT_EQ(reporter.got[1].title, " 2nd Format Data Error");
    EXPECT_NE(reporter.got[1].text.find("shorter.dat"), std::string::npos);
    EXPECT_EQ(surface.All<RecFrame>().size(), 1u);
}

TEST_F(DriverTest, ReadErrorAfterTheFirstPointIsTheOneDataMessage) {
    SlotSet slots;
    // Announces 5 points, holds 4.
    slots[0] = {Write("f.dat", Format()), Write("n.dat", "5\r\n1,1\r\n2,2\r\n3,3\r\n4,4\r\n"), ""};
    EXPECT_EQ(Run(slots).slotsEnded, 1);
    ASSERT_EQ(reporter.got.size(), 1u);
    EXPECT_EQ(reporter.got[0].title, " 1st Graph Data Error");
    EXPECT_EQ(reporter.got[0].text, msg::BadData);
    // The four points that were read are not drawn: a block that breaks off yields no curve at
    // all.
    EXPECT_TRUE(surface.All<RecPolyline>().empty());
}

TEST_F(DriverTest, EmptyLineAfterTheLastSeriesLineIsAReadErrorWhenDataRemain) {
    SlotSet slots;
    // One block of numeric data: the point count, then that many x,y lines. Blocks follow each
    // other without a separator, so `two + two` feeds two series.
    const std::string two = "2\r\n1,1\r\n2,2\r\n";
    // The series part ends in an empty line. With a second block waiting, that line is taken as
    // the next series line and fails.
    slots[0] = {Write("f.dat", Format(0, 10, 50, 5, "0,1,2,0,0,1,5,\"a\"\r\n\r\n")),
                Write("n.dat", two + two), ""};
    EXPECT_EQ(Run(slots).slotsEnded, 1);
    ASSERT_EQ(reporter.got.size(), 1u);
    EXPECT_EQ(reporter.got[0].text, msg::BadData);
    // With no data left the loop ends first: no message.
    Recorder r2;
    PlovaState s2;
    RecordingSurface surf2;
    slots[0].numeric = Write("n1.dat", two);
    EXPECT_EQ(RunPass(s2, surf2, slots, Mode::Reporting, r2).slotsEnded, 0);
    EXPECT_TRUE(r2.got.empty());
}

TEST_F(DriverTest, SurplusBlocksOrSeriesLinesAreNotRead) {
    const std::string two = "2\r\n1,1\r\n2,2\r\n";
    SlotSet slots;
    // Three blocks against one series line: reading stops at whichever runs out first, so one
    // series is counted and the other two blocks raise no message.
    slots[0] = {Write("f.dat", Format()), Write("n.dat", two + two + two), ""};
    EXPECT_EQ(Run(slots).slotsEnded, 0);
    EXPECT_EQ(st.lc[1], 1);
    slots[0] = {Write("f2.dat", Format(0, 10, 50, 5, "0,1,2,0,0,1,5,a\r\n0,1,2,0,0,1,5,b\r\n")),
                Write("n2.dat", two), ""};
    EXPECT_EQ(Run(slots).slotsEnded, 0);
    // Two series lines against one block give 1 again. The count does not carry over from the
    // first Run, although both share `st`.
    EXPECT_EQ(st.lc[1], 1);
    EXPECT_TRUE(reporter.got.empty());
}

TEST_F(DriverTest, ChebyshevFailureIsReportedOnScreenAndSkippedSilently) {
    SlotSet slots;
    // IPL -1 on 3 points: too few points for the curve.
    slots[0] = {Write("f.dat", Format(0, 10, 50, 5, "0,1,2,0,-1,1,5,a\r\n0,1,2,0,0,1,5,b\r\n")),
                Write("n.dat", "3\r\n1,1\r\n2,2\r\n3,1\r\n2\r\n1,1\r\n2,2\r\n"), ""};
    EXPECT_EQ(Run(slots).slotsEnded, 1);
    ASSERT_EQ(reporter.got.size(), 1u);
    EXPECT_EQ(reporter.got[0].text, msg::BadData);
    Recorder silent;
    PlovaState s2;
    RecordingSurface surf2;
    // The same files end the slot when reporting but not here: a silent pass drops the failed
    // curve and goes on to the next block and series line.
    EXPECT_EQ(RunPass(s2, surf2, slots, Mode::Silent, silent).slotsEnded, 0);
    EXPECT_TRUE(silent.got.empty());
    EXPECT_EQ(s2.lc[1], 2); // the second series was read and drawn
}

// Every message says where it comes from: the file, the line of the item that caused it, and
// whether the slot ended there.
TEST_F(DriverTest, MessagesNameTheirFileLineAndSeverity) {
    struct Located {
        std::string file;
        std::int32_t line;
        Severity severity;
    };
    class LocatingRecorder : public Reporter {
    public:
        std::vector<Located> got;
        void Report(std::string_view, std::string_view) override {}
        // Takes the whole message, since the two strings passed to Report carry no file, line or
        // severity. The file name is copied to outlive the call.
        void ReportAt(const plova::Message& m) override {
            got.push_back({std::string(m.file), m.line, m.severity});
        }
    };
    const std::string good = Format();
    std::string badXlg = good;
    badXlg.replace(badXlg.find(",0,15,4,"), 8, ",7,15,4,"); // XLG 7 on line 4
    struct Case {
        const char* name;
        // An empty `format` stands for a file that does not exist. For `numeric`, empty means the
        // slot has none and "gone" a missing file; other text is written out as the file's
        // contents.
        std::string format, numeric;
        Located want; // file "f" or "n" for the slot's format or numeric file
    } cases[] = {
        {"XMN not below XMX", Format(5, 5), "", {"f", 4, Severity::Error}},
        {"XLG replaced", badXlg, "", {"f", 4, Severity::Warning}},
        {"format cut after line 4",
         good.substr(0, good.find("label 5")),
         "",
         {"f", 5, Severity::Error}},
        {"bad point count", good, "0\r\n", {"n", 1, Severity::Error}},
        {"equal x with a curve",
         Format(0, 10, 50, 5, "0,1,2,0,2,1,5,a\r\n"),
         "3\r\n1,1\r\n2,2\r\n2,3\r\n",
         {"n", 4, Severity::Warning}},
        {"a point missing", good, "3\r\n1,1\r\n2,2\r\n", {"n", 4, Severity::Error}},
        {"numeric file missing", good, "gone", {"n", 0, Severity::Error}},
        {"format file missing", "", "", {"f", 0, Severity::Error}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlotSet slots;
        const std::string f =
            c.format.empty() ? (dir / "none.dat").string() : Write("f.dat", c.format);
        std::string n;
        if (c.numeric == "gone")
            n = (dir / "gone.dat").string();
        else if (!c.numeric.empty())
            n = Write("n.dat", c.numeric);
        slots[0] = {f, n, ""};
        LocatingRecorder rec;
        PlovaState state;
        RecordingSurface s;
        RunPass(state, s, slots, Mode::Reporting, rec);
        // Must stop the test on failure, as the checks below index got[0]. It also proves that one
        // cause gives one message.
        ASSERT_EQ(rec.got.size(), 1u);
        // The message has to carry the path just as the slot was given it, folder included.
        EXPECT_EQ(rec.got[0].file, c.want.file == "f" ? f : n);
        EXPECT_EQ(rec.got[0].line, c.want.line);
        EXPECT_EQ(rec.got[0].severity, c.want.severity);
    }
}

} // namespace
} // namespace plova
