// FrmDrw: the frame of a slot, its dotted grid, then the numbers and titles of both axes.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "layout/axis_geometry.h"
#include "layout/page.h"
#include "render/elements.h"

namespace plova {

namespace {

constexpr Rgb kBlack{0, 0, 0};
// Nothing outside the page can be seen on any surface; a millimetre of slack keeps lines that
// still round onto the page's first or last device unit.
constexpr double kPageSlackMm = 1.0;

struct GridAxis {
    float divisions, shift;
    bool roundedBound;  // the Y loop runs to the rounded D, the X loop while k <= D
    float origin;       // page coordinate of t = 0
    float signedLength; // +XAxisLength (x grows with t) or -YAxisLength (y shrinks with t)
    double pageEnd;     // page extent along this axis, mm
};

// Draws the grid lines of one axis through line(pos), pos the page coordinate of the line.
// Only the divisions that can fall on the page are visited. When they lie closer than one device
// unit, every device unit between the first and the last line carries a line anyway, so that
// field is drawn one line per unit: the same picture, without a loop over a billion divisions.
template <class ToDevice, class Line>
void GridLines(const GridAxis& a, float dotsPerMm, ToDevice toDevice, Line line) {
    const double o = a.origin, len = a.signedLength;
    if (!std::isfinite(o) || !std::isfinite(len)) return;
    double tLo = 0, tHi = 1;
    const double pageLo = -kPageSlackMm, pageHi = a.pageEnd + kPageSlackMm;
    if (len != 0) {
        double t1 = (pageLo - o) / len, t2 = (pageHi - o) / len;
        if (t1 > t2) std::swap(t1, t2);
        tLo = std::max(tLo, t1);
        tHi = std::min(tHi, t2);
    } else if (o < pageLo || o > pageHi) {
        return;
    }
    if (tLo > tHi) return;

    const DivisionRange r = a.roundedBound ? DivisionsToRounded(a.divisions, a.shift, tLo, tHi)
                                           : DivisionsUpTo(a.divisions, a.shift, tLo, tHi);
    const double n = r.Count();
    auto at = [&](double k) { return DivisionT(k, a.divisions, a.shift); };
    auto pos = [&](float t) { return a.origin + t * a.signedLength; };
    auto inner = [](float t) { return 0 < t && t < 1; };

    const double span = std::abs(len) * (tHi - tLo) * double(dotsPerMm);
    if (n <= span + 2) {
        for (double i = 0; i < n; ++i) {
            const float t = at(r.first + i);
            if (inner(t)) line(pos(t));
        }
        return;
    }
    // Dense. t grows with k, so the first and the last inner line are found by halving; near
    // t = 1 many indices round to the same float, too many to step through.
    struct Split {
        double lastFalse = -1, firstTrue = -1;
    };
    auto bisect = [&](auto pred) { // where pred(t(k)) turns true over the range
        double lo = r.first, hi = r.last;
        if (pred(at(lo))) return Split{-1, lo};
        if (!pred(at(hi))) return Split{hi, -1};
        for (int i = 0; i < 400; ++i) {
            const double mid = std::floor(lo + (hi - lo) / 2);
            if (mid <= lo || mid >= hi) break;
            (pred(at(mid)) ? hi : lo) = mid;
        }
        return Split{lo, hi};
    };
    if (!(dotsPerMm > 0)) return; // no device units to fill
    const double kFirst = bisect([](float t) { return t > 0; }).firstTrue;
    const double kLast = bisect([](float t) { return t >= 1; }).lastFalse;
    if (kFirst < 0 || kLast < kFirst || !inner(at(kFirst)) || !inner(at(kLast))) return;
    std::int32_t c1 = toDevice(pos(at(kFirst))), c2 = toDevice(pos(at(kLast)));
    if (c1 > c2) std::swap(c1, c2);
    for (std::int64_t c = c1; c <= c2; ++c) line(static_cast<float>(double(c) / double(dotsPerMm)));
}

void NumbersAndTitles(PlovaState& st, DrawSurface& s) {
    FormatData& fd = st.fd;
    LayoutEdges& e = st.edges;

    if (fd.XNumberSize > 0) {
        const TextCell c = s.CellFor(2.0 * fd.XNumberSize);
        if (fd.XLG == 0)
            XnbDrw(st, s, c.w, c.h);
        else
            LXnbDrw(st, s, c.w, c.h);
    } else {
        e.CommentTop = fd.OriginY;
        e.XNumbersTop = fd.FrameTop;
    }
    if (fd.XTitleSize > 0) {
        const TextCell c = s.CellFor(2.0 * fd.XTitleSize);
        XlbDrw(st, s, c.w, c.h);
    } else if (e.CommentTop > st.DrawnBottom) {
        st.DrawnBottom = e.CommentTop;
    }

    e.YNumbersRight = fd.OriginX + fd.XAxisLength;
    e.YNumbersLeft = fd.OriginX;
    if (fd.YNumberSize > 0) {
        const TextCell c = s.CellFor(2.0 * fd.YNumberSize, true);
        if (fd.YLG == 0)
            YnbDrw(st, s, c.w, c.h);
        else if (fd.YLP == 1)
            LYnbDrw1(st, s, c.w, c.h);
        else if (fd.YLP == 2)
            LYnbDrw2(st, s, c.w, c.h);
        // A logarithmic axis with its numbers switched off (YLP 0) has none.
    }
    if (fd.YTitleSize > 0) {
        const TextCell c = s.CellFor(2.0 * fd.YTitleSize, true);
        YlbDrw(st, s, c.w, c.h);
    }
}

} // namespace

void FrmDrw(PlovaState& st, DrawSurface& s) {
    const FormatData& fd = st.fd;

    // A black pen draws the frame as black as any special drawing mode would.
    s.SetPen(kSolid, s.traits().framePenWidth, kBlack);
    s.DrawFrame(fd.FrameLeft, fd.FrameTop, fd.XAxisLength, fd.YAxisLength);
    s.ReleasePen();

    if (fd.OriginY > st.DrawnBottom) st.DrawnBottom = fd.OriginY;
    st.edges.CommentTop = fd.OriginY;

    s.SetPen(kDot, 1, kBlack);
    const float top = fd.OriginY - fd.YAxisLength;
    const float right = fd.OriginX + fd.XAxisLength;
    if (fd.XDV > 0) {
        const GridAxis x{fd.XDV, fd.XDS, false, fd.OriginX, fd.XAxisLength, kPageWidthMm};
        GridLines(
            x, s.DotsPerMmX(), [&](float v) { return s.ToDeviceX(v); },
            [&](float px) { s.DrawLine(px, fd.OriginY, px, top); });
    }
    if (fd.YDV > 0) {
        const GridAxis y{fd.YDV, fd.YDS, true, fd.OriginY, -fd.YAxisLength, kPageHeightMm};
        GridLines(
            y, s.DotsPerMmY(), [&](float v) { return s.ToDeviceY(v); },
            [&](float py) { s.DrawLine(fd.OriginX, py, right, py); });
    }
    s.ReleasePen();

    NumbersAndTitles(st, s);
}

} // namespace plova
