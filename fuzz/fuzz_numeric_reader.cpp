// Arbitrary bytes as a numeric data file, read block by block with the curve of each series.
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/curve.h"
#include "model/errors.h"
#include "model/graph_data.h"
#include "model/item_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace plova;
    if (size < 4) return 0;
    // The first bytes choose the axes and the curve, the rest is the file.
    FormatData fd;
    fd.XLG = data[0] & 1;
    fd.YLG = (data[0] >> 1) & 1;
    const auto ipl = static_cast<std::int16_t>(std::int8_t(data[1]));
    const Mode mode = (data[2] & 1) ? Mode::Silent : Mode::Reporting;
    auto in = ItemReader::FromBytes(std::string(reinterpret_cast<const char*>(data) + 3, size - 3));
    NullReporter quiet;
    ReadContext ctx{mode, &quiet, 2};
    GraphData gd;
    CurveData curve;
    try {
        while (!in->AtEnd()) {
            SeriesStyle ss;
            ss.IPL = ipl;
            ReadPointCount(*in, ctx, gd); // a check that ends the slot throws, as a bad value does
            ReadPoints(*in, ctx, fd, ss, gd);
            const std::int64_t m = CurvePointCount(gd.PointCount, ss.IPL);
            if (m < 0 || m > 1 << 20) break;
            try {
                if (ss.IPL < 0)
                    ChebyshevCurve(gd, ss.IPL, curve);
                else
                    SplineCurve(gd, ss.IPL, curve);
            } catch (const DataError&) {
            }
        }
    } catch (const DataError&) {
    }
    return 0;
}
