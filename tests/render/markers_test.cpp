// Point markers: their geometry, the inside test, the legend symbol and label, the state rules.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/elements.h"
#include "render/recording_surface.h"

namespace plova {
namespace {

// Dots per mm when one dot is a twip: 1440 / 25.4 = 56.6929.
constexpr float kMetaDots = 56.69291f;
const SurfaceTraits kMetaTraits = kMetafileTraits;

// The frame of the line tests: data (x, y) at page (10 + x, 90 - y), edges x 10..110, y 30..90.
PlovaState MarkerState(std::int16_t kind, float size,
                       const std::vector<std::pair<float, float>>& pts) {
    PlovaState st;
    FormatData& fd = st.fd;
    fd.OriginX = fd.FrameLeft = 10;
    fd.OriginY = 90;
    fd.FrameTop = 30;
    fd.XAxisLength = 100, fd.YAxisLength = 60;
    fd.XMN = 0, fd.XMX = 100, fd.YMN = 0, fd.YMX = 60;
    fd.NumberFace = "ＭＳ Ｐ明朝";
    fd.FixedFace = "ＭＳ 明朝";
    st.ss.MarkerKind = kind;
    st.ss.MarkerSize = size;
    st.gd.PointCount = static_cast<std::int32_t>(pts.size());
    // The drawing code counts points from 1, so slot 0 is only filler and PointCount leaves it
    // out. A further zero pair closes the arrays. Data (0, 0) lies exactly on the frame's corner,
    // where a marker counts as inside, so a loop that ran one slot too far at either end would
    // show up as an extra symbol.
    st.gd.SeriesX.assign(1, 0);
    st.gd.SeriesY.assign(1, 0);
    for (auto [x, y] : pts) {
        st.gd.SeriesX.push_back(x);
        st.gd.SeriesY.push_back(y);
    }
    st.gd.SeriesX.push_back(0);
    st.gd.SeriesY.push_back(0);
    return st;
}

// Adds up the three shapes a marker can be recorded as: a circle for kind 0, a polygon for kinds 1
// and 3, a box for kind 2. Each marker is one such operation, so the sum is the number of symbols
// whatever the kind.
std::size_t Symbols(const RecordingSurface& s) {
    return s.All<RecCircle>().size() + s.All<RecPolygon>().size() + s.All<RecBox>().size();
}

// The circle has the area of a square whose side is the marker size, so r = size / sqrt(pi), here
// 3 / 1.77245 = 1.69257. The screen works with a coarser pi and gets 1.69259. The tolerance of
// 5e-6 is well below that gap of 2e-5, so a surface that took the other one's constant would fail.
TEST(PntDrw, CircleRadiusUsesTheSurfacesPi) {
    PlovaState st = MarkerState(0, 3, {{50, 30}});
    RecordingSurface screen;
    PntDrw(st, screen);
    RecordingSurface meta(kMetaDots, kMetaDots, 15, 15, kMetaTraits);
    PntDrw(st, meta);

    const auto a = screen.All<RecCircle>(), b = meta.All<RecCircle>();
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(a[0].cx, 60);
    EXPECT_EQ(a[0].cy, 60);
    EXPECT_NEAR(a[0].r, 1.69259, 5e-6);
    EXPECT_NEAR(b[0].r, 1.69257, 5e-6);
}

// Vertices in mm, read back from a fine surface.
std::vector<std::pair<double, double>> Vertices(const RecPolygon& p, double dots) {
    std::vector<std::pair<double, double>> v;
    for (const DevicePoint& d : p.pts) v.emplace_back(d.x / dots, d.y / dots);
    return v;
}

// Both shapes are centred on the point. For size 5 the triangle is equilateral with a side of 6
// mm: its base lies 1.7321 below the point and its tip 3.4641 above, which puts the centroid on
// the point. Vertices go bottom left, bottom right, tip. The diamond starts at its right corner
// and goes on over the top.
TEST(PntDrw, TriangleAndDiamondVerticesInOrder) {
    // At 10000 dots per mm the rounding to whole dots costs at most 0.00005 mm, which leaves room
    // within the tolerance of 2e-4.
    constexpr double kDots = 10000;
    struct Case {
        std::int16_t kind;
        std::vector<std::pair<double, double>> offsets; // from the point, mm, y down
    };
    // Half the diagonal of a square with side 5, so the diamond is a 5 mm square turned by 45
    // degrees.
    const double d = 5 / std::sqrt(2.0);
    for (const Case& c : {Case{1, {{-3, 1.7321}, {3, 1.7321}, {0, -3.4641}}},
                          Case{3, {{d, 0}, {0, -d}, {-d, 0}, {0, d}}}}) {
        PlovaState st = MarkerState(c.kind, 5, {{50, 30}});
        RecordingSurface s(kDots, kDots);
        PntDrw(st, s);
        const auto polys = s.All<RecPolygon>();
        ASSERT_EQ(polys.size(), 1u);
        const auto v = Vertices(polys[0], kDots);
        ASSERT_EQ(v.size(), c.offsets.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            EXPECT_NEAR(v[i].first - 60, c.offsets[i].first, 2e-4) << c.kind << " " << i;
            EXPECT_NEAR(v[i].second - 60, c.offsets[i].second, 2e-4) << c.kind << " " << i;
        }
    }
}

// Size 4 gives 2 mm to each side of the point at (60, 60). The first corner is the lower left one,
// since y grows downwards. The outline must stay black although PCL selects another colour for the
// series.
TEST(PntDrw, SquareIsABoxWithABlackOutline) {
    PlovaState st = MarkerState(2, 4, {{50, 30}});
    st.ss.PCL = 12;
    RecordingSurface s;
    PntDrw(st, s);
    const auto boxes = s.All<RecBox>();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].x1, 58);
    EXPECT_EQ(boxes[0].y1, 62);
    EXPECT_EQ(boxes[0].x2, 62);
    EXPECT_EQ(boxes[0].y2, 58);
    EXPECT_EQ(boxes[0].outline, (Rgb{0, 0, 0}));
}

// The test looks at the point, not at the extent of its symbol, and the edges belong to the
// inside. Of the six points the first, third and fourth remain, in data order. The circle at x 110
// reaches to about 111.7 and is still recorded whole.
TEST(PntDrw, OnlyPointsInsideOrOnTheFrameGetMarkers) {
    const std::vector<std::pair<float, float>> pts{
        {100, 30},     // on the right edge: drawn, reaching over it
        {100.01f, 30}, // 0.01 mm outside: none
        {0, 0},        // the bottom-left corner
        {50, 60},      // on the top edge
        {50, 60.01f},  // just above
        {-0.01f, 30},  // just left
    };
    PlovaState st = MarkerState(0, 3, pts);
    RecordingSurface s;
    PntDrw(st, s);
    const auto c = s.All<RecCircle>();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].cx, 110);
    EXPECT_EQ(c[1].cx, 10);
    EXPECT_EQ(c[1].cy, 90);
    EXPECT_EQ(c[2].cy, 30);
}

// Pins the order of all operations, since each setting has to be in force for what follows and has
// to be undone afterwards. Mirroring is on for the pen, the fill and the two point markers, off
// for the legend entry, and on again while fill and pen are released in the reverse order of their
// setting.
TEST(PntDrw, StateIsSetMirroredAndPutBack) {
    PlovaState st = MarkerState(0, 3, {{50, 30}, {60, 30}});
    st.ss.PCL = 15; // white markers: the fill keeps white
    st.fd.LegendTextSize = 10;
    st.ss.RPS = 1;
    st.lc[1] = 1;
    st.LegendPitch = 5;
    st.ss.SeriesLabel = "a";
    RecordingSurface s;
    PntDrw(st, s);

    std::vector<std::string> seq;
    // Reduces each recorded operation to a word. A kind not named here becomes "other", so an
    // operation nobody expected breaks the comparison instead of passing unseen.
    for (const RecOp& op : s.ops) {
        std::visit(
            [&](const auto& o) {
                using T = std::decay_t<decltype(o)>;
                if constexpr (std::is_same_v<T, RecMirror>)
                    seq.push_back(o.on ? "on" : "off");
                else if constexpr (std::is_same_v<T, RecPen>) {
                    EXPECT_EQ(o.style, kSolid);
                    EXPECT_EQ(o.width, 1);
                    EXPECT_EQ(o.colour, (Rgb{0, 0, 0}));
                    seq.push_back("pen");
                } else if constexpr (std::is_same_v<T, RecFill>) {
                    EXPECT_EQ(o.colour, (Rgb{255, 255, 255}));
                    seq.push_back("fill");
                } else if constexpr (std::is_same_v<T, RecCircle>)
                    seq.push_back("circle");
                else if constexpr (std::is_same_v<T, RecFont>)
                    seq.push_back("font");
                else if constexpr (std::is_same_v<T, RecText>)
                    seq.push_back("text");
                else if constexpr (std::is_same_v<T, RecReleaseFont>)
                    seq.push_back("unfont");
                else if constexpr (std::is_same_v<T, RecReleaseFill>)
                    seq.push_back("unfill");
                else if constexpr (std::is_same_v<T, RecReleasePen>)
                    seq.push_back("unpen");
                else
                    seq.push_back("other");
            },
            op);
    }
    const std::vector<std::string> expected{"on",  "pen",    "fill",  "circle", "circle",
                                            "off", "circle", "font",  "text",   "unfont",
                                            "on",  "unfill", "unpen", "off"};
    EXPECT_EQ(seq, expected);
}

// The same entry on both surfaces, once with rows counted upwards from the axis (RPS 1) and once
// downwards from the frame's top (RPS 2). Two rows of 4.5 mm up from 90 give y 81, one row down
// from 30 gives 34.5.
TEST(PntDrw, LegendSymbolAndLabelPlacement) {
    struct Case {
        const char* name;
        bool metafile;
        std::int16_t rps;
        std::int32_t count;
    };
    for (const Case& c : {Case{"screen", false, 1, 2}, Case{"metafile", true, 2, 1}}) {
        PlovaState st = MarkerState(0, 3, {});
        st.fd.LegendTextSize = 10;
        st.ss.RPS = c.rps;
        st.ss.LegendOffsetX = 5;
        st.ss.SeriesLabel = "試料 A";
        st.lc[c.rps] = c.count;
        st.LegendPitch = 4.5f;
        RecordingSurface screen;
        RecordingSurface meta(kMetaDots, kMetaDots, 15, 15, kMetaTraits);
        RecordingSurface& s = c.metafile ? meta : screen;
        PntDrw(st, s);

        const float lx = 10 + 5 + 10;
        const float ly = c.rps == 1 ? 90 - 4.5f * c.count : 30 + 4.5f * c.count;
        const auto circles = s.All<RecCircle>();
        ASSERT_EQ(circles.size(), 1u) << c.name; // no points, just the legend symbol
        EXPECT_FLOAT_EQ(circles[0].cx, lx);
        EXPECT_FLOAT_EQ(circles[0].cy, ly);

        const auto fonts = s.All<RecFont>();
        ASSERT_EQ(fonts.size(), 1u);
        const TextFont& f = fonts[0].font;
        EXPECT_EQ(f.face, c.metafile ? "ＭＳ Ｐ明朝" : "ＭＳ 明朝") << c.name;
        // A text size of 10 asks for a cell 15 pixels wide. The metafile multiplies this by its
        // font scale, 15 x 15 = 225, while screenW keeps the pixel width on both.
        EXPECT_DOUBLE_EQ(f.w, c.metafile ? 225 : 15);
        EXPECT_DOUBLE_EQ(f.screenW, 15);
        EXPECT_EQ(f.escapement, 0);
        EXPECT_EQ(f.fitSample, "試料 A");

        const auto texts = s.All<RecText>();
        ASSERT_EQ(texts.size(), 1u);
        // A text cell is one and a half times as high as wide: 337.5 twips / 56.69 = 5.953 mm.
        // Half of it is subtracted below, because text is placed by its top and the label has to
        // be centred on the symbol.
        const double th = 1.5 * f.w / s.DotsPerMmY(); // 5.953 mm on both
        EXPECT_NEAR(th, 5.9531, 1e-3);
        EXPECT_FLOAT_EQ(texts[0].x, lx + 3 + 1);
        EXPECT_NEAR(texts[0].y, ly - th / 2, 1e-4);
        EXPECT_EQ(texts[0].text, "試料 A");
        EXPECT_EQ(s.All<RecReleaseFont>().size(), 1u);
    }
}

TEST(PntDrw, UnknownKindDrawsNoSymbolsButStillTheLabel) {
    PlovaState st = MarkerState(7, 3, {{50, 30}, {60, 20}});
    st.fd.LegendTextSize = 10;
    st.ss.RPS = 1;
    st.lc[1] = 1;
    st.ss.SeriesLabel = "x";
    RecordingSurface s;
    PntDrw(st, s);
    EXPECT_EQ(Symbols(s), 0u);
    EXPECT_EQ(s.All<RecText>().size(), 1u);
}

TEST(PntDrw, NoLegendWithoutSizeOrPlacement) {
    // Either value being zero is enough to drop the legend. With two points inside the frame, a
    // third symbol would be the legend's.
    for (auto [size, rps] : {std::pair{0.0f, std::int16_t{1}}, std::pair{10.0f, std::int16_t{0}}}) {
        PlovaState st = MarkerState(1, 3, {{50, 30}, {60, 20}});
        st.fd.LegendTextSize = size;
        st.ss.RPS = rps;
        st.ss.SeriesLabel = "x";
        RecordingSurface s;
        PntDrw(st, s);
        EXPECT_EQ(Symbols(s), 2u); // the points only
        EXPECT_TRUE(s.All<RecText>().empty());
        EXPECT_TRUE(s.All<RecFont>().empty());
    }
}

// An empty range would be a division by zero in the mapping. The function leaves before its first
// operation, so there is no pen or mirroring to undo, and the legend entry goes missing too
// although it is switched on.
TEST(PntDrw, EmptyAxisRangeSkipsTheSeries) {
    PlovaState st = MarkerState(0, 3, {{50, 30}});
    st.fd.YMX = st.fd.YMN;
    st.fd.LegendTextSize = 10;
    st.ss.RPS = 1;
    RecordingSurface s;
    PntDrw(st, s);
    EXPECT_TRUE(s.ops.empty());
}

TEST(PntDrw, PointsFarOutsideAreSimplyNotMarked) {
    PlovaState st = MarkerState(0, 3, {{1e30f, 30}, {50, 30}});
    // The first point comes to 1e30 / 1e-10 x 100 = 1e42 mm, beyond the float maximum of about
    // 3.4e38; the second to 5e13 mm, which is finite. Both have to fail the inside test, and the
    // function still has to reach its clean-up.
    st.fd.XMX = 1e-10f; // maps the first point beyond the float range
    RecordingSurface s;
    PntDrw(st, s);
    EXPECT_EQ(s.All<RecCircle>().size(), 0u); // the second lies far out as well
    EXPECT_EQ(s.All<RecReleasePen>().size(), 1u);
}

// A legend row that lies off the sheet draws nothing of its entry (sample, symbol, label):
// 100 000 series lines count their rows far below the page. A row whose symbol, label or line
// still reaches onto the sheet is drawn whole.
TEST(LegendRows, RowsOffTheSheetDrawNothing) {
    struct Case {
        const char* name;
        std::int16_t rps;
        std::int32_t count; // the row's number; 9 mm apart from y 90 up or 30 down
        float markerSize;
        std::int16_t ltp;
        bool line, entry; // the sample line; the symbol and label
    };
    // With RPS 2, row 30 lies at 30 + 30 x 9 = 300. Its label cell of 9 mm is centred there and
    // starts at 295.5, still on a sheet 297 mm high; row 31 starts at 304.5 and is off. The sample
    // line and the entry are decided separately, hence two flags.
    const Case cases[] = {
        {"on the sheet", 2, 3, 3, 0, true, true},
        {"the last row whose label reaches the bottom", 2, 30, 3, 0, false, true}, // y 300
        {"the first row wholly below it", 2, 31, 3, 0, false, false},              // y 309
        {"row 100 000 below the page", 2, 100000, 3, 0, false, false},             // y 900 030
        {"above the top", 1, 20, 3, 0, false, false},                              // y -90
        {"above the top, a symbol that reaches down onto it", 1, 20, 95, 0, false, true},
        {"below the bottom, a line wide enough to reach up", 2, 100, 3, -32768, true, false},
    };
    for (const Case& c : cases) {
        PlovaState st = MarkerState(2, c.markerSize, {});
        st.fd.LegendTextSize = 4; // a pitch and a label cell of 9 mm on this surface
        st.ss.RPS = c.rps;
        st.ss.LTP = c.ltp;
        st.ss.SeriesLabel = "L";
        st.lc[c.rps] = c.count;
        // Neither a curve nor points exist, so every polyline counted below is a sample line and
        // every box a legend symbol.
        st.curve.M = 0;
        st.curve.CurveX.assign(1, 0);
        st.curve.CurveY.assign(1, 0);
        RecordingSurface s(1, 1, 1, 1);
        LinDrw(st, s); // sets the pitch
        PntDrw(st, s);
        EXPECT_EQ(s.All<RecPolyline>().size(), c.line ? 1u : 0u) << c.name;
        const std::size_t entries = c.entry ? 1 : 0;
        EXPECT_EQ(s.All<RecBox>().size(), entries) << c.name;
        EXPECT_EQ(s.All<RecText>().size(), entries) << c.name;
        EXPECT_EQ(s.All<RecFont>().size(), entries) << c.name;
    }
}

} // namespace
} // namespace plova
