// PntDrw: a filled symbol at every data point inside the frame, and the legend symbol and label.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "layout/axis_geometry.h"
#include "layout/number_placement.h"
#include "render/elements.h"

namespace plova {

namespace {

constexpr Rgb kBlack{0, 0, 0};

// The symbol of `kind` centred on (px, py), size s mm; kinds outside 0..3 have none.
void Marker(DrawSurface& d, std::int16_t kind, float s, float px, float py) {
    auto dev = [&](float x, float y) { return DevicePoint{d.ToDeviceX(x), d.ToDeviceY(y)}; };
    switch (kind) {
    case 0: // a circle of the square's area
        d.DrawCircle(px, py, static_cast<float>(s / std::sqrt(d.traits().circlePi)));
        break;
    case 1: { // equilateral, apex up, side 1.2 s, centroid on the point
        const float half = 0.6f * s;
        const float below = static_cast<float>(0.6 * s / std::sqrt(3.0));
        const float above = static_cast<float>(1.2 * s / std::sqrt(3.0));
        const DevicePoint v[3] = {dev(px - half, py + below), dev(px + half, py + below),
                                  dev(px, py - above)};
        d.DrawPolygon(v, 3);
        break;
    }
    case 2:
        d.DrawBox(px - s / 2, py + s / 2, px + s / 2, py - s / 2, kBlack);
        break;
    case 3: { // the square turned by 45 degrees
        const float r = static_cast<float>(s / std::sqrt(2.0));
        const DevicePoint v[4] = {dev(px + r, py), dev(px, py - r), dev(px - r, py),
                                  dev(px, py + r)};
        d.DrawPolygon(v, 4);
        break;
    }
    default:
        break;
    }
}

} // namespace

void PntDrw(PlovaState& st, DrawSurface& s) {
    const FormatData& fd = st.fd;
    const SeriesStyle& ss = st.ss;
    const GraphData& gd = st.gd;
    if (!AxisRangesUsable(fd)) return; // as the line: nothing can be placed

    {
        const SeriesMirror mirror(s);
        s.SetPen(kSolid, 1, kBlack);
        s.SetFill(PaletteColour(ss.PCL)); // white stays white: the outline keeps it visible

        const float left = fd.OriginX, right = fd.OriginX + fd.XAxisLength;
        const float bottom = fd.OriginY, top = fd.OriginY - fd.YAxisLength;
        const std::size_t n = std::min({std::size_t(gd.PointCount < 0 ? 0 : gd.PointCount) + 1,
                                        gd.SeriesX.size(), gd.SeriesY.size()});
        for (std::size_t i = 1; i < n; ++i) {
            const float px = ValueToPageX(fd, gd.SeriesX[i]);
            const float py = ValueToPageY(fd, gd.SeriesY[i]);
            // Edges belong to the frame; a marker there reaches over it. Non-finite values fail
            // here.
            if (left <= px && px <= right && top <= py && py <= bottom)
                Marker(s, ss.MarkerKind, ss.MarkerSize, px, py);
        }
    }

    // The legend symbol and label, on the canvas picture only; nothing of a row off the sheet.
    if (fd.LegendTextSize > 0 && (ss.RPS == 1 || ss.RPS == 2)) {
        const float lx = fd.OriginX + ss.LegendOffsetX + 10;
        const float ly = LegendRowY(fd, ss.RPS, st.lc, st.LegendPitch);
        const TextCell cell = s.CellFor(1.5 * double(fd.LegendTextSize));
        // The symbol reaches less than its size from the row, the label's cell half its height
        // (a whole one leaves room for what a face draws beyond its cell).
        if (!LegendRowOffSheet(ly, std::max(double(std::abs(ss.MarkerSize)), cell.h))) {
            Marker(s, ss.MarkerKind, ss.MarkerSize, lx, ly);
            TextFont font;
            font.face = s.traits().legendLabelInNumberFace ? fd.NumberFace : fd.FixedFace;
            font.w = cell.w;
            font.screenW = 1.5 * double(fd.LegendTextSize);
            font.escapement = 0;
            font.fitSample = ss.SeriesLabel;
            s.SelectTextFont(font);
            s.DrawText(lx + ss.MarkerSize + 1, ly - static_cast<float>(cell.h) / 2, ss.SeriesLabel);
            s.ReleaseTextFont();
        }
    }

    const SeriesMirror mirror(s);
    s.ReleaseFill();
    s.ReleasePen();
}

} // namespace plova
