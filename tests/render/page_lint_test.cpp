// The page lint through whole screen drawings of small slot files: each case is a page that goes
// wrong in one way, and the warning it must give (or none for a clean page).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "render/drawing_recorder.h"
#include "render/driver.h"
#include "render/page_lint.h"
#include "render/recording_surface.h"

namespace plova {
namespace {

namespace fs = std::filesystem;

// Drops whatever the pass reports, since these tests judge only the recorded drawing.
class Quiet : public Reporter {
public:
    void Report(std::string_view, std::string_view) override {}
};

// A format data file: value lines 4, 6, 9, 11, 14, 16 and the series lines.
struct Fmt {
    // With these defaults the frame is 60 mm wide and 40 mm high and both axes are numbered from 0
    // to 10. The series text carries its own newline, so a case can put several series lines into
    // the one string.
    std::string l4 = "60,0,10,0,15,3,3,0", l6 = "40,0,10,0,10", l9 = "3,0,5,0", l11 = "3,0,5,0",
                l14 = "3,1,X", l16 = "3,1,Y", series = "0,1,1,0,0,2,5,inside\n";
    std::string Bytes() const {
        return "1\n2\n3\n" + l4 + "\n5\n" + l6 + "\n7\n8\n" + l9 + "\n10\n" + l11 + "\n12\n13\n" +
               l14 + "\n15\n" + l16 + "\n17\n18\n" + series;
    }
};

// A point count followed by that many points, all within the default axes of 0 to 10.
const std::string kInside = "3\n2,2\n5,5\n8,8\n";

// A slot left as {} draws the default format with the three inside points and gets no comment
// file.
struct SlotCase {
    Fmt fmt;
    std::string numeric = kInside;
    std::string comment = "";
};

// The number of expected strings is checked too, so an empty list means that the page must give no
// warning at all.
struct LintCase {
    const char* name;
    std::vector<std::pair<int, SlotCase>> slots; // slot index 0..5
    std::vector<std::string> expect;             // one substring per warning, in order
};

// Edits a copy of the defaults, so a case spells out only the lines that make its page go wrong.
// The parameter is a plain function pointer, which accepts only lambdas without captures.
Fmt With(void (*edit)(Fmt&)) {
    Fmt f;
    edit(f);
    return f;
}

// The series cases turn on where the points lie, not the line between them: from -5,5 to 15,5 the
// line crosses the whole frame, yet both points are outside and the warning is due. With 5,5 and
// 15,6 one point is inside, and none is.
const std::vector<LintCase>& Cases() {
    static const std::vector<LintCase> cases = {
        {"clean", {{0, {}}, {1, {}}}, {}},
        {"y title above the sheet",
         {{0, {With([](Fmt& f) {
               // The last value moves the frame vertically: 10 puts its top at 20 mm, so -8 puts
               // it at 2 mm and leaves a long title almost no room above.
               f.l6 = "40,0,10,0,-8";
               f.l16 = "3,1,\"a very long Y title that runs far up the page\"";
           })}}},
         {"スロット A の軸の文字「a very long Y title that runs far up the "
          "page」が用紙の上端から"}},
        {"y numbers past the right edge",
         {{1, {With([](Fmt& f) {
               f.l4 = "60,0,10,0,28,3,3,0";
               // Four decimals widen the numbers to "0.0000". The axis has six of them, 0 to 10 in
               // steps of 2, so the expected count of 7 takes in one more axis text.
               f.l11 = "3,4,5,0";
               f.l16 = "3,2,Y";
           })}}},
         {"スロット B の軸の文字「0.0000」など 7 個が用紙の右端から"}},
        {"legend label past the right edge",
         {{1, {With([](Fmt& f) { f.series = "0,1,1,0,0,2,50,\"a long legend label\"\n"; })}}},
         {"スロット B の凡例「a long legend label」が用紙の右端から"}},
        {"marker past the left edge",
         {{0,
           {With([](Fmt& f) {
                // The default 15 puts the frame's left side at 40 mm, so -25 puts it at 0. The
                // point 0,5 then sits on the sheet's edge and its marker reaches over it.
                f.l4 = "60,0,10,0,-25,3,3,0";
                // The sizes of the numbers and titles are set to 0 here and below, so that the
                // marker alone gives a warning.
                f.l9 = "0,0,5,0";
                f.l11 = "0,0,5,0";
                f.l14 = "0,1,X";
                f.l16 = "0,1,Y";
                f.series = "0,3,1,5,0,0,5,m\n";
            }),
            "1\n0,5\n"}}},
         {"スロット A の点の印が用紙の左端から"}},
        {"frames of one row overlap",
         {{0, {With([](Fmt& f) { f.l4 = "120,0,10,0,15,3,3,0"; })}}, {1, {}}},
         {"スロット A の枠がスロット B の"}},
        {"comment runs into the next slot",
         {{0,
           {Fmt{}, kInside,
            "a comment line long enough to run on under the frame of slot B, which reaches "
            "further down\r"}},
          {1, {With([](Fmt& f) { f.l6 = "60,0,10,0,10"; })}}},
         {"スロット A のコメントがスロット B の"}},
        {"next row's numbers above its frame reach into the comments",
         {{0, {Fmt{}, kInside, "a comment line that runs to the middle\r"}},
          {2, {With([](Fmt& f) {
               // Lifts the frame of slot C by 13 mm against the default, towards the comments of
               // slot A above it.
               f.l6 = "40,0,10,0,-3";
               f.l14 = "3,2,X";
           })}}},
         {"スロット A のコメントがスロット C の軸の文字"}},
        {"every point outside the frame",
         {{0, {Fmt{}, "2\n20,2\n30,5\n"}}},
         {"スロット A の系列 1 は点がすべて枠の外にあり"}},
        {"a line only crossing the frame",
         {{0, {Fmt{}, "2\n-5,5\n15,5\n"}}},
         {"スロット A の系列 1 は点がすべて枠の外にあります。"}},
        {"one point inside, the line leaving the frame", {{0, {Fmt{}, "2\n5,5\n15,6\n"}}}, {}},
        {"a line along the frame's edge",
         {{0, {With([](Fmt& f) { f.series = "0,0,1,0,0,0,5,edge\n"; }), "3\n0,0\n5,0\n10,0\n"}}},
         {}},
        {"markers only, one inside",
         {{0, {With([](Fmt& f) { f.series = "0,1,1,5,0,0,5,m\n"; }), "2\n5,5\n50,50\n"}}},
         {}},
        {"second series outside, first inside",
         {{0,
           {With([](Fmt& f) { f.series = "0,1,1,0,0,0,5,a\n0,1,2,0,0,0,5,b\n"; }),
            kInside + "1\n5,50\n"}}},
         {"スロット A の系列 2 は"}},
    };
    return cases;
}

class PageLint : public ::testing::TestWithParam<LintCase> {};

TEST_P(PageLint, WarnsAsTheDrawingFalls) {
    const LintCase& c = GetParam();
    // The process id keeps test programs running at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("plova_lint_" + std::to_string(getpid()));
    fs::create_directories(dir);
    SlotSet slots;
    for (const auto& [i, sc] : c.slots) {
        const std::string p = (dir / std::to_string(i)).string();
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before the pass reads it.
        std::ofstream(p + ".fmt") << sc.fmt.Bytes();
        std::ofstream(p + ".num") << sc.numeric;
        if (!sc.comment.empty()) std::ofstream(p + ".cmt") << sc.comment;
        slots[std::size_t(i)] = {p + ".fmt", p + ".num", sc.comment.empty() ? "" : p + ".cmt"};
    }
    RecordingSurface screen;
    DrawingRecorder recorder(screen);
    PlovaState st;
    Quiet quiet;
    // The recorder goes in twice, as the surface to draw on and as the last argument; what it
    // gathered is then read back by slot.
    RunPass(st, recorder, slots, Mode::Reporting, quiet, &recorder);
    // Removed before the first assertion, so a failing case leaves no files behind.
    fs::remove_all(dir);

    const std::vector<LintWarning> got = LintPage(recorder.Slots());
    std::string all;
    for (const LintWarning& w : got) all += w.title + "\t" + w.text + "\n";
    // Stops here on a wrong count, because the loop below indexes both lists with the same k. The
    // message lists every warning received.
    ASSERT_EQ(got.size(), c.expect.size()) << all;
    for (std::size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].title, kLintTitle);
        EXPECT_NE(got[k].text.find(c.expect[k]), std::string::npos) << all;
    }
    // The recorder draws everything on the surface beneath it.
    EXPECT_FALSE(screen.ops.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, PageLint, ::testing::ValuesIn(Cases()), [](const auto& info) {
    // Test names may hold only letters, digits and underscores: "y title above the sheet" becomes
    // "y_title_above_the_sheet". Case names must still differ after this replacement.
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// Which piece of the log is which, on a slot that draws one of everything.
TEST(ReadSlotInk, TellsTheKindsApart) {
    const fs::path dir = fs::temp_directory_path() / ("plova_ink_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream((dir / "f").string()) << Fmt{}.Bytes();
    std::ofstream((dir / "n").string()) << kInside;
    std::ofstream((dir / "c").string()) << "note\r";
    SlotSet slots;
    slots[0] = {(dir / "f").string(), (dir / "n").string(), (dir / "c").string()};
    RecordingSurface screen;
    DrawingRecorder recorder(screen);
    PlovaState st;
    Quiet quiet;
    RunPass(st, recorder, slots, Mode::Reporting, quiet, &recorder);
    fs::remove_all(dir);

    // Only slot 0 has files, so one entry is expected, and it must exist before it is read below.
    ASSERT_EQ(recorder.Slots().size(), 1u);
    const SlotInk& s = recorder.Slots()[0];
    auto count = [&](InkKind k) {
        return std::count_if(s.ink.begin(), s.ink.end(), [&](const Ink& i) { return i.kind == k; });
    };
    EXPECT_EQ(count(InkKind::Frame), 1);
    // One marker for each of the three points in kInside; the marker in the legend is counted as a
    // kind of its own.
    EXPECT_EQ(count(InkKind::Marker), 3);
    EXPECT_EQ(count(InkKind::LegendSample), 1);
    EXPECT_EQ(count(InkKind::LegendMarker), 1);
    EXPECT_EQ(count(InkKind::LegendLabel), 1);
    EXPECT_EQ(count(InkKind::Comment), 1);
    EXPECT_EQ(count(InkKind::AxisText), 6 + 6 + 2); // 0 2 4 6 8 10 twice, two titles
    EXPECT_EQ(s.seriesDrawn, std::vector<bool>{true});
    for (const Ink& i : s.ink) {
        if (i.kind == InkKind::Comment) {
            // The line end "\r" written to the comment file is not part of the recorded text.
            EXPECT_EQ(i.text, "note");
        }
    }
    // The frame's box is the frame.
    const Ink& frame = *std::find_if(s.ink.begin(), s.ink.end(),
                                     [](const Ink& i) { return i.kind == InkKind::Frame; });
    // In mm on the sheet: 40 plus the 60 of l4 gives the right side at 100, and 20 plus the 40 of
    // l6 gives the bottom at 60.
    EXPECT_FLOAT_EQ(frame.box.left, 40);
    EXPECT_FLOAT_EQ(frame.box.top, 20);
    EXPECT_FLOAT_EQ(frame.box.right, 100);
    EXPECT_FLOAT_EQ(frame.box.bottom, 60);
}

} // namespace
} // namespace plova
