#pragma once
// Where the numbers of a linear axis and the legend rows stand, as pure computations on the
// format records: the element routines draw from what these return. Text widths come from the
// surface that draws them, through `measure` (mm for a text in the selected font).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/format_data.h"

namespace plova {

using MeasureMm = std::function<float(std::string_view text)>;

// A text placed by the top-left corner of its cell (page mm), with its measured width. A text
// whose cell lies wholly off the sheet is neither measured (width 0) nor drawn.
struct PlacedText {
    float x = 0, y = 0, width = 0;
    std::string text;
    bool onSheet = true;
};

// Whether a text cell from `top` down `height` mm lies wholly above or below the sheet, with a
// quarter of its height to spare for what a face draws beyond its cell.
bool TextCellOffSheet(float top, double height);

// The numbers of a linear X axis, one at every division on or inside the frame: centred on the
// division, their cells h / 3 below the frame (XLP 1) or 4 h / 3 above it (XLP 2); none for 0.
std::vector<PlacedText> LinearXNumbers(const FormatData& fd, double h, const MeasureMm& measure);
// The numbers of a linear Y axis, cells centred on the division: right-aligned half a zero's
// width left of the frame (YLP 1), or starting half a zero's width right of it (YLP 2).
std::vector<PlacedText> LinearYNumbers(const FormatData& fd, double h, const MeasureMm& measure);

// Height of one legend entry (mm) for a legend text size in screen pixels; float steps, as the
// legend sample and the legend label must agree to the last bit.
float LegendPitchMm(float legendTextSize, float fontScale, float dotsPerMmY);
// The y of the legend row of the series counted last for placement rps (1: rows up from the
// frame's bottom, 2: rows down from its top).
float LegendRowY(const FormatData& fd, std::int16_t rps, const LegendCount& lc, float pitch);
// Whether what a legend row draws, reaching `reach` mm above and below its y, lies wholly off the
// sheet (above its top or below its bottom): 100 000 series lines put their rows far below it.
bool LegendRowOffSheet(float y, double reach);

} // namespace plova
