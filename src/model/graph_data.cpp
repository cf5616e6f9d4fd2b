#include "model/graph_data.h"

#include <cmath>

#include "model/errors.h"
#include "model/item_reader.h"

namespace plova {

namespace {

// Messages of the numeric data file name the item they are about.
void Tell(const ReadContext& ctx, const ItemReader& in, const std::string& title,
          std::string_view text, Severity severity) {
    Say(ctx, Message{title, text, severity, in.path(), in.Line()});
}

[[noreturn]] void End(const ReadContext& ctx, const ItemReader& in, std::string_view text) {
    Tell(ctx, in, NumericTitle(ctx.slotNo), text, Severity::Error);
    throw DataError(DataError::Kind::Checked, "the numeric data file ends the slot");
}

// ln(v) / ln(10) in double, then to float: log10 would round a few values differently.
float Log10(float v) {
    return static_cast<float>(std::log(double{v}) / std::log(10.0));
}

} // namespace

void ReadPointCount(ItemReader& in, const ReadContext& ctx, GraphData& gd) {
    const std::int32_t n = in.ReadI32();
    gd.PointCount = n;
    if (n < 1 || n > kMaxPointCount) {
        // Points are counted with a 16-bit index; a larger block is as wrong as an empty one.
        gd.SeriesX.clear();
        gd.SeriesY.clear();
        End(ctx, in, msg::BadCount);
    }
    const auto size = static_cast<std::size_t>(n) + 2;
    gd.SeriesX.assign(size, 0.0f);
    gd.SeriesY.assign(size, 0.0f);
}

void ReadPoints(ItemReader& in, const ReadContext& ctx, const FormatData& fd, SeriesStyle& ss,
                GraphData& gd) {
    const auto n = static_cast<std::size_t>(gd.PointCount);
    for (std::size_t i = 1; i <= n; ++i) {
        float& x = gd.SeriesX[i];
        float& y = gd.SeriesY[i];
        x = in.ReadF32();
        y = in.ReadF32();
        // Silent passes end the slot here too: there is nothing sound to draw for such a value.
        if (fd.XLG == 1) {
            if (x <= 0) End(ctx, in, msg::NoLogarithm);
            x = Log10(x);
        }
        if (fd.YLG == 1) {
            if (y <= 0) End(ctx, in, msg::NoLogarithm);
            y = Log10(y);
        }
        if (i >= 2 && ss.IPL != 0 && x == gd.SeriesX[i - 1]) {
            // A curve through two points at the same x divides by their distance.
            Tell(ctx, in, FormatTitle(ctx.slotNo), msg::EqualX, Severity::Warning);
            ss.IPL = 0;
        }
    }
}

} // namespace plova
