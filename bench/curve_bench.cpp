// Curve computation on the longest series a slot can hold, and the Lagrange sum written out on
// shorter ones for comparison with the barycentric form the Chebyshev curve uses.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "model/curve.h"
#include "model/errors.h"

namespace {

using plova::GraphData;

// kind 0: evenly spaced x (a measured record); kind 1: x bunched towards both ends.
GraphData Series(int n, int kind) {
    GraphData gd;
    gd.PointCount = n;
    gd.SeriesX.assign(std::size_t(n) + 2, 0.0f);
    gd.SeriesY.assign(std::size_t(n) + 2, 0.0f);
    for (int i = 1; i <= n; ++i) {
        const double t = double(i - 1) / (n - 1);
        const double x = kind == 0 ? 10.0 * t : 5.0 - 5.0 * std::cos(M_PI * t);
        gd.SeriesX[std::size_t(i)] = float(x);
        gd.SeriesY[std::size_t(i)] =
            float(std::exp(-0.3 * x) * std::sin(2.0 * x) + 0.01 * std::sin(37.0 * i));
    }
    return gd;
}

void BM_SplineCurve(benchmark::State& st) {
    const GraphData gd = Series(int(st.range(0)), 0);
    plova::CurveData c;
    for (auto _ : st) {
        plova::SplineCurve(gd, std::int16_t(st.range(1)), c);
        benchmark::DoNotOptimize(c.CurveY.data());
    }
    st.SetItemsProcessed(st.iterations() * c.M);
}
BENCHMARK(BM_SplineCurve)->Args({32767, 4})->Args({32767, 0})->Unit(benchmark::kMillisecond);

// Evenly spaced long series: the Lagrange sum is hopeless and refused; this is how long it takes
// to find out. Bunched series: the sum is usable and computed in full.
void BM_ChebyshevCurve(benchmark::State& st) {
    const GraphData gd = Series(int(st.range(0)), int(st.range(2)));
    plova::CurveData c;
    bool refused = false;
    for (auto _ : st) {
        try {
            plova::ChebyshevCurve(gd, std::int16_t(st.range(1)), c);
        } catch (const plova::DataError&) {
            refused = true;
        }
        benchmark::DoNotOptimize(c.CurveY.data());
    }
    st.SetLabel(refused ? "refused" : "drawn");
}
BENCHMARK(BM_ChebyshevCurve)
    ->Args({32767, -3, 0})
    ->Args({32767, -10, 0})
    ->Args({2000, -3, 1})
    ->Args({2000, -10, 1})
    ->Args({50, -10, 0})
    ->Unit(benchmark::kMillisecond);

// The node values as the sum reads: every term a product over all other points.
double DirectLagrange(const std::vector<float>& u, const std::vector<float>& y, double c) {
    const std::size_t n = u.size();
    double sum = 0;
    for (std::size_t l = 0; l < n; ++l) {
        double term = y[l];
        for (std::size_t q = 0; q < n; ++q)
            if (q != l) term *= (c - u[q]) / (double(u[l]) - u[q]);
        sum += term;
    }
    return sum;
}

void BM_DirectLagrangeNodes(benchmark::State& st) {
    const int n = int(st.range(0)), m = int(-st.range(1));
    const GraphData gd = Series(n, 1);
    std::vector<float> u, y;
    const double a = gd.SeriesX[1], b = gd.SeriesX[std::size_t(n)];
    for (int i = 1; i <= n; ++i) {
        u.push_back(float((2.0 * gd.SeriesX[std::size_t(i)] - a - b) / (b - a)));
        y.push_back(gd.SeriesY[std::size_t(i)]);
    }
    for (auto _ : st)
        for (int k = 0; k <= m; ++k)
            benchmark::DoNotOptimize(
                DirectLagrange(u, y, std::cos((2.0 * k + 1) * 1.570796326 / (m + 1))));
}
BENCHMARK(BM_DirectLagrangeNodes)
    ->Args({2000, -3})
    ->Args({2000, -10})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
