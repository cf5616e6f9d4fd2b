#pragma once
// The format data file: its fixed part (lines 1 to 16) into FormatData, and one series line at a
// time into SeriesStyle, with every check and replacement in its order.

#include <array>
#include <cstdint>
#include <string>

#include "model/messages.h"

namespace plova {

class ItemReader;

struct FormatData {
    // line 4
    float XAxisLength = 0, XMN = 0, XMX = 0;
    std::int16_t XLG = 0;
    float FrameLeftOffset = 0, LegendTextSize = 0, CommentTextSize = 0;
    std::int16_t FNT = 0;
    // line 6
    float YAxisLength = 0, YMN = 0, YMX = 0;
    std::int16_t YLG = 0;
    float FrameTopOffset = 0;
    // line 9
    float XNumberSize = 0;
    std::int16_t XND = 0;
    float XDV = 0, XDS = 0;
    // line 11
    float YNumberSize = 0;
    std::int16_t YND = 0;
    float YDV = 0, YDS = 0;
    // line 14
    float XTitleSize = 0;
    std::int16_t XLP = 0;
    std::string XTitle;
    // line 16
    float YTitleSize = 0;
    std::int16_t YLP = 0;
    std::string YTitle;
    // derived
    float FrameLeft = 0, FrameTop = 0, OriginX = 0, OriginY = 0;
    std::string NumberFace,
        FixedFace; // "ＭＳ Ｐ明朝"/"ＭＳ 明朝" or "ＭＳ Ｐゴシック"/"ＭＳ ゴシック"
};

struct SeriesStyle {
    std::int16_t MarkerKind = 0;
    float MarkerSize = 0;
    std::int16_t PCL = 0, LTP = 0, IPL = 0, RPS = 0;
    float LegendOffsetX = 0;
    std::string SeriesLabel;
};

// Series counted per legend placement; index 1 and 2 are used, 0 is never counted.
struct LegendCount {
    std::array<std::int32_t, 3> n{0, 0, 0};
    std::int32_t& operator[](int rps) { return n[static_cast<std::size_t>(rps)]; }
    std::int32_t operator[](int rps) const { return n[static_cast<std::size_t>(rps)]; }
};

// Reads lines 1..16 with their checks, replacements and derived values. A check that ends the
// slot (reporting mode only) says its message and throws DataError(Checked). Throws DataError
// when the file ends early or a number does not fit its type (fields read so far keep their new
// values, the rest the previous slot's).
void ReadFixedPart(ItemReader& in, const ReadContext& ctx, float slotLeft, float rowTop,
                   FormatData& fd);

// Reads one series line with its replacements and counts it in LegendCount.
void ReadSeriesLine(ItemReader& in, const ReadContext& ctx, SeriesStyle& ss, LegendCount& lc);

} // namespace plova
