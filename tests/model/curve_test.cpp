#include "model/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "model/errors.h"

namespace plova {
namespace {

GraphData Series(const std::vector<double>& x, const std::vector<double>& y) {
    GraphData gd;
    gd.PointCount = std::int32_t(x.size());
    gd.SeriesX.assign(x.size() + 2, 0.0f);
    gd.SeriesY.assign(x.size() + 2, 0.0f);
    for (std::size_t i = 0; i < x.size(); ++i) {
        gd.SeriesX[i + 1] = float(x[i]);
        gd.SeriesY[i + 1] = float(y[i]);
    }
    return gd;
}

CurveData Curve(const GraphData& gd, std::int16_t ipl) {
    CurveData c;
    if (ipl < 0)
        ChebyshevCurve(gd, ipl, c);
    else
        SplineCurve(gd, ipl, c);
    return c;
}

bool Fails(const GraphData& gd, std::int16_t ipl) {
    CurveData c;
    c.M = 3;
    c.CurveX = {0, 7, 7, 7};
    try {
        (ipl < 0 ? ChebyshevCurve : SplineCurve)(gd, ipl, c);
    } catch (const DataError& e) {
        // A failure leaves the previous curve alone.
        EXPECT_EQ(c.M, 3);
        EXPECT_EQ(c.CurveX[1], 7);
        return e.kind() == DataError::Kind::Computation;
    }
    return false;
}

TEST(CurvePointCount, CountsAndLimits) {
    struct Case {
        std::int32_t n;
        std::int16_t ipl;
        std::int64_t m;
    };
    for (const Case& c : std::vector<Case>{
             {1, 0, 1},
             {1, 5, 1},
             {10, 0, 10},
             {2, 4, 6},
             {10, -1, 19},
             {10, -2, 28},
             {32767, 32767, std::int64_t{32768} * 32766 + 1},
             {32767, -32768, std::int64_t{32769} * 32766 + 1},
             {100000, 32767, -1}, // (IPL + 1)(N + 1) is past the 32-bit range
             {0, 0, -1},
         })
        EXPECT_EQ(CurvePointCount(c.n, c.ipl), c.m) << c.n << " " << c.ipl;
}

TEST(SplineCurve, IplZeroIsThePoints) {
    const GraphData gd = Series({3, 1, 2}, {5, -1, 4});
    const CurveData c = Curve(gd, 0);
    ASSERT_EQ(c.M, 3);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(c.CurveX[i], gd.SeriesX[i]);
        EXPECT_EQ(c.CurveY[i], gd.SeriesY[i]);
    }
}

TEST(SplineCurve, OnePointIsOneCurvePoint) {
    const CurveData c = Curve(Series({2}, {3}), 4);
    ASSERT_EQ(c.M, 1);
    EXPECT_EQ(c.CurveX[1], 2);
    EXPECT_EQ(c.CurveY[1], 3);
}

// Two points: the cubic with horizontal tangents, y = 1 + 1.5 u^2 - 0.5 u^3 for x = 2 + u.
TEST(SplineCurve, TwoPointsGiveTheCubicWithFlatEnds) {
    const CurveData c = Curve(Series({2, 4}, {1, 3}), 4);
    ASSERT_EQ(c.M, 6);
    const double x[] = {2, 2.4, 2.8, 3.2, 3.6, 4};
    const double y[] = {1, 1.208, 1.704, 2.296, 2.792, 3};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(c.CurveX[i + 1], float(x[i]));
        EXPECT_NEAR(c.CurveY[i + 1], y[i], 1e-6);
    }
}

// On a straight line the flat ends bend the outer intervals; the middle one stays on the line.
// By hand: s_2 = s_3 = 6/5, so y(0.5) = 0.35 and y(2.5) = 2.65.
TEST(SplineCurve, StraightLineIsNotStraightNearTheEnds) {
    const CurveData c = Curve(Series({0, 1, 2, 3}, {0, 1, 2, 3}), 1);
    ASSERT_EQ(c.M, 7);
    EXPECT_FLOAT_EQ(c.CurveX[2], 0.5f);
    EXPECT_NEAR(c.CurveY[2], 0.35, 1e-6);
    EXPECT_NEAR(c.CurveY[4], 1.5, 1e-6);
    EXPECT_NEAR(c.CurveY[6], 2.65, 1e-6);
    EXPECT_EQ(c.CurveY[7], 3);
}

// Unequal widths show which width multiplies which slope: by hand s_2 = 29/38, s_3 = -3/38 and
// the middle of the second interval is at 27/38.
TEST(SplineCurve, UnequalWidthsWeightTheNeighbourSlopes) {
    const CurveData c = Curve(Series({0, 1, 3, 6}, {0, 1, 0, 3}), 1);
    ASSERT_EQ(c.M, 7);
    EXPECT_FLOAT_EQ(c.CurveX[4], 2.0f);
    EXPECT_NEAR(c.CurveY[4], 27.0 / 38.0, 1e-6);
    EXPECT_NEAR(c.CurveY[5], 0, 1e-6);
}

TEST(SplineCurve, Failures) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // x going back and forth: the elimination meets a zero diagonal.
    EXPECT_TRUE(Fails(Series({1, 3, 1}, {0, 1, 0}), 4));
    // Equal neighbours (the reader normally sets IPL = 0 first).
    EXPECT_TRUE(Fails(Series({1, 1, 2}, {0, 1, 0}), 2));
    EXPECT_TRUE(Fails(Series({0, 1, 2}, {0, nan, 0}), 2));
    EXPECT_TRUE(Fails(Series({0, inf, 2}, {0, 1, 0}), 2));
    EXPECT_TRUE(Fails(Series({0, 1, 2}, {0, nan, 0}), 0));
    // Slopes beyond the float range.
    EXPECT_TRUE(Fails(Series({0, 1e-30, 2e-30}, {-3e38, 3e38, -3e38}), 2));
    EXPECT_TRUE(Fails(Series({-3e38, 3e38}, {0, 1}), 2));
}

TEST(ChebyshevCurve, DegreeOneIsTheLineThroughTheTwoNodeValues) {
    std::vector<double> x, y;
    for (int i = 0; i < 10; ++i) {
        x.push_back(i);
        y.push_back(i * i);
    }
    const CurveData c = Curve(Series(x, y), -1);
    ASSERT_EQ(c.M, 19);
    // Nodes at u = +-0.70710678, x = 4.5 +- 4.5 u; both fall inside, where the Lagrange sum
    // through a parabola's points gives the parabola.
    const double xl = 4.5 - 4.5 * 0.70710678, xr = 4.5 + 4.5 * 0.70710678;
    for (int p = 1; p <= 19; ++p) {
        const double want = xl * xl + (xr * xr - xl * xl) * (c.CurveX[p] - xl) / (xr - xl);
        EXPECT_NEAR(c.CurveY[p], want, 2e-4) << p;
    }
    EXPECT_FLOAT_EQ(c.CurveX[2], 0.5f);
    EXPECT_EQ(c.CurveX[19], 9);
}

TEST(ChebyshevCurve, NodesInTheOuterIntervalsInterpolateLinearly) {
    // Four points: the nodes lie outside u_2..u_3 and take the neighbouring straight segments.
    const CurveData c = Curve(Series({0, 1, 2, 3}, {0, 1, 4, 9}), -1);
    ASSERT_EQ(c.M, 7);
    const double xl = 1.5 - 1.5 * 0.70710678, xr = 1.5 + 1.5 * 0.70710678;
    const double fl = xl, fr = 4 + 5 * (xr - 2);
    for (int p = 1; p <= 7; ++p)
        EXPECT_NEAR(c.CurveY[p], fl + (fr - fl) * (c.CurveX[p] - xl) / (xr - xl), 2e-5) << p;
}

TEST(ChebyshevCurve, DegreeTwoReproducesAParabola) {
    // Points bunched at the ends, so that all three nodes take the Lagrange branch.
    const std::vector<double> x = {0, 0.2, 0.5, 1.5, 3, 4.5, 5.5, 5.8, 5.95, 6};
    const auto g = [](double v) { return 3 - 2 * v + 0.5 * v * v; };
    std::vector<double> y;
    for (double v : x) y.push_back(g(v));
    const CurveData c = Curve(Series(x, y), -2);
    ASSERT_EQ(c.M, 28);
    for (int p = 1; p <= 28; ++p) EXPECT_NEAR(c.CurveY[p], g(c.CurveX[p]), 2e-5) << p;
}

TEST(ChebyshevCurve, Failures) {
    std::vector<double> x9, y9;
    for (int i = 1; i <= 9; ++i) {
        x9.push_back(i);
        y9.push_back(std::sin(i * 0.4));
    }
    const GraphData nine = Series(x9, y9);
    EXPECT_TRUE(Fails(Series({0, 1, 2}, {0, 1, 0}), -1)); // fewer than |IPL| + 3 points
    EXPECT_TRUE(Fails(nine, -7));
    EXPECT_FALSE(Fails(nine, -6));
    EXPECT_EQ(Curve(nine, -6).M, 7 * 8 + 1);
    EXPECT_TRUE(Fails(Series({0, 1, 2, 0}, {0, 1, 2, 3}), -1)); // x_1 = x_N
    // Equal x values that are not neighbours, and a node that takes the Lagrange branch.
    EXPECT_TRUE(Fails(Series({0, 0.5, 1, 3, 1, 3.5, 4}, {0, 1, 2, 3, 4, 5, 6}), -1));
    EXPECT_FALSE(Fails(Series({0, 0.5, 1, 3, 1.2, 3.5, 4}, {0, 1, 2, 3, 4, 5, 6}), -1));
    EXPECT_TRUE(Fails(Series({0, 1, 2, 3}, {0, std::nan(""), 0, 1}), -1));
    // The coefficient sum of two node values near the float limit overflows.
    EXPECT_TRUE(Fails(Series({0, 1, 2, 3}, {3e38, 3e38, 3e38, 3e38}), -1));
}

// The formula as written: the Lagrange sum term by term, the power form in the mapped variable
// (the test data are centred, so u = x and the power form is well conditioned).
struct Reference {
    std::vector<double> curveY;
    double worstTerms = 0; // largest n 2^-53 sum |term| / max(|f|, max |y|) over the nodes
    bool finite = true;
};

Reference Direct(const GraphData& gd, int ipl) {
    const int n = gd.PointCount, m = -ipl;
    const double a = gd.SeriesX[1], b = gd.SeriesX[std::size_t(n)];
    std::vector<float> theta(std::size_t(m) + 1), c(std::size_t(m) + 1), f(std::size_t(m) + 1);
    for (int k = 0; k <= m; ++k) {
        theta[std::size_t(k)] = float((2.0 * k + 1) * 1.570796326 / (m + 1));
        c[std::size_t(k)] = float(std::cos(double(theta[std::size_t(k)])));
    }
    std::vector<float> u(std::size_t(n) + 1);
    double yMax = 0;
    for (int i = 1; i <= n; ++i) {
        u[std::size_t(i)] = float((2.0 * gd.SeriesX[std::size_t(i)] - a - b) / (b - a));
        yMax = std::max(yMax, std::fabs(double(gd.SeriesY[std::size_t(i)])));
    }
    Reference r;
    int j = 1;
    for (int k = m; k >= 0; --k) {
        const double cc = c[std::size_t(k)];
        while (j < n && !(cc < u[std::size_t(j)])) ++j;
        int lo = 0;
        if (j <= 2) {
            j = 2;
            lo = 1;
        } else if (j == n) {
            lo = n - 1;
        }
        double v = 0;
        if (lo) {
            v = gd.SeriesY[std::size_t(lo)] +
                (gd.SeriesY[std::size_t(lo) + 1] - double(gd.SeriesY[std::size_t(lo)])) *
                    (cc - u[std::size_t(lo)]) /
                    (double(u[std::size_t(lo) + 1]) - u[std::size_t(lo)]);
        } else {
            double size = 0;
            for (int l = 1; l <= n; ++l) {
                double term = gd.SeriesY[std::size_t(l)];
                for (int q = 1; q <= n; ++q)
                    if (q != l)
                        term *= (cc - u[std::size_t(q)]) /
                                (double(u[std::size_t(l)]) - u[std::size_t(q)]);
                v += term;
                size += std::fabs(term);
            }
            r.worstTerms =
                std::max(r.worstTerms, size * n * 0x1p-53 / std::max(std::fabs(v), yMax));
        }
        r.finite = r.finite && std::isfinite(v);
        f[std::size_t(k)] = float(v);
    }
    std::vector<float> e(std::size_t(m) + 1);
    for (int jj = 0; jj <= m; ++jj) {
        double s = 0;
        for (int k = 0; k <= m; ++k)
            s += f[std::size_t(k)] * (jj == 0 ? 1.0 : std::cos(jj * double(theta[std::size_t(k)])));
        e[std::size_t(jj)] = float(2.0 / (m + 1) * s);
    }
    e[0] /= 2;
    // Power form of sum e_j T_j by the three-term rule.
    std::vector<std::vector<double>> T{{1}, {0, 1}};
    std::vector<double> p(std::size_t(m) + 1, 0.0);
    p[0] = e[0];
    p[1] = e[1];
    for (int jj = 2; jj <= m; ++jj) {
        std::vector<double> t(std::size_t(jj) + 1, 0.0);
        for (int i = 1; i <= jj; ++i)
            t[std::size_t(i)] = 2 * T[std::size_t(jj) - 1][std::size_t(i) - 1] -
                                (i <= jj - 2 ? T[std::size_t(jj) - 2][std::size_t(i)] : 0.0);
        t[0] = -T[std::size_t(jj) - 2][0];
        for (int i = 0; i <= jj; ++i) p[std::size_t(i)] += e[std::size_t(jj)] * t[std::size_t(i)];
        T.push_back(t);
    }
    const auto eval = [&](double x) {
        const double uu = (2 * x - a - b) / (b - a);
        double s = 0;
        for (int i = m; i >= 0; --i) s = s * uu + p[std::size_t(i)];
        return s;
    };
    for (int i = 1; i < n; ++i)
        for (int k = 0; k <= m; ++k) {
            const double x0 = gd.SeriesX[std::size_t(i)], x1 = gd.SeriesX[std::size_t(i) + 1];
            r.curveY.push_back(eval(float((k * x1 + (m + 1 - k) * x0) / (m + 1))));
        }
    r.curveY.push_back(eval(gd.SeriesX[std::size_t(n)]));
    return r;
}

GraphData Sampled(int n, int kind) {
    std::vector<double> x, y;
    for (int i = 0; i < n; ++i) {
        double v = -1 + 2.0 * i / (n - 1);                // even spacing
        if (kind == 1) v = -std::cos(M_PI * i / (n - 1)); // bunched at the ends
        if (kind == 2) v = -1 + 2.0 * (i + 0.3 * std::sin(7.0 * i)) / (n - 1); // uneven
        if (i == 0 || i == n - 1) v = i == 0 ? -1 : 1;
        x.push_back(v);
        y.push_back(2 + std::sin(3 * v) + 0.1 * std::cos(11 * v));
    }
    return Series(x, y);
}

TEST(ChebyshevCurve, AgreesWithTheLagrangeSumWrittenOut) {
    struct Case {
        int n, kind, ipl;
    };
    for (const Case& k : std::vector<Case>{{4, 0, -1},
                                           {6, 2, -3},
                                           {9, 0, -6},
                                           {12, 2, -4},
                                           {20, 0, -3},
                                           {25, 2, -4},
                                           {40, 1, -3},
                                           {100, 1, -4},
                                           {200, 1, -2}}) {
        const GraphData gd = Sampled(k.n, k.kind);
        const Reference ref = Direct(gd, k.ipl);
        ASSERT_TRUE(ref.finite);
        const CurveData c = Curve(gd, std::int16_t(k.ipl));
        ASSERT_EQ(std::size_t(c.M), ref.curveY.size());
        for (std::size_t p = 0; p < ref.curveY.size(); ++p)
            ASSERT_NEAR(c.CurveY[p + 1], ref.curveY[p], 1e-5 * 3)
                << "n " << k.n << " kind " << k.kind << " point " << p + 1;
    }
}

// Evenly spaced long series: the terms of the sum grow like exp(0.28 n), so the sum written out
// returns rounding noise (n = 200) or overflows (n = 3000). Both are failures, not curves.
TEST(ChebyshevCurve, RefusesASumDrownedInRounding) {
    const GraphData medium = Sampled(200, 0);
    const Reference ref = Direct(medium, -1);
    EXPECT_GT(ref.worstTerms, 0x1p-16);
    EXPECT_TRUE(Fails(medium, -1));

    const GraphData longer = Sampled(3000, 0);
    EXPECT_FALSE(Direct(longer, -1).finite);
    EXPECT_TRUE(Fails(longer, -1));
}

TEST(ChebyshevCurve, ANodeOnADataPointTakesItsValue) {
    // With 3 nodes the middle one is cos(P), within 1e-7 of 0; a point there makes the products
    // of the other terms vanish.
    const float mid = float(std::cos(double(float(1.570796326))));
    const GraphData gd = Series({-1, -0.9, double(mid), 0.9, 1}, {1, 2, 7, 2, 1});
    const Reference ref = Direct(gd, -2);
    const CurveData c = Curve(gd, -2);
    for (std::size_t p = 0; p < ref.curveY.size(); ++p)
        EXPECT_NEAR(c.CurveY[p + 1], ref.curveY[p], 1e-4);
}

TEST(Curves, TooManyCurvePointsAreRefusedAsTooLarge) {
    std::vector<double> x(20000), y(20000);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = double(i);
    CurveData c;
    try {
        SplineCurve(Series(x, y), 1000, c);
        FAIL();
    } catch (const DataError& e) {
        EXPECT_EQ(e.kind(), DataError::Kind::TooLarge);
    }
}

} // namespace
} // namespace plova
