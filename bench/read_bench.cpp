// Reading a large numeric data file: the item reader against a bare from_chars loop over the same
// bytes held in memory, which is as fast as reading these numbers can be.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "model/graph_data.h"
#include "model/item_reader.h"

namespace {

constexpr int kSeries = 100;
constexpr int kPoints = 32767;

// The numeric data file of a slot at its largest: a count line, then one "x,y" line per point,
// written the way measuring programs write them.
struct DataFile {
    std::string path;
    std::string bytes;

    DataFile() {
        char tmpl[] = "/tmp/plova-read-bench-XXXXXX";
        const int fd = mkstemp(tmpl);
        if (fd < 0) std::abort();
        close(fd);
        path = tmpl;
        char line[64];
        for (int s = 0; s < kSeries; ++s) {
            bytes += std::to_string(kPoints) + "\r\n";
            for (int i = 1; i <= kPoints; ++i) {
                const double x = i * 0.0125;
                const double y = 1000 * std::sin(x * 0.7 + s) * std::exp(-x * 1e-3) + s;
                const int n = std::snprintf(line, sizeof line, "%.6g,%.7g\r\n", x, y);
                bytes.append(line, static_cast<std::size_t>(n));
            }
        }
        std::ofstream(path, std::ios::binary) << bytes;
    }
    ~DataFile() { std::remove(path.c_str()); }
};

const DataFile& File() {
    static const DataFile f;
    return f;
}

void BM_ItemReaderFile(benchmark::State& state) {
    const DataFile& f = File();
    for (auto _ : state) {
        auto in = plova::ItemReader::Open(f.path);
        double sum = 0;
        for (int s = 0; s < kSeries; ++s) {
            const std::int32_t n = in->ReadI32();
            for (std::int32_t i = 0; i < n; ++i) {
                sum += in->ReadF32();
                sum += in->ReadF32();
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.bytes.size()));
}
BENCHMARK(BM_ItemReaderFile)->Unit(benchmark::kMillisecond);

// The same, with the series blocks read as the driver reads them (arrays, log and IPL tests).
void BM_ReadSeriesBlockFile(benchmark::State& state) {
    const DataFile& f = File();
    plova::FormatData fd;
    plova::SeriesStyle ss;
    plova::GraphData gd;
    const plova::ReadContext ctx{plova::Mode::Silent, nullptr, 1};
    for (auto _ : state) {
        auto in = plova::ItemReader::Open(f.path);
        for (int s = 0; s < kSeries; ++s) {
            ss.IPL = 4;
            plova::ReadPointCount(*in, ctx, gd);
            plova::ReadPoints(*in, ctx, fd, ss, gd);
        }
        benchmark::DoNotOptimize(gd.SeriesY.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.bytes.size()));
}
BENCHMARK(BM_ReadSeriesBlockFile)->Unit(benchmark::kMillisecond);

const char* SkipLineEnd(const char* p, const char* e) {
    while (p < e && (*p == '\r' || *p == '\n')) ++p;
    return p;
}

void BM_BareFromChars(benchmark::State& state) {
    const std::string& bytes = File().bytes;
    for (auto _ : state) {
        const char* p = bytes.data();
        const char* e = p + bytes.size();
        double sum = 0;
        for (int s = 0; s < kSeries; ++s) {
            std::int32_t n = 0;
            p = std::from_chars(p, e, n).ptr;
            p = SkipLineEnd(p, e);
            for (std::int32_t i = 0; i < n; ++i) {
                float x = 0, y = 0;
                p = std::from_chars(p, e, x).ptr + 1; // the comma
                p = std::from_chars(p, e, y).ptr;
                p = SkipLineEnd(p, e);
                sum += x;
                sum += y;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_BareFromChars)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
