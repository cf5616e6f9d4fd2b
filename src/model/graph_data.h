#pragma once
// One series block of the numeric data file: the point count, then x and y of each point.

#include <cstdint>
#include <vector>

#include "model/format_data.h"

namespace plova {

// Points are at indices 1..N; indices 0 and N+1 stay 0 (the arrays have N+2 elements).
struct GraphData {
    std::int32_t PointCount = 0;
    std::vector<float> SeriesX, SeriesY;
};

inline constexpr std::int32_t kMaxPointCount = 32767;

// A series block is read in two steps, so that the driver knows when the first point begins
// (from there on every failure of the slot is the one read error).
//
// The point count. A count below 1 or above kMaxPointCount ends the slot: its message in
// reporting mode, none in silent mode, then DataError(Checked). Throws DataError when the item
// cannot be read.
void ReadPointCount(ItemReader& in, const ReadContext& ctx, GraphData& gd);

// The points. On logarithmic axes values are stored as base-10 logarithms; a value of 0 or less
// there ends the slot as a bad count does. Sets ss.IPL to 0 on equal neighbouring x values (with
// its message in reporting mode). Throws DataError on end of file inside the block or a value
// that does not fit its type.
void ReadPoints(ItemReader& in, const ReadContext& ctx, const FormatData& fd, SeriesStyle& ss,
                GraphData& gd);

} // namespace plova
