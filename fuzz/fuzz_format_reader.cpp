// Arbitrary bytes as a format data file: the fixed part and every series line, in both modes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/errors.h"
#include "model/format_data.h"
#include "model/item_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace plova;
    for (Mode mode : {Mode::Reporting, Mode::Silent}) {
        auto in = ItemReader::FromBytes(std::string(reinterpret_cast<const char*>(data), size));
        NullReporter quiet;
        ReadContext ctx{mode, &quiet, 1 + int(size % 6)};
        FormatData fd;
        SeriesStyle ss;
        LegendCount lc;
        try {
            ReadFixedPart(*in, ctx, 25, 10, fd);
            in->SkipLine();
            in->SkipLine();
            while (!in->AtEnd()) ReadSeriesLine(*in, ctx, ss, lc);
        } catch (const DataError&) {
        }
    }
    return 0;
}
