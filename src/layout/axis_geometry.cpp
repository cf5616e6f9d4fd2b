/*
 * Finds which division indices of an axis can fall in a visible stretch, and maps data values to
 * page coordinates. The two range functions differ in how they take the top index from a
 * fractional count, then share Window; they sort out NaN and infinite input before calling it.
 */
#include "layout/axis_geometry.h"

#include "layout/number_format.h"

#include <algorithm>
#include <cmath>

namespace plova {

namespace {

// k from 0 to kMax, kept to the indices whose fraction can reach [tLo, tHi].
DivisionRange Window(double kMax, double d, double s, double tLo, double tHi) {
    DivisionRange r{0, kMax};
    if (tLo > tHi) return DivisionRange{};
    if (d > 0) {
        // Solves t = (k + s) / d for k and widens by one index each way against rounding. With d =
        // 10, s = 0 and t from 0.25 to 0.5 this keeps 2 to 6.
        r.first = std::max(0.0, std::ceil(tLo * d - s) - 1);
        r.last = std::min(kMax, std::floor(tHi * d - s) + 1);
    }
    return r;
}

bool Unusable(float divisions, float shift) {
    return std::isnan(divisions) || std::isnan(shift) || std::isinf(shift);
}

} // namespace

float DivisionT(double k, float divisions, float shift) {
    // The grid and the numbers must put a division at the same t: the same float arithmetic.
    return DivisionFraction(static_cast<float>(k), shift, divisions);
}

DivisionRange DivisionsUpTo(float divisions, float shift, double tLo, double tHi) {
    if (Unusable(divisions, shift) || divisions < 0) return DivisionRange{};
    if (std::isinf(divisions)) return DivisionRange{0, 0};
    return Window(std::floor(double(divisions)), divisions, shift, tLo, tHi);
}

DivisionRange DivisionsToRounded(float divisions, float shift, double tLo, double tHi) {
    if (Unusable(divisions, shift)) return DivisionRange{};
    if (std::isinf(divisions)) return divisions > 0 ? DivisionRange{0, 0} : DivisionRange{};
    // So 2.5 gives 2 and 3.5 gives 4, where DivisionsUpTo would give 2 and 3.
    const double kMax = std::nearbyint(double(divisions)); // halves to the even neighbour
    if (kMax < 0) return DivisionRange{};
    return Window(kMax, divisions, shift, tLo, tHi);
}

// XMN lands on OriginX; equal limits would divide by zero, which AxisRangesUsable rules out.
float ValueToPageX(const FormatData& fd, float v) {
    return static_cast<float>(double(fd.OriginX) + double(fd.XAxisLength) * (double(v) - fd.XMN) /
                                                       (double(fd.XMX) - fd.XMN));
}

// The length is subtracted, so larger values get smaller page coordinates.
float ValueToPageY(const FormatData& fd, float v) {
    return static_cast<float>(double(fd.OriginY) - double(fd.YAxisLength) * (double(v) - fd.YMN) /
                                                       (double(fd.YMX) - fd.YMN));
}

bool AxisRangesUsable(const FormatData& fd) {
    for (float v :
         {fd.XMN, fd.XMX, fd.YMN, fd.YMX, fd.XAxisLength, fd.YAxisLength, fd.OriginX, fd.OriginY})
        if (!std::isfinite(v)) return false;
    return fd.XMN != fd.XMX && fd.YMN != fd.YMX;
}

} // namespace plova
