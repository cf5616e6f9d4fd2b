// SplineCurve and ChebyshevCurve. Intermediate results are doubles; everything kept in a table is
// rounded to a 32-bit float on the way in, and any zero divisor or value that is not finite (or
// does not fit a float) is a computation failure: the caller never sees a half-made curve.
#include "model/curve.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <string>

#include "model/errors.h"

namespace plova {

namespace {

[[noreturn]] void Fail(const std::string& what) {
    throw DataError(DataError::Kind::Computation, "curve: " + what);
}

double Finite(double v) {
    if (!std::isfinite(v)) Fail("value out of range");
    return v;
}

// A value kept in one of the tables.
float Store(double v) {
    if (!std::isfinite(v) || std::fabs(v) > double{FLT_MAX}) Fail("value out of range");
    return static_cast<float>(v);
}

double Div(double a, double b) {
    if (b == 0) Fail("division by zero");
    return Finite(a / b);
}

// The number of points, the arrays and every value must be usable before anything is computed.
std::int32_t CheckSeries(const GraphData& gd, std::int16_t ipl, std::int64_t& m) {
    const std::int32_t n = gd.PointCount;
    m = CurvePointCount(n, ipl);
    if (m < 0 || m > kMaxCurvePoints)
        throw DataError(DataError::Kind::TooLarge, "curve: too many curve points");
    if (gd.SeriesX.size() <= std::size_t(n) || gd.SeriesY.size() <= std::size_t(n))
        Fail("series arrays shorter than the point count");
    for (std::int32_t i = 1; i <= n; ++i)
        if (!std::isfinite(gd.SeriesX[std::size_t(i)]) ||
            !std::isfinite(gd.SeriesY[std::size_t(i)]))
            Fail("point is not a finite number");
    return n;
}

// The sub-point grid of interval i: x(i, k) = (k x_{i+1} + (m + 1 - k) x_i) / (m + 1).
float GridX(float xi, float xnext, std::int32_t k, std::int32_t m) {
    return Store((double(k) * xnext + double(m + 1 - k) * xi) / double(m + 1));
}

void Publish(std::vector<float>& x, std::vector<float>& y, std::int64_t m, CurveData& out) {
    out.CurveX.swap(x);
    out.CurveY.swap(y);
    out.M = std::int32_t(m);
}

// v = mantissa * 2^exponent with the mantissa in [0.5, 1).
struct Split {
    double m;
    std::int64_t e;
};
Split SplitOf(double v) {
    int e = 0;
    const double m = std::frexp(v, &e);
    return {m, e};
}

// Moves the binary exponent of a normal, non-zero v into ex, leaving v in [0.5, 1).
void Renormalise(double& v, std::int64_t& ex) {
    if (v == 0) return;
    auto bits = std::bit_cast<std::uint64_t>(v);
    ex += std::int64_t((bits >> 52) & 0x7ff) - 1022;
    bits = (bits & ~(std::uint64_t{0x7ff} << 52)) | (std::uint64_t{1022} << 52);
    v = std::bit_cast<double>(bits);
}

// p times prod_i (c - u[i]), kept as mantissa and exponent so that a product of thousands of
// differences neither overflows nor underflows. A difference of two floats lies between 2^-149
// and 2^129, so each of the four running products is renormalised after at most four factors.
void MulDifferences(double c, const float* u, std::size_t count, Split& p) {
    double acc[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < count; i += 16) {
        if (count - i >= 16) {
            for (std::size_t j = i; j < i + 16; j += 4)
                for (std::size_t k = 0; k < 4; ++k) acc[k] *= c - double(u[j + k]);
        } else {
            for (std::size_t j = i; j < count; ++j) acc[(j - i) & 3] *= c - double(u[j]);
        }
        for (double& a : acc) Renormalise(a, p.e);
    }
    p.m *= acc[0] * acc[1];
    Renormalise(p.m, p.e);
    p.m *= acc[2] * acc[3];
    Renormalise(p.m, p.e);
}

// Values at the nodes of the Lagrange polynomial through all points (u_l, y_l), l = 1..n:
//   f(c) = sum_l y_l prod_{q != l} (c - u_q) / (u_l - u_q).
// Written as it reads this costs n^2 per node. We use the same terms in barycentric form,
// y_l * A(c) / ((c - u_l) * D_l) with A(c) = prod_q (c - u_q) and D_l = prod_{q != l} (u_l - u_q),
// each product kept as mantissa and binary exponent, so the weights D_l are made once for all
// nodes. The sum adds terms that may be far larger than the result; a value whose rounding
// error bound n 2^-53 sum_l |term_l| exceeds 2^-16 of max(|f|, max |y|) is noise, not a curve,
// and is refused as a computation failure (this includes every case where a term leaves the
// double range, i.e. where the sum written out would overflow).
class LagrangeSum {
public:
    LagrangeSum(const std::vector<float>& u, const std::vector<float>& y, std::int32_t n)
        : u_(u), y_(y), n_(n), w_(std::size_t(n) + 1), have_(std::size_t(n) + 1) {
        std::vector<float> sorted(u.begin() + 1, u.begin() + n + 1);
        order_.resize(std::size_t(n));
        for (std::int32_t l = 1; l <= n; ++l) order_[std::size_t(l - 1)] = l;
        std::sort(order_.begin(), order_.end(), [&](std::int32_t p, std::int32_t q) {
            return u[std::size_t(p)] < u[std::size_t(q)];
        });
        for (std::size_t i = 1; i < order_.size(); ++i)
            if (u[std::size_t(order_[i])] == u[std::size_t(order_[i - 1])])
                Fail("equal x values in the Lagrange sum");
        for (std::int32_t l = 1; l <= n; ++l)
            yMax_ = std::max(yMax_, std::fabs(double(y[std::size_t(l)])));
    }

    std::vector<double> Values(const std::vector<float>& nodes) {
        // Largest term any value that can be stored still allows (see the class comment).
        const double termLimit = 128.0 - 16.0 + 53.0 - std::log2(double(n_));
        std::vector<Node> at;
        for (float c : nodes) at.push_back(Prepare(c));

        // A few terms first: on long series they already show the sum to be hopeless, which
        // spares the n^2 weights.
        for (std::size_t s = 0; s <= 32; ++s) {
            const std::int32_t l = order_[s * (order_.size() - 1) / 32];
            if (y_[std::size_t(l)] == 0) continue;
            for (const Node& nd : at)
                if (nd.hit == 0 && Log2Abs(Term(nd, l)) > termLimit) Fail("Lagrange sum overflows");
        }

        std::vector<double> f;
        for (const Node& nd : at) {
            if (nd.hit != 0) {
                // The node is a data point: every other term has the factor 0.
                f.push_back(y_[std::size_t(nd.hit)]);
                continue;
            }
            double sum = 0, size = 0;
            for (std::int32_t l = 1; l <= n_; ++l) {
                if (y_[std::size_t(l)] == 0) continue;
                const Split t = Term(nd, l);
                if (Log2Abs(t) > termLimit) Fail("Lagrange sum overflows");
                const double v = std::ldexp(t.m, int(std::max<std::int64_t>(t.e, -2000)));
                sum += v;
                size += std::fabs(v);
            }
            Finite(sum);
            if (size * double(n_) * 0x1p-53 > 0x1p-16 * std::max(std::fabs(sum), yMax_))
                Fail("Lagrange sum lost in rounding");
            f.push_back(sum);
        }
        return f;
    }

private:
    struct Node {
        float c;
        std::int32_t hit = 0; // the point the node falls on, or 0
        Split a{1, 0};
    };

    static double Log2Abs(const Split& s) { return std::log2(std::fabs(s.m)) + double(s.e); }

    Node Prepare(float c) const {
        Node nd{c};
        for (std::int32_t q = 1; q <= n_; ++q)
            if (u_[std::size_t(q)] == c) nd.hit = q;
        MulDifferences(c, u_.data() + 1, std::size_t(n_), nd.a);
        return nd;
    }

    const Split& Weight(std::int32_t l) {
        if (!have_[std::size_t(l)]) {
            Split d{1, 0};
            const double ul = u_[std::size_t(l)];
            MulDifferences(ul, u_.data() + 1, std::size_t(l - 1), d);
            MulDifferences(ul, u_.data() + l + 1, std::size_t(n_ - l), d);
            w_[std::size_t(l)] = d;
            have_[std::size_t(l)] = 1;
        }
        return w_[std::size_t(l)];
    }

    Split Term(const Node& nd, std::int32_t l) {
        const Split yl = SplitOf(double(y_[std::size_t(l)]));
        const Split dl = SplitOf(double(nd.c) - u_[std::size_t(l)]);
        const Split& wl = Weight(l);
        Split t = SplitOf(yl.m * nd.a.m / (dl.m * wl.m));
        t.e += yl.e + nd.a.e - dl.e - wl.e;
        return t;
    }

    const std::vector<float>& u_;
    const std::vector<float>& y_;
    std::int32_t n_;
    std::vector<std::int32_t> order_;
    std::vector<Split> w_;
    std::vector<char> have_;
    double yMax_ = 0;
};

// sum_j e_j T_j(u) by Clenshaw's recurrence: the same polynomial as its power form, without the
// cancellation of large power coefficients.
double Clenshaw(const std::vector<float>& e, double u) {
    double b1 = 0, b2 = 0;
    for (std::size_t j = e.size() - 1; j >= 1; --j) {
        const double b0 = 2.0 * u * b1 - b2 + e[j];
        b2 = b1;
        b1 = b0;
    }
    return Finite(u * b1 - b2 + e[0]);
}

} // namespace

std::int64_t CurvePointCount(std::int32_t n, std::int16_t ipl) {
    if (n < 1) return -1;
    const std::int64_t m = ipl < 0 ? -std::int64_t{ipl} : std::int64_t{ipl};
    // The arrays are made with indices 0..(m + 1)(N + 1), which must be a 32-bit signed count.
    if ((m + 1) * (std::int64_t{n} + 1) > std::int64_t{INT32_MAX}) return -1;
    return (m + 1) * (std::int64_t{n} - 1) + 1;
}

void SplineCurve(const GraphData& gd, std::int16_t ipl, CurveData& out) {
    if (ipl < 0) Fail("spline asked for a negative IPL");
    std::int64_t count = 0;
    const std::int32_t n = CheckSeries(gd, ipl, count);
    const std::int32_t m = ipl;
    const auto X = [&](std::int32_t i) { return gd.SeriesX[std::size_t(i)]; };
    const auto Y = [&](std::int32_t i) { return gd.SeriesY[std::size_t(i)]; };
    std::vector<float> cx(std::size_t(count) + 1), cy(std::size_t(count) + 1);

    if (m == 0 || n == 1) {
        for (std::int32_t i = 1; i <= n; ++i) {
            cx[std::size_t(i)] = X(i);
            cy[std::size_t(i)] = Y(i);
        }
        Publish(cx, cy, count, out);
        return;
    }

    // Widths and slopes of the intervals ending at point i, then the tridiagonal system for the
    // slopes s_i with s_1 = s_N = 0, solved without pivoting.
    const std::size_t tab = std::size_t(n) + 2;
    std::vector<float> h(tab), d(tab), b(tab), r(tab), s(tab);
    for (std::int32_t i = 2; i <= n; ++i) {
        h[std::size_t(i)] = Store(double(X(i)) - X(i - 1));
        d[std::size_t(i)] = Store(Div(double(Y(i)) - Y(i - 1), h[std::size_t(i)]));
    }
    b[1] = 1;
    r[1] = 0;
    for (std::size_t i = 2; i + 1 <= std::size_t(n); ++i) {
        b[i] = Store(2.0 * (double(h[i]) + h[i + 1]));
        r[i] = Store(3.0 * (double(h[i + 1]) * d[i] + double(h[i]) * d[i + 1]));
    }
    for (std::size_t i = 2; i + 1 <= std::size_t(n); ++i) {
        const double t = Div(h[i + 1], b[i - 1]);
        const double hPrev = i == 2 ? 0.0 : double(h[i - 1]); // h_1 is taken as 0
        b[i] = Store(b[i] - t * hPrev);
        r[i] = Store(r[i] - t * r[i - 1]);
    }
    s[std::size_t(n)] = 0;
    for (std::size_t i = std::size_t(n) - 1; i >= 2; --i)
        s[i] = Store(Div(r[i] - double(s[i + 1]) * h[i], b[i]));
    s[1] = 0;

    std::size_t at = 1;
    for (std::size_t i = 1; i < std::size_t(n); ++i) {
        const double hi = h[i + 1], di = d[i + 1];
        const double t = Finite(double(s[i]) + s[i + 1] - 2.0 * di);
        const double c2 = Div(di - s[i] - t, hi);
        const double c3 = Div(t, Finite(hi * hi));
        cx[at] = X(std::int32_t(i));
        cy[at] = Y(std::int32_t(i));
        ++at;
        for (std::int32_t k = 1; k <= m; ++k, ++at) {
            cx[at] = GridX(X(std::int32_t(i)), X(std::int32_t(i + 1)), k, m);
            const double u = double(cx[at]) - X(std::int32_t(i));
            cy[at] = Store(Finite(((c3 * u + c2) * u + s[i]) * u + Y(std::int32_t(i))));
        }
    }
    cx[at] = X(n);
    cy[at] = Y(n);
    Publish(cx, cy, count, out);
}

void ChebyshevCurve(const GraphData& gd, std::int16_t ipl, CurveData& out) {
    if (ipl >= 0) Fail("Chebyshev curve asked for IPL 0 or more");
    std::int64_t count = 0;
    const std::int32_t n = CheckSeries(gd, ipl, count);
    const std::int32_t m = -std::int32_t{ipl};
    const std::int32_t nodes = m + 1;
    const std::size_t nn = std::size_t(nodes);
    // The work tables have n + 2 entries and the computation reaches entry m + 4.
    if (n < m + 3) Fail("fewer points than the degree needs");
    const auto X = [&](std::int32_t i) { return gd.SeriesX[std::size_t(i)]; };
    const auto Y = [&](std::int32_t i) { return gd.SeriesY[std::size_t(i)]; };

    const double a = X(1), b = X(n), width = b - a;
    if (width == 0) Fail("first and last x are equal");

    constexpr double kP = 1.570796326;
    std::vector<float> theta(nn), c(nn);
    for (std::int32_t k = 0; k < nodes; ++k) {
        theta[std::size_t(k)] = Store((2.0 * k + 1.0) * kP / nodes);
        c[std::size_t(k)] = Store(std::cos(double(theta[std::size_t(k)])));
    }
    std::vector<float> u(std::size_t(n) + 2);
    for (std::int32_t i = 1; i <= n; ++i) u[std::size_t(i)] = Store(Div(2.0 * X(i) - a - b, width));
    const auto U = [&](std::int32_t i) { return double(u[std::size_t(i)]); };

    // Series value at each node, the nodes taken from the smallest up; the search index is
    // never reset.
    std::vector<float> f(nn);
    std::vector<std::int32_t> lagrange;
    std::int32_t j = 1;
    for (std::int32_t k = m; k >= 0; --k) {
        const float ck = c[std::size_t(k)];
        while (j < n && !(ck < u[std::size_t(j)])) ++j;
        std::int32_t lo = 0;
        if (j <= 2) {
            j = 2;
            lo = 1;
        } else if (j == n) {
            lo = n - 1;
        } else {
            lagrange.push_back(k);
            continue;
        }
        const double t = Div(ck - U(lo), U(lo + 1) - U(lo));
        f[std::size_t(k)] = Store(Y(lo) + (double(Y(lo + 1)) - Y(lo)) * t);
    }
    if (!lagrange.empty()) {
        std::vector<float> at;
        for (std::int32_t k : lagrange) at.push_back(c[std::size_t(k)]);
        const std::vector<double> v = LagrangeSum(u, gd.SeriesY, n).Values(at);
        for (std::size_t i = 0; i < lagrange.size(); ++i) f[std::size_t(lagrange[i])] = Store(v[i]);
    }

    // Chebyshev coefficients from the node values.
    std::vector<float> e(nn);
    for (std::int32_t jj = 0; jj < nodes; ++jj) {
        double sum = 0;
        for (std::int32_t k = 0; k < nodes; ++k)
            sum += double(f[std::size_t(k)]) *
                   (jj == 0 ? 1.0 : std::cos(double(jj) * theta[std::size_t(k)]));
        e[std::size_t(jj)] = Store(Finite(2.0 / nodes * sum));
    }
    e[0] = Store(e[0] / 2.0);

    std::vector<float> cx(std::size_t(count) + 1), cy(std::size_t(count) + 1);
    const auto at = [&](float x) { return Store(Clenshaw(e, (2.0 * x - a - b) / width)); };
    std::size_t p = 1;
    for (std::int32_t i = 1; i < n; ++i) {
        for (std::int32_t k = 0; k <= m; ++k, ++p) {
            cx[p] = k == 0 ? X(i) : GridX(X(i), X(i + 1), k, m);
            cy[p] = at(cx[p]);
        }
    }
    cx[p] = X(n);
    cy[p] = at(X(n));
    Publish(cx, cy, count, out);
}

} // namespace plova
