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

// Reads one block. On logarithmic axes values are stored as base-10 logarithms. Sets ss.IPL to 0
// on equal neighbouring x values (with its message in reporting mode).
// EndSlot: a count below 1 or above kMaxPointCount, or a value of 0 or less on a logarithmic axis;
// in reporting mode after its message, in silent mode without one (the slot's drawing stops).
// `trapArmed` is set just before the first point's values are read: from there on the driver
// reports every failure as the one read error. Throws DataError on end of file inside the block
// or a value that does not fit its type.
ReadOutcome ReadSeriesBlock(ItemReader& in, const ReadContext& ctx, const FormatData& fd,
                            SeriesStyle& ss, GraphData& gd, bool& trapArmed);

} // namespace plova
