#include "render/driver.h"

#include <memory>

#include "model/curve.h"
#include "model/errors.h"
#include "model/graph_data.h"
#include "model/item_reader.h"
#include "model/messages.h"
#include "render/elements.h"

namespace plova {

namespace {

void Say(const ReadContext& ctx, const std::string& title, std::string_view text) {
    if (ctx.mode == Mode::Reporting && ctx.reporter) ctx.reporter->Report(title, text);
}

// A failure before the first point names the file and what is wrong with it.
void SayEarly(const ReadContext& ctx, const DataError& e, bool inFormat, const std::string& path) {
    if (!inFormat) {
        Say(ctx, NumericTitle(ctx.slotNo), msg::BadValueBeforeData(path));
        return;
    }
    Say(ctx, FormatTitle(ctx.slotNo),
        e.kind() == DataError::Kind::EndOfFile ? msg::FormatTooShort(path)
                                               : msg::BadValueBeforeData(path));
}

} // namespace

bool Drw(PlovaState& st, DrawSurface& s, const ReadContext& ctx, const std::string& formatPath,
         const std::string& numericPath, float slotLeft, float rowTop) {
    std::unique_ptr<ItemReader> fmt = ItemReader::Open(formatPath);
    if (!fmt) {
        Say(ctx, FormatTitle(ctx.slotNo), msg::CannotOpenFormat(formatPath));
        return false;
    }
    try {
        if (ReadFixedPart(*fmt, ctx, slotLeft, rowTop, st.fd) == ReadOutcome::EndSlot) return false;
    } catch (const DataError& e) {
        SayEarly(ctx, e, true, formatPath);
        return false;
    }

    FrmDrw(st, s);

    try {
        fmt->SkipLine();
        fmt->SkipLine();
    } catch (const DataError& e) {
        SayEarly(ctx, e, true, formatPath);
        return false;
    }
    if (numericPath.empty()) return true;

    std::unique_ptr<ItemReader> num = ItemReader::Open(numericPath);
    if (!num) {
        Say(ctx, NumericTitle(ctx.slotNo), msg::CannotOpenNumeric(numericPath));
        return false;
    }
    st.lc = LegendCount{};

    // From the first point of the first series on, every failure is the one read error.
    bool trapArmed = false;
    bool inFormat = true;
    try {
        for (;;) {
            if (fmt->AtEnd() || num->AtEnd()) return true;
            inFormat = true;
            ReadSeriesLine(*fmt, ctx, st.ss, st.lc);
            inFormat = false;
            if (ReadSeriesBlock(*num, ctx, st.fd, st.ss, st.gd, trapArmed) == ReadOutcome::EndSlot)
                return false;

            const std::int64_t m = CurvePointCount(st.gd.PointCount, st.ss.IPL);
            if (m < 0 || m > kMaxCurvePoints) {
                Say(ctx, NumericTitle(ctx.slotNo), msg::BadCount);
                return false;
            }
            try {
                if (st.ss.IPL < 0)
                    ChebyshevCurve(st.gd, st.ss.IPL, st.curve);
                else
                    SplineCurve(st.gd, st.ss.IPL, st.curve);
            } catch (const DataError&) {
                // The screen reports it and ends the slot; a silent pass skips just this series.
                if (ctx.mode == Mode::Reporting) throw;
                continue;
            }
            LinDrw(st, s);
            if (st.ss.MarkerSize > 0) PntDrw(st, s);
        }
    } catch (const DataError& e) {
        if (trapArmed)
            Say(ctx, NumericTitle(ctx.slotNo), msg::BadData);
        else
            SayEarly(ctx, e, inFormat, inFormat ? formatPath : numericPath);
        return false;
    }
}

namespace {
struct SlotRow {
    float left;
    int rightNeighbour; // 0-based index of the slot whose emptiness decides the row step, or -1
    bool rightColumn;
};
constexpr std::array<SlotRow, 6> kSlots{{
    {kSlotLeftColumn, 1, false},
    {kSlotRightColumn, -1, true},
    {kSlotLeftColumn, 3, false},
    {kSlotRightColumn, -1, true},
    {kSlotLeftColumn, 5, false},
    {kSlotRightColumn, -1, true},
}};
} // namespace

bool DrawSlot(PlovaState& st, DrawSurface& s, const ReadContext& ctx, const SlotSet& slots,
              int slotNo) {
    const std::size_t i = static_cast<std::size_t>(slotNo - 1);
    const SlotFiles& files = slots[i];
    const SlotRow& row = kSlots[i];
    ReadContext slotCtx = ctx;
    slotCtx.slotNo = slotNo;

    const bool drawn = Drw(st, s, slotCtx, files.format, files.numeric, row.left, st.RowTop);
    if (st.fd.CommentTextSize > 0 && !files.comment.empty()) Cmt(st, s, files.comment, slotCtx);

    if (!row.rightColumn) {
        if (slots[static_cast<std::size_t>(row.rightNeighbour)].format.empty())
            st.RowTop = st.DrawnBottom;
    } else if (slotNo != 6) {
        if (st.DrawnBottom > st.RowTop) st.RowTop = st.DrawnBottom;
    }
    return drawn;
}

PassResult RunPass(PlovaState& st, DrawSurface& s, const SlotSet& slots, Mode mode,
                   Reporter& reporter, SlotObserver* observer) {
    PassResult result;
    st.RowTop = kFirstRowTop;
    st.DrawnBottom = 0;
    ReadContext ctx;
    ctx.mode = mode;
    ctx.reporter = &reporter;
    for (int slotNo = 1; slotNo <= 6; ++slotNo) {
        if (slots[static_cast<std::size_t>(slotNo - 1)].format.empty()) continue;
        if (observer) observer->SlotBegins(slotNo);
        if (!DrawSlot(st, s, ctx, slots, slotNo)) ++result.slotsEnded;
        if (observer) observer->SlotEnds(slotNo, st);
    }
    return result;
}

} // namespace plova
