#pragma once
// The curve through a series: the points themselves (IPL = 0), a cubic spline (IPL > 0) or a
// Chebyshev approximation of degree |IPL| (IPL < 0). All stored values are 32-bit floats.

#include <cstdint>
#include <vector>

#include "model/graph_data.h"

namespace plova {

// The curve occupies indices 1..M (index 0 unused), M = (|IPL| + 1) * (N - 1) + 1.
struct CurveData {
    std::int32_t M = 0;
    std::vector<float> CurveX, CurveY;
};

// Largest curve the program draws; a longer one is refused as too large (DataError::TooLarge).
inline constexpr std::int64_t kMaxCurvePoints = std::int64_t{1} << 24;

// Number of curve points for N points and IPL, or -1 when the arrays cannot be made.
std::int64_t CurvePointCount(std::int32_t n, std::int16_t ipl);

// IPL >= 0. Throws DataError(Computation) on a zero divisor or a non-finite value.
void SplineCurve(const GraphData& gd, std::int16_t ipl, CurveData& out);
// IPL < 0. Throws DataError(Computation) for N < |IPL| + 3, x_1 = x_N, or non-finite values.
void ChebyshevCurve(const GraphData& gd, std::int16_t ipl, CurveData& out);

} // namespace plova
