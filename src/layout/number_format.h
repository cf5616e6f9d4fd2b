#pragma once
// The numbers of an axis: which divisions get a number, the value of a division, and how a value
// is written with 0 to 6 decimals. Pure functions, shared by the linear and the logarithmic
// number routines (on a log axis the value is the exponent).

#include <cmath>
#include <cstdint>
#include <string>

namespace plova {

// Writes v rounded to `decimals` (0..6, clamped) places: at least one digit before the point,
// exactly `decimals` after it, a leading "-" for a negative value, every integer digit written.
// A value exactly halfway between two written values (judged on the float's exact decimal
// expansion: 0.125f is halfway at 2 decimals, 0.1f is not) rounds away from zero. A value that
// rounds to zero never gets a minus sign. Infinities and NaN are written "inf", "-inf", "nan".
std::string FormatNumber(float v, int decimals);

// The fraction of the axis of division k: t = (k + S) / D, rounded to float at every step.
float DivisionFraction(float k, float S, float D);
// The value of division k: MN + (k + S) * (MX - MN) / D, rounded to float at every step.
float DivisionValue(float MN, float MX, float k, float S, float D);

// More numbers than this on one axis stand closer than a printer dot on any axis a page can
// hold; beyond it only every m-th division is numbered (m the smallest stride that keeps the
// count within it), so the numbers still span the whole axis and the loop stays short.
inline constexpr double kMaxAxisNumbers = 10000;

// Calls f(k, t) for the divisions k = 0, 1, 2, ... as long as k <= D whose fraction t lies in
// [0, 1] (a NaN fraction lies nowhere), in increasing k. For D + 1 > kMaxAxisNumbers only the
// k = 0, m, 2m, ... are visited.
template <class F> void ForEachNumberedDivision(float D, float S, F&& f) {
    const double last = std::floor(static_cast<double>(D)); // k <= D  <=>  k <= floor(D)
    if (!(last >= 0)) return;                               // D below 0 or NaN: no division
    auto visit = [&](double k) {
        const float kf = static_cast<float>(k);
        const float t = DivisionFraction(kf, S, D);
        if (t >= 0 && t <= 1) f(kf, t);
    };
    if (last + 1 <= kMaxAxisNumbers) {
        const auto n = static_cast<std::int32_t>(last);
        for (std::int32_t k = 0; k <= n; ++k) visit(k);
        return;
    }
    const double m = std::ceil((last + 1) / kMaxAxisNumbers);
    for (double i = 0; i < kMaxAxisNumbers; ++i) {
        const double k = i == 0 ? 0 : i * m; // 0 x an infinite stride is NaN
        if (!(k <= last)) break;             // also ends an infinite D after k = 0
        visit(k);
    }
}

} // namespace plova
