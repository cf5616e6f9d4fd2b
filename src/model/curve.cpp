// Placeholder until the curves land.
#include "model/curve.h"
namespace plova {
std::int64_t CurvePointCount(std::int32_t n, std::int16_t ipl) {
    const std::int64_t m = ipl < 0 ? -std::int64_t{ipl} : ipl;
    return (m + 1) * (std::int64_t{n} - 1) + 1;
}
void SplineCurve(const GraphData&, std::int16_t, CurveData&) {}
void ChebyshevCurve(const GraphData&, std::int16_t, CurveData&) {}
} // namespace plova
