#include "layout/number_format.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace plova {

namespace {

// Rounds to float here and now, whatever the compiler would rather keep in a wider register
// or fuse into one operation: the division values must be those of 32-bit arithmetic.
float Fl(float x) {
    volatile float v = x;
    return v;
}

constexpr double kPow10[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};

} // namespace

std::string FormatNumber(float v, int decimals) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    const int d = decimals < 0 ? 0 : decimals > 6 ? 6 : decimals;

    // A float has 24 significant bits and 10^6 needs 14 more (2^6 x 15625), so the scaled value
    // is exact in a double, and std::round on it decides halves on the exact expansion.
    const double scaled = std::round(static_cast<double>(v) * kPow10[d]);
    const bool negative = scaled < 0;

    // The integer is written exactly, however wide (a float reaches 39 digits, scaled 45).
    char buf[64];
    const auto r =
        std::to_chars(buf, buf + sizeof buf, std::fabs(scaled), std::chars_format::fixed, 0);
    std::string digits(buf, r.ec == std::errc{} ? r.ptr : buf);
    if (digits.size() < static_cast<std::size_t>(d) + 1)
        digits.insert(0, static_cast<std::size_t>(d) + 1 - digits.size(), '0');

    std::string out;
    out.reserve(digits.size() + 2);
    if (negative) out += '-'; // -0.0 after rounding is not negative: no "-0.00"
    out.append(digits, 0, digits.size() - static_cast<std::size_t>(d));
    if (d > 0) {
        out += '.';
        out.append(digits, digits.size() - static_cast<std::size_t>(d));
    }
    return out;
}

float DivisionFraction(float k, float S, float D) {
    return Fl(Fl(k + S) / D);
}

float DivisionValue(float MN, float MX, float k, float S, float D) {
    const float span = Fl(MX - MN);
    const float along = Fl(Fl(k + S) * span);
    return Fl(MN + Fl(along / D));
}

} // namespace plova
