/*
 * Computes page positions in mm for axis numbers and legend rows, without drawing. The axis
 * functions let ForEachNumberedDivision choose the divisions and hand over t, the fraction along
 * the axis, then format and place one text for each. A text off the sheet skips measuring but
 * keeps its entry, marked by onSheet.
 */
#include "layout/number_placement.h"

#include "layout/number_format.h"
#include "layout/page.h"

namespace plova {

std::vector<PlacedText> LinearXNumbers(const FormatData& fd, double h, const MeasureMm& measure) {
    std::vector<PlacedText> out;
    if (fd.XLP != 1 && fd.XLP != 2) return out;
    const float y = fd.XLP == 1 ? static_cast<float>(fd.OriginY + h / 3)
                                : static_cast<float>(fd.FrameTop - 4 * h / 3);
    // All X numbers share one y, so a single test serves the whole axis.
    const bool onSheet = !TextCellOffSheet(y, h);
    ForEachNumberedDivision(fd.XDV, fd.XDS, [&](float k, float t) {
        PlacedText p;
        p.text = FormatNumber(DivisionValue(fd.XMN, fd.XMX, k, fd.XDS, fd.XDV), fd.XND);
        p.onSheet = onSheet;
        if (onSheet) p.width = measure(p.text);
        p.x = fd.OriginX + t * fd.XAxisLength - p.width / 2;
        p.y = y;
        out.push_back(std::move(p));
    });
    return out;
}

std::vector<PlacedText> LinearYNumbers(const FormatData& fd, double h, const MeasureMm& measure) {
    std::vector<PlacedText> out;
    if (fd.YLP != 1 && fd.YLP != 2) return out;
    ForEachNumberedDivision(fd.YDV, fd.YDS, [&](float k, float t) {
        PlacedText p;
        p.text = FormatNumber(DivisionValue(fd.YMN, fd.YMX, k, fd.YDS, fd.YDV), fd.YND);
        // Page y grows downwards, so a larger t gives a smaller y.
        p.y = static_cast<float>(fd.OriginY - t * fd.YAxisLength - h / 2);
        p.onSheet = !TextCellOffSheet(p.y, h);
        // Returning ends this division only; x and width stay 0.
        if (!p.onSheet) {
            out.push_back(std::move(p));
            return;
        }
        p.width = measure(p.text);
        const float zero = measure("0");
        p.x =
            fd.YLP == 1 ? fd.OriginX - p.width - zero / 2 : fd.OriginX + fd.XAxisLength + zero / 2;
        out.push_back(std::move(p));
    });
    return out;
}

float LegendPitchMm(float legendTextSize, float fontScale, float dotsPerMmY) {
    const float h = 1.5f * legendTextSize * fontScale;
    // Size 8 at scale 1 and 4 dots per mm gives h = 12 and a pitch of 4.5 mm.
    return static_cast<float>(1.5 * double(h) / double(dotsPerMmY));
}

float LegendRowY(const FormatData& fd, std::int16_t rps, const LegendCount& lc, float pitch) {
    return rps == 1 ? fd.OriginY - pitch * float(lc[1])
                    : fd.OriginY - fd.YAxisLength + pitch * float(lc[2]);
}

bool LegendRowOffSheet(float y, double reach) {
    return double(y) + reach < 0 || double(y) - reach > kPageHeightMm;
}

bool TextCellOffSheet(float top, double height) {
    // With height 4, a top of -5 still counts as on the sheet: -5 + 5 is not below 0.
    return double(top) + 1.25 * height < 0 || double(top) - 0.25 * height > kPageHeightMm;
}

} // namespace plova
