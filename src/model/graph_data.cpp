#include "model/graph_data.h"

#include <cmath>

#include "model/item_reader.h"

namespace plova {

namespace {

void Say(const ReadContext& ctx, const std::string& title, std::string_view text) {
    if (ctx.mode == Mode::Reporting && ctx.reporter) ctx.reporter->Report(title, text);
}

// ln(v) / ln(10) in double, then to float: log10 would round a few values differently.
float Log10(float v) {
    return static_cast<float>(std::log(double{v}) / std::log(10.0));
}

} // namespace

ReadOutcome ReadSeriesBlock(ItemReader& in, const ReadContext& ctx, const FormatData& fd,
                            SeriesStyle& ss, GraphData& gd, bool& trapArmed) {
    const std::int32_t n = in.ReadI32();
    gd.PointCount = n;
    if (n < 1 || n > kMaxPointCount) {
        // Points are counted with a 16-bit index; a larger block is as wrong as an empty one.
        Say(ctx, NumericTitle(ctx.slotNo), msg::BadCount);
        gd.SeriesX.clear();
        gd.SeriesY.clear();
        return ReadOutcome::EndSlot;
    }
    const auto size = static_cast<std::size_t>(n) + 2;
    gd.SeriesX.assign(size, 0.0f);
    gd.SeriesY.assign(size, 0.0f);

    trapArmed = true;
    for (std::size_t i = 1; i <= static_cast<std::size_t>(n); ++i) {
        float& x = gd.SeriesX[i];
        float& y = gd.SeriesY[i];
        x = in.ReadF32();
        y = in.ReadF32();
        // Silent passes end the slot here too: there is nothing sound to draw for such a value.
        if (fd.XLG == 1) {
            if (x <= 0) {
                Say(ctx, NumericTitle(ctx.slotNo), msg::NoLogarithm);
                return ReadOutcome::EndSlot;
            }
            x = Log10(x);
        }
        if (fd.YLG == 1) {
            if (y <= 0) {
                Say(ctx, NumericTitle(ctx.slotNo), msg::NoLogarithm);
                return ReadOutcome::EndSlot;
            }
            y = Log10(y);
        }
        if (i >= 2 && ss.IPL != 0 && x == gd.SeriesX[i - 1]) {
            // A curve through two points at the same x divides by their distance.
            Say(ctx, FormatTitle(ctx.slotNo), msg::EqualX);
            ss.IPL = 0;
        }
    }
    return ReadOutcome::Go;
}

} // namespace plova
