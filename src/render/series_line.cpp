// LinDrw: the curve of one series, cut at the frame, and its legend line sample.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "layout/axis_geometry.h"
#include "layout/number_placement.h"
#include "model/errors.h"
#include "render/elements.h"

namespace plova {

namespace {

struct Pen {
    std::int16_t style;
    std::int32_t width;
};

Pen SeriesPen(std::int16_t ltp, const SurfaceTraits& traits) {
    if (ltp < 0) return {kSolid, traits.negativeLtpWidthFactor * std::abs(std::int32_t{ltp})};
    if (ltp > kNullPen) return {kSolid, 1}; // the reader replaces these; stay harmless anyway
    return {ltp, 1};
}

struct Pt {
    float x, y;
};

struct Frame {
    float xL, xR, yB, yT;
    bool Outside(Pt p) const { return p.x < xL || p.x > xR || p.y > yB || p.y < yT; }
    bool Inside(Pt p) const { return xL <= p.x && p.x <= xR && yT <= p.y && p.y <= yB; }
};

// Where the segment p -> c meets the frame, in the order left, bottom, right, top. A segment
// through a corner meets two edges at the same point; both are listed.
int Crossings(const Frame& f, Pt p, Pt c, Pt out[4]) {
    float yLeft, yRight, xBottom, xTop;
    if (c.x != p.x) {
        const float sl = (c.y - p.y) / (c.x - p.x);
        yLeft = c.y + sl * (f.xL - c.x);
        yRight = c.y + sl * (f.xR - c.x);
    } else {
        yLeft = yRight = (p.y + c.y) / 2;
    }
    if (c.y != p.y) {
        const float it = (c.x - p.x) / (c.y - p.y);
        xBottom = c.x + it * (f.yB - c.y);
        xTop = c.x + it * (f.yT - c.y);
    } else {
        xBottom = xTop = (p.x + c.x) / 2;
    }
    // a and b on opposite sides of (or on) e; the sign of a product, never overflowing.
    auto across = [](float a, float b, float e) { return (double(a) - e) * (double(b) - e) <= 0; };
    int n = 0;
    if (across(c.x, p.x, f.xL) && across(c.y, p.y, yLeft) && across(f.yT, f.yB, yLeft))
        out[n++] = {f.xL, yLeft};
    if (across(c.y, p.y, f.yB) && across(c.x, p.x, xBottom) && across(f.xL, f.xR, xBottom))
        out[n++] = {xBottom, f.yB};
    if (across(c.x, p.x, f.xR) && across(c.y, p.y, yRight) && across(f.yT, f.yB, yRight))
        out[n++] = {f.xR, yRight};
    if (across(c.y, p.y, f.yT) && across(c.x, p.x, xTop) && across(f.xL, f.xR, xTop))
        out[n++] = {xTop, f.yT};
    return n;
}

// The curve's points cut at the frame, as polylines: one piece at a time, in the pass's point
// buffer. A piece ends when a crossing brings it to two points or more; the next piece goes on
// from the point it ended at, which stays the previous point.
//
// In a curve of more than kDenseCurve points (a spline through tens of thousands of points
// reaches 16 million), a point inside the frame on the device point before it adds nothing to
// the line and is left out, unless the piece would keep a single point: the outputs then hold
// the device points the curve passes, not every computed one. Shorter curves keep every point,
// so the drawings of ordinary pages stay as they were, record for record.
constexpr std::int32_t kDenseCurve = 1 << 16;

template <class Map> void DrawCut(DrawSurface& s, const Frame& f, std::int32_t m, Map map) {
    const bool dense = m > kDenseCurve;
    std::vector<DevicePoint>& poly = s.PointBuffer(std::size_t(m) + 2);
    auto dev = [&](Pt p) { return DevicePoint{s.ToDeviceX(p.x), s.ToDeviceY(p.y)}; };
    Pt prev{}, cur{};
    std::int32_t k = 0;
    bool leftOut = false; // a point of this piece was left out as the one before it
    auto draw = [&] {
        if (k == 1 && leftOut) poly[std::size_t(k++)] = poly[0];
        s.DrawPolyline(poly.data(), k);
        k = 0;
        leftOut = false;
    };
    for (std::int32_t j = 1; j <= m; ++j) {
        prev = cur;
        cur = map(j);
        bool cut = false;
        if (j >= 2 && (f.Outside(cur) || f.Outside(prev))) {
            Pt cross[4];
            const int n = Crossings(f, prev, cur, cross);
            for (int i = 0; i < n && !cut; ++i) {
                poly[std::size_t(k++)] = dev(cross[i]);
                cut = k >= 2;
            }
        }
        if (cut) {
            draw();
            continue;
        }
        if (f.Inside(cur)) {
            const DevicePoint d = dev(cur);
            if (dense && k > 0 && poly[std::size_t(k - 1)] == d)
                leftOut = true;
            else
                poly[std::size_t(k++)] = d;
        }
    }
    draw(); // fewer than 2 points draw nothing
}

} // namespace

void LinDrw(PlovaState& st, DrawSurface& s) {
    const FormatData& fd = st.fd;
    const SeriesStyle& ss = st.ss;
    const CurveData& cv = st.curve;
    // An empty range cannot be mapped: the series is left out (only a file changed after the
    // screen drawing gets here with one).
    if (!AxisRangesUsable(fd)) return;

    const std::int32_t m = cv.M;
    if (m < 0 || cv.CurveX.size() <= std::size_t(m) || cv.CurveY.size() <= std::size_t(m))
        throw DataError(DataError::Kind::Computation, "curve arrays shorter than the curve");
    auto map = [&](std::int32_t j) {
        return Pt{ValueToPageX(fd, cv.CurveX[std::size_t(j)]),
                  ValueToPageY(fd, cv.CurveY[std::size_t(j)])};
    };
    // A point mapped beyond the float range is an arithmetic failure of the drawing; it is
    // refused before anything is drawn, so no pen is left behind.
    for (std::int32_t j = 1; j <= m; ++j) {
        const Pt p = map(j);
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            throw DataError(DataError::Kind::Computation, "curve point outside the float range");
    }

    const Frame f{fd.OriginX, fd.OriginX + fd.XAxisLength, fd.OriginY, fd.OriginY - fd.YAxisLength};
    const Pen pen = SeriesPen(ss.LTP, s.traits());
    const Rgb colour = ss.PCL == 15 ? PaletteColour(0) : PaletteColour(ss.PCL);
    {
        const SeriesMirror mirror(s);
        s.SetPen(pen.style, pen.width, colour);
        DrawCut(s, f, m, map);
    }

    // The legend sample, on the canvas picture only.
    if (fd.LegendTextSize > 0 && (ss.RPS == 1 || ss.RPS == 2)) {
        st.LegendPitch = LegendPitchMm(fd.LegendTextSize, s.FontScale(), s.DotsPerMmY());
        const float y = LegendRowY(fd, ss.RPS, st.lc, st.LegendPitch);
        const float x0 = fd.OriginX + ss.LegendOffsetX;
        const DevicePoint sample[2] = {{s.ToDeviceX(x0), s.ToDeviceY(y)},
                                       {s.ToDeviceX(x0 + 10), s.ToDeviceY(y)}};
        // Half the pen's width on each side of the row.
        const double reach = double(pen.width) / (2.0 * double(s.DotsPerMmY()));
        if (!LegendRowOffSheet(y, reach)) s.DrawPolyline(sample, 2);
    }

    // Back to black on both pictures, so what follows draws black.
    const SeriesMirror mirror(s);
    s.ReleasePen();
}

} // namespace plova
