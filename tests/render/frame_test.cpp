// The frame, its grid, the layout edges and the bounds of the division loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "layout/axis_geometry.h"
#include "render/elements.h"
#include "render/recording_surface.h"

namespace plova {
namespace {

constexpr float kMetaDots = 56.69291f;
const SurfaceTraits kMetaTraits = kMetafileTraits;

// A 100 x 60 mm frame at (45, 30), no numbers, no titles.
PlovaState FrameState() {
    PlovaState st;
    FormatData& fd = st.fd;
    fd.FrameLeft = fd.OriginX = 45;
    fd.FrameTop = 30;
    fd.XAxisLength = 100;
    fd.YAxisLength = 60;
    fd.OriginY = 90;
    fd.XMN = 0, fd.XMX = 10, fd.YMN = 0, fd.YMX = 6;
    fd.XDV = fd.YDV = 1;
    return st;
}

// Fractions of the vertical (X) or horizontal (Y) grid lines, in drawing order.
std::vector<double> GridFractions(const RecordingSurface& s, const FormatData& fd, bool xAxis) {
    std::vector<double> t;
    for (const RecLine& l : s.All<RecLine>()) {
        if (xAxis && l.x1 == l.x2) {
            EXPECT_EQ(l.y1, fd.OriginY);
            EXPECT_EQ(l.y2, fd.OriginY - fd.YAxisLength);
            t.push_back((l.x1 - fd.OriginX) / fd.XAxisLength);
        } else if (!xAxis && l.y1 == l.y2) {
            EXPECT_EQ(l.x1, fd.OriginX);
            EXPECT_EQ(l.x2, fd.OriginX + fd.XAxisLength);
            t.push_back((fd.OriginY - l.y1) / fd.YAxisLength);
        }
    }
    return t;
}

TEST(FrmDrw, FrameOutlineOnTheMetafileRunsThroughTheDevicePoints) {
    PlovaState st = FrameState();
    RecordingSurface s(kMetaDots, kMetaDots, 15, 15, kMetaTraits);
    FrmDrw(st, s);

    ASSERT_GE(s.ops.size(), 3u);
    const auto* pen = std::get_if<RecPen>(&s.ops[0]);
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->style, kSolid);
    EXPECT_EQ(pen->width, 9);
    EXPECT_EQ(pen->colour, (Rgb{0, 0, 0}));
    const auto* f = std::get_if<RecFrame>(&s.ops[1]);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(std::holds_alternative<RecReleasePen>(s.ops[2]));

    const std::vector<DevicePoint> path{
        {s.ToDeviceX(f->left), s.ToDeviceY(f->top)},
        {s.ToDeviceX(f->left), s.ToDeviceY(f->top + f->height)},
        {s.ToDeviceX(f->left + f->width), s.ToDeviceY(f->top + f->height)},
        {s.ToDeviceX(f->left + f->width), s.ToDeviceY(f->top)},
        {s.ToDeviceX(f->left), s.ToDeviceY(f->top)}};
    const std::vector<DevicePoint> expected{
        {2551, 1701}, {2551, 5102}, {8220, 5102}, {8220, 1701}, {2551, 1701}};
    EXPECT_EQ(path, expected);
}

TEST(FrmDrw, ScreenFramePenIsTwoUnitsAndTheGridPenDottedAndReleased) {
    PlovaState st = FrameState();
    st.fd.XDV = 2;
    RecordingSurface s;
    FrmDrw(st, s);

    const auto pens = s.All<RecPen>();
    ASSERT_EQ(pens.size(), 2u);
    EXPECT_EQ(pens[0].width, 2);
    EXPECT_EQ(pens[0].style, kSolid);
    EXPECT_EQ(pens[1].style, kDot);
    EXPECT_EQ(pens[1].width, 1);
    EXPECT_EQ(pens[1].colour, (Rgb{0, 0, 0}));
    // frame pen, frame, release, grid pen, the one line, release
    ASSERT_EQ(s.ops.size(), 6u);
    EXPECT_TRUE(std::holds_alternative<RecLine>(s.ops[4]));
    EXPECT_TRUE(std::holds_alternative<RecReleasePen>(s.ops[5]));
    EXPECT_TRUE(s.All<RecFill>().empty()); // the frame is never filled
}

struct GridCase {
    const char* name;
    bool xAxis;
    float divisions, shift;
    std::vector<double> t;
};

class Grid : public ::testing::TestWithParam<GridCase> {};

TEST_P(Grid, LinesAtTheInnerDivisions) {
    const GridCase& c = GetParam();
    PlovaState st = FrameState();
    (c.xAxis ? st.fd.XDV : st.fd.YDV) = c.divisions;
    (c.xAxis ? st.fd.XDS : st.fd.YDS) = c.shift;
    RecordingSurface s;
    FrmDrw(st, s);

    const std::vector<double> t = GridFractions(s, st.fd, c.xAxis);
    ASSERT_EQ(t.size(), c.t.size());
    for (std::size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(t[i], c.t[i], 1e-6) << i;
    // the other axis has D = 1: no line at all
    EXPECT_TRUE(GridFractions(s, st.fd, !c.xAxis).empty());
}

INSTANTIATE_TEST_SUITE_P(
    FrmDrw, Grid,
    ::testing::Values(
        GridCase{"X4", true, 4, 0, {0.25, 0.5, 0.75}},
        GridCase{"X4ShiftHalf", true, 4, 0.5f, {0.125, 0.375, 0.625, 0.875}},
        GridCase{"X4ShiftMinusHalf", true, 4, -0.5f, {0.125, 0.375, 0.625, 0.875}},
        GridCase{"X1", true, 1, 0, {}}, GridCase{"Y4", false, 4, 0, {0.25, 0.5, 0.75}},
        GridCase{"Y4ShiftMinusHalf", false, 4, -0.5f, {0.125, 0.375, 0.625, 0.875}},
        GridCase{"Y1", false, 1, 0, {}},
        // The Y loop runs to the rounded count, the X loop while k <= D.
        GridCase{"Y36", false, 3.6f, -0.5f, {0.5 / 3.6, 1.5 / 3.6, 2.5 / 3.6, 3.5 / 3.6}},
        GridCase{"X36", true, 3.6f, -0.5f, {0.5 / 3.6, 1.5 / 3.6, 2.5 / 3.6}},
        // 2.5 rounds to the even 2 (k = 3 would give 0.9), 3.5 to 4.
        GridCase{"Y25", false, 2.5f, -0.75f, {0.1, 0.5}},
        GridCase{"Y35", false, 3.5f, -0.75f, {0.25 / 3.5, 1.25 / 3.5, 2.25 / 3.5, 3.25 / 3.5}},
        GridCase{"X35", true, 3.5f, -0.75f, {0.25 / 3.5, 1.25 / 3.5, 2.25 / 3.5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrmDrw, LayoutEdgesWithoutNumbersOrTitles) {
    PlovaState st = FrameState();
    st.edges = LayoutEdges{1, 2, 3, 4};
    RecordingSurface s;
    FrmDrw(st, s);
    EXPECT_EQ(st.DrawnBottom, 90);
    EXPECT_EQ(st.edges.CommentTop, 90);
    EXPECT_EQ(st.edges.XNumbersTop, 30);
    EXPECT_EQ(st.edges.YNumbersLeft, 45);
    EXPECT_EQ(st.edges.YNumbersRight, 145);

    // A deeper drawing of an earlier slot is kept.
    st.DrawnBottom = 200;
    FrmDrw(st, s);
    EXPECT_EQ(st.DrawnBottom, 200);
    EXPECT_EQ(st.edges.CommentTop, 90);
}

// The number and title routines get their cell from the frame: w = 2 s f with the X factor for
// the X texts and the Y factor for the Y texts. Read back from the fonts they select.
TEST(FrmDrw, NumbersAndTitlesGetTheCellOfTheirAxis) {
    struct Case {
        std::int16_t ylg, ylp;
        bool yNumbers; // a font of w = 192 (Y numbers) is selected
    };
    for (const Case& c :
         {Case{0, 1, true}, Case{1, 1, true}, Case{1, 2, true}, Case{1, 0, false}}) {
        PlovaState st = FrameState();
        FormatData& fd = st.fd;
        fd.XNumberSize = 10, fd.XTitleSize = 8, fd.YNumberSize = 6, fd.YTitleSize = 7;
        fd.XLP = 1, fd.YLP = c.ylp, fd.YLG = c.ylg;
        fd.YMN = 0, fd.YMX = 2;
        fd.XTitle = "x", fd.YTitle = "y";
        RecordingSurface s(50, kMetaDots, 15, 16, kMetaTraits);
        FrmDrw(st, s);

        std::vector<double> w;
        for (const RecFont& f : s.All<RecFont>()) w.push_back(f.font.w);
        auto has = [&](double v) { return std::find(w.begin(), w.end(), v) != w.end(); };
        ASSERT_FALSE(w.empty());
        EXPECT_EQ(w.front(), 300);                                // X numbers: 2 x 10 x 15
        EXPECT_TRUE(has(240));                                    // X title: 2 x 8 x 15
        EXPECT_EQ(has(192), c.yNumbers) << c.ylg << " " << c.ylp; // Y numbers: 2 x 6 x 16
        EXPECT_TRUE(has(224));                                    // Y title: 2 x 7 x 16
    }
}

TEST(FrmDrw, TextCellIsTheSameHeightInMmOnScreenAndMetafile) {
    // size 10: 20 screen pixels wide; 300 twips with 15 twips per pixel
    const TextCell screen = RecordingSurface(ScreenScale(15, 15), kScreenTraits).CellFor(20);
    const TextCell meta = RecordingSurface(MetaScale(15, 15), kMetafileTraits).CellFor(20);
    EXPECT_DOUBLE_EQ(screen.w, 20);
    EXPECT_DOUBLE_EQ(meta.w, 300);
    EXPECT_NEAR(meta.h, 450 / 56.69291, 1e-6);
    EXPECT_NEAR(screen.h, meta.h, 1e-5);
}

// Counts far beyond what a frame can show must end quickly and draw what the full loop would
// have drawn: a line on every device unit between the first and the last division.
struct DenseCase {
    const char* name;
    bool xAxis;
    float divisions;
};

class DenseGrid : public ::testing::TestWithParam<DenseCase> {};

TEST_P(DenseGrid, OneLinePerDeviceUnitInsideTheFrame) {
    const DenseCase& c = GetParam();
    PlovaState st = FrameState();
    (c.xAxis ? st.fd.XDV : st.fd.YDV) = c.divisions;
    RecordingSurface s(kMetaDots, kMetaDots, 15, 15, kMetaTraits);
    FrmDrw(st, s);

    std::vector<std::int32_t> units;
    for (const RecLine& l : s.All<RecLine>())
        units.push_back(c.xAxis ? s.ToDeviceX(l.x1) : s.ToDeviceY(l.y1));
    const std::int32_t lo = c.xAxis ? s.ToDeviceX(45) : s.ToDeviceY(30);
    const std::int32_t hi = c.xAxis ? s.ToDeviceX(145) : s.ToDeviceY(90);
    ASSERT_FALSE(units.empty());
    // every unit strictly between the frame edges, each once, none missing
    EXPECT_GE(units.front(), lo);
    EXPECT_LE(units.back(), hi);
    for (std::size_t i = 1; i < units.size(); ++i) ASSERT_EQ(units[i], units[i - 1] + 1) << i;
    EXPECT_GE(units.size(), std::size_t(hi - lo - 2));
}

INSTANTIATE_TEST_SUITE_P(FrmDrw, DenseGrid,
                         ::testing::Values(DenseCase{"XBillion", true, 1e9f},
                                           DenseCase{"XMaxFloat", true, 3.4e38f},
                                           DenseCase{"YBillion", false, 1e9f},
                                           DenseCase{"YMaxFloat", false, 3.4e38f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrmDrw, YCountBeyondTheSixteenBitCounterStillDrawsEveryDivision) {
    PlovaState st = FrameState();
    st.fd.YDV = 40000;
    RecordingSurface s(1000, 1000); // 60000 units high: every division is a line of its own
    FrmDrw(st, s);
    const auto t = GridFractions(s, st.fd, false);
    ASSERT_EQ(t.size(), 39999u);
    EXPECT_NEAR(t.front(), 1 / 40000.0, 1e-7);
    EXPECT_NEAR(t.back(), 39999 / 40000.0, 1e-7);
}

TEST(FrmDrw, GridOfAHugeFrameStopsAtThePage) {
    PlovaState st = FrameState();
    st.fd.XAxisLength = 1e9f;
    st.fd.XDV = 1e9f; // one line per mm, far beyond the page
    RecordingSurface s;
    FrmDrw(st, s);
    const auto t = GridFractions(s, st.fd, true);
    EXPECT_GT(t.size(), 150u);
    EXPECT_LT(t.size(), 175u);
    for (const RecLine& l : s.All<RecLine>()) EXPECT_LE(l.x1, 212) << "off the page";
}

TEST(FrmDrw, UnusableDivisionValuesDrawNoGrid) {
    for (float d : {std::numeric_limits<float>::infinity(), std::nanf("")}) {
        PlovaState st = FrameState();
        st.fd.XDV = st.fd.YDV = d;
        RecordingSurface s;
        FrmDrw(st, s);
        EXPECT_TRUE(s.All<RecLine>().empty()) << d;
    }
    PlovaState st = FrameState();
    st.fd.XDV = 4;
    st.fd.XDS = std::nanf("");
    RecordingSurface s;
    FrmDrw(st, s);
    EXPECT_TRUE(s.All<RecLine>().empty());
    EXPECT_EQ(s.All<RecFrame>().size(), 1u);
}

TEST(AxisGeometry, LoopBoundsOfGridAndNumbers) {
    struct Case {
        float d, s;
        double upToLast, roundedLast;
    };
    for (const Case& c : {Case{3.6f, -0.5f, 3, 4}, Case{4, 0, 4, 4}, Case{2.5f, 0, 2, 2},
                          Case{3.5f, 0, 3, 4}, Case{1, 0.5f, 1, 1}}) {
        const DivisionRange a = DivisionsUpTo(c.d, c.s);
        const DivisionRange b = DivisionsToRounded(c.d, c.s);
        EXPECT_EQ(a.first, 0) << c.d;
        EXPECT_EQ(a.last, c.upToLast) << c.d;
        EXPECT_EQ(b.last, c.roundedLast) << c.d;
    }
    // a window keeps only the indices near it (plus one of slack)
    const DivisionRange w = DivisionsUpTo(1e9f, 0, 0.5, 0.5);
    EXPECT_LE(w.Count(), 3);
    EXPECT_LE(w.first, 5e8);
    EXPECT_GE(w.last, 5e8);
    EXPECT_EQ(DivisionsUpTo(std::numeric_limits<float>::infinity(), 0).Count(), 1);
    EXPECT_EQ(DivisionsUpTo(std::nanf(""), 0).Count(), 0);
}

} // namespace
} // namespace plova
