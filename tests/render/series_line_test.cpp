// The series line: its pen, the cutting at the frame, the legend sample and the pen afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/errors.h"
#include "render/elements.h"
#include "render/recording_surface.h"

namespace plova {
namespace {

struct Mm {
    float x, y;
};

// Frame 100 x 60 mm with its bottom-left corner at (10, 90); axis units are mm from that
// corner, so a data point (x, y) lies at page (10 + x, 90 - y). Edges: x 10..110, y 30..90.
PlovaState LineState(const std::vector<Mm>& curve) {
    PlovaState st;
    FormatData& fd = st.fd;
    fd.OriginX = fd.FrameLeft = 10;
    fd.OriginY = 90;
    fd.FrameTop = 30;
    fd.XAxisLength = 100, fd.YAxisLength = 60;
    fd.XMN = 0, fd.XMX = 100, fd.YMN = 0, fd.YMX = 60;
    st.curve.M = static_cast<std::int32_t>(curve.size());
    st.curve.CurveX.assign(1, 0);
    st.curve.CurveY.assign(1, 0);
    for (const Mm& p : curve) {
        st.curve.CurveX.push_back(p.x);
        st.curve.CurveY.push_back(p.y);
    }
    return st;
}

// Page mm -> device points as the surface converts them.
std::vector<DevicePoint> Dev(const RecordingSurface& s, const std::vector<Mm>& page) {
    std::vector<DevicePoint> out;
    for (const Mm& p : page) out.push_back({s.ToDeviceX(p.x), s.ToDeviceY(p.y)});
    return out;
}

struct ClipCase {
    const char* name;
    std::vector<Mm> curve;               // axis units
    std::vector<std::vector<Mm>> pieces; // page mm
};

class Clip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(Clip, PiecesInsideTheFrame) {
    const ClipCase& c = GetParam();
    PlovaState st = LineState(c.curve);
    RecordingSurface s(100, 100); // fine enough that a wrong crossing shows
    LinDrw(st, s);

    const auto lines = s.All<RecPolyline>(); // no legend: LegendTextSize 0
    ASSERT_EQ(lines.size(), c.pieces.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].pts, Dev(s, c.pieces[i])) << "piece " << i;
}

INSTANTIATE_TEST_SUITE_P(
    LinDrw, Clip,
    ::testing::Values(
        ClipCase{"AllInside", {{10, 10}, {50, 30}, {90, 20}}, {{{20, 80}, {60, 60}, {100, 70}}}},
        // Out over the top and back: cut at the exit, resumed at the entry crossing.
        ClipCase{"LeavesAndComesBack",
                 {{20, 20}, {50, 70}, {80, 20}},
                 {{{30, 70}, {54, 30}}, {{66, 30}, {90, 70}}}},
        // Both ends outside, travelling right to left: the left crossing comes first.
        ClipCase{"ThroughFromRightToLeft",
                 {{110, 50}, {-10, 10}},
                 {{{10, 76.666664f}, {110, 43.333332f}}}},
        // A point on the right edge is inside; leaving from it repeats it as the crossing.
        ClipCase{"OnTheEdge",
                 {{50, 30}, {100, 30}, {120, 30}, {90, 30}},
                 {{{60, 60}, {110, 60}, {110, 60}}, {{110, 60}, {100, 60}}}},
        // A vertical segment on the left edge meets it at the middle of its y values.
        ClipCase{"VerticalOnTheLeftEdge", {{0, 30}, {0, 70}}, {{{10, 60}, {10, 40}}}},
        // Through the bottom-left corner: two equal crossings end the piece, the inside end
        // (15, 85) is not added, and the next piece starts at the following point.
        ClipCase{"ThroughACorner",
                 {{-5, -5}, {5, 5}, {50, 20}, {80, 40}},
                 {{{10, 90}, {10, 90}}, {{60, 70}, {90, 50}}}},
        ClipCase{"OnePoint", {{50, 30}}, {}},
        ClipCase{"AllOutside", {{-20, 10}, {-10, 70}, {120, 80}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LinDrw, PenStylesWidthsAndColours) {
    struct Case {
        std::int16_t ltp, pcl;
        bool metafile;
        std::int16_t style;
        std::int32_t width;
        Rgb colour;
    };
    const Case cases[] = {
        {0, 4, false, kSolid, 1, {128, 0, 0}},    {1, 0, false, kDash, 1, {0, 0, 0}},
        {2, 9, false, kDot, 1, {0, 0, 255}},      {3, 0, false, kDashDot, 1, {0, 0, 0}},
        {4, 0, false, kDashDotDot, 1, {0, 0, 0}}, {5, 2, false, kNullPen, 1, {0, 128, 0}},
        {0, 15, false, kSolid, 1, {0, 0, 0}}, // white draws black
        {-3, 0, false, kSolid, 3, {0, 0, 0}},     {-3, 0, true, kSolid, 15, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        PlovaState st = LineState({{10, 10}, {20, 20}});
        st.ss.LTP = c.ltp;
        st.ss.PCL = c.pcl;
        RecordingSurface screen;
        RecordingSurface meta(56.69291f, 56.69291f, 15, 15, kMetafileTraits);
        RecordingSurface& s = c.metafile ? meta : screen;
        LinDrw(st, s);
        const auto pens = s.All<RecPen>();
        ASSERT_EQ(pens.size(), 1u);
        EXPECT_EQ(pens[0].style, c.style) << c.ltp;
        EXPECT_EQ(pens[0].width, c.width) << c.ltp;
        EXPECT_EQ(pens[0].colour, c.colour) << c.pcl;
    }
}

TEST(LinDrw, CurveMirroredLegendSampleNotPenReleasedOnBoth) {
    PlovaState st = LineState({{10, 10}, {20, 20}});
    st.fd.LegendTextSize = 10;
    st.ss.RPS = 1;
    st.lc[1] = 1;
    RecordingSurface s;
    LinDrw(st, s);

    std::vector<std::string> seq;
    for (const RecOp& op : s.ops) {
        if (const auto* m = std::get_if<RecMirror>(&op))
            seq.push_back(m->on ? "mirror on" : "mirror off");
        else if (std::holds_alternative<RecPen>(op))
            seq.push_back("pen");
        else if (std::holds_alternative<RecPolyline>(op))
            seq.push_back("polyline");
        else if (std::holds_alternative<RecReleasePen>(op))
            seq.push_back("release pen");
        else
            seq.push_back("other");
    }
    const std::vector<std::string> expected{"mirror on", "pen",       "polyline",    "mirror off",
                                            "polyline",  "mirror on", "release pen", "mirror off"};
    EXPECT_EQ(seq, expected);
}

TEST(LinDrw, LegendSamplesStackFromTheEdges) {
    struct Case {
        std::int16_t rps;
        std::int32_t count;
        float y; // page mm of the sample
    };
    // 5 dots per mm and size 10: cell 15 units high, pitch 1.5 * 15 / 5 = 4.5 mm
    for (const Case& c :
         {Case{1, 1, 85.5f}, Case{1, 3, 76.5f}, Case{2, 1, 34.5f}, Case{2, 2, 39}}) {
        PlovaState st = LineState({{10, 10}, {20, 20}});
        st.fd.LegendTextSize = 10;
        st.ss.RPS = c.rps;
        st.ss.LegendOffsetX = 7;
        st.lc[c.rps] = c.count;
        RecordingSurface s(5, 5);
        LinDrw(st, s);
        EXPECT_FLOAT_EQ(st.LegendPitch, 4.5f);
        const auto lines = s.All<RecPolyline>();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1].pts, Dev(s, {{17, c.y}, {27, c.y}})) << c.rps << " " << c.count;
    }
}

TEST(LinDrw, NoLegendSampleWithoutSizeOrPlacement) {
    for (auto [size, rps] : {std::pair{0.0f, std::int16_t{1}}, std::pair{10.0f, std::int16_t{0}}}) {
        PlovaState st = LineState({{10, 10}, {20, 20}});
        st.fd.LegendTextSize = size;
        st.ss.RPS = rps;
        st.LegendPitch = 7.25f;
        RecordingSurface s;
        LinDrw(st, s);
        EXPECT_EQ(s.All<RecPolyline>().size(), 1u);
        EXPECT_EQ(st.LegendPitch, 7.25f); // the previous series' pitch stays
    }
}

TEST(LinDrw, OnePointStillGetsItsLegendSample) {
    PlovaState st = LineState({{50, 30}});
    st.fd.LegendTextSize = 10;
    st.ss.RPS = 2;
    st.lc[2] = 1;
    RecordingSurface s;
    LinDrw(st, s);
    const auto lines = s.All<RecPolyline>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].pts.size(), 2u);
}

TEST(LinDrw, EmptyAxisRangeSkipsTheSeries) {
    for (int axis = 0; axis < 2; ++axis) {
        PlovaState st = LineState({{10, 10}, {20, 20}});
        st.fd.LegendTextSize = 10;
        st.ss.RPS = 1;
        st.lc[1] = 1;
        (axis == 0 ? st.fd.XMX : st.fd.YMX) = axis == 0 ? st.fd.XMN : st.fd.YMN;
        RecordingSurface s;
        LinDrw(st, s);
        EXPECT_TRUE(s.ops.empty()) << axis;
    }
}

TEST(LinDrw, PointBeyondTheFloatRangeIsAComputationFailureBeforeAnyDrawing) {
    PlovaState st = LineState({{10, 10}, {1e30f, 20}, {20, 20}});
    st.fd.XMX = 1e-10f; // 1e30 maps 1e42 mm away
    RecordingSurface s;
    try {
        LinDrw(st, s);
        ADD_FAILURE() << "no failure";
    } catch (const DataError& e) {
        EXPECT_EQ(e.kind(), DataError::Kind::Computation);
    }
    EXPECT_TRUE(s.ops.empty());
}

TEST(LinDrw, LongCurveInsideIsOnePolylineOfAllPoints) {
    std::vector<Mm> curve;
    for (int i = 0; i < 5000; ++i) curve.push_back({i / 50.0f, 30 + 20 * std::sin(i / 300.0f)});
    PlovaState st = LineState(curve);
    RecordingSurface s;
    LinDrw(st, s);
    const auto lines = s.All<RecPolyline>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].pts.size(), 5000u);
}

// A curve of more than 65 536 points holds as many points as the device points it passes: the
// same polylines as before with each run of equal device points made one, so the same picture.
// Pieces cut at the frame stay as they were, and a piece on one device point keeps two.
TEST(LinDrw, DenseCurveKeepsOnePointPerDevicePointItPasses) {
    struct Case {
        const char* name;
        std::vector<Mm> (*curve)();
    };
    const Case cases[] = {
        {"a sine of 200 000 points",
         [] {
             std::vector<Mm> c;
             for (int i = 0; i < 200000; ++i)
                 c.push_back({i / 2000.0f, 30 + 20 * std::sin(i / 12000.0f)});
             return c;
         }},
        {"in and out of the frame",
         [] {
             std::vector<Mm> c;
             for (int i = 0; i < 100000; ++i)
                 c.push_back({i / 1000.0f, (i / 5000) % 2 ? 70.0f : 50.0f});
             return c;
         }},
        {"all on one point",
         [] {
             return std::vector<Mm>(70000, Mm{50, 30});
         }},
    };
    for (const Case& c : cases) {
        const std::vector<Mm> curve = c.curve();
        PlovaState st = LineState(curve);
        RecordingSurface s(1, 1, 1, 1); // one device point a mm
        LinDrw(st, s);
        const auto lines = s.All<RecPolyline>();

        // Every device point the curve passes inside the frame is drawn, in order, and no more
        // points than the frame has around it.
        std::size_t total = 0;
        for (const RecPolyline& l : lines) {
            ASSERT_GE(l.pts.size(), 2u) << c.name;
            total += l.pts.size();
        }
        EXPECT_LT(total, 2000u) << c.name; // frame 100 x 60 device points
        std::vector<DevicePoint> expected, got;
        for (const Mm& p : curve) {
            const Mm page{10 + p.x, 90 - p.y};
            if (page.x < 10 || page.x > 110 || page.y < 30 || page.y > 90) continue;
            const DevicePoint d{s.ToDeviceX(page.x), s.ToDeviceY(page.y)};
            if (expected.empty() || !(expected.back() == d)) expected.push_back(d);
        }
        for (const RecPolyline& l : lines)
            for (const DevicePoint& d : l.pts)
                if (got.empty() || !(got.back() == d)) got.push_back(d);
        // The crossings add frame points; the inside points are the expected ones in order.
        std::size_t k = 0;
        for (const DevicePoint& d : got)
            if (k < expected.size() && d == expected[k]) ++k;
        EXPECT_EQ(k, expected.size()) << c.name;
    }
}

} // namespace
} // namespace plova
