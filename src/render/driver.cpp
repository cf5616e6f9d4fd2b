/*
 * Draws one page pass over up to six slots, laid out as three rows of two columns. RunPass takes
 * the slots in order, and DrawSlot draws one through Drw, adds its comment and moves the row down.
 * Drw reads the format file, draws the frame, then reads and draws series by series until either
 * file ends. A DataError ends only its own slot: Drw tracks the phase and the file being read, and
 * SayEnd picks the message from them. PlovaState carries the row position from slot to slot, so
 * the order matters.
 */
#include "render/driver.h"

#include <memory>

#include "model/curve.h"
#include "model/graph_data.h"
#include "model/item_reader.h"
#include "model/messages.h"
#include "render/elements.h"

namespace plova {

namespace {

// The message of a slot's end, by where the driver stood and what went wrong. A check that
// ended the slot has said its own message; for the rest this table is the only place.
struct EndRow {
    SlotPhase phase;
    SlotFile file;
    enum class Kinds { Any, EndOfFile, Other } kinds;
    // Chooses the title only; it can differ from the row's file, as in the row for a format error
    // in the Points phase.
    bool numericTitle;
    std::string (*text)(std::string_view path); // path: the file of the row
};

std::string BadData(std::string_view) {
    return std::string(msg::BadData);
}

// The first matching row is used. Each phase and file that Drw can be in when an error is thrown
// needs a row here, or the slot ends without a message.
constexpr EndRow kEndRows[] = {
    {SlotPhase::OpenFormat, SlotFile::Format, EndRow::Kinds::Any, false, msg::CannotOpenFormat},
    {SlotPhase::OpenNumeric, SlotFile::Numeric, EndRow::Kinds::Any, true, msg::CannotOpenNumeric},
    {SlotPhase::FormatHead, SlotFile::Format, EndRow::Kinds::EndOfFile, false, msg::FormatTooShort},
    {SlotPhase::FormatHead, SlotFile::Format, EndRow::Kinds::Other, false, msg::BadValueBeforeData},
    {SlotPhase::FirstSeries, SlotFile::Format, EndRow::Kinds::EndOfFile, false,
     msg::FormatTooShort},
    {SlotPhase::FirstSeries, SlotFile::Format, EndRow::Kinds::Other, false,
     msg::BadValueBeforeData},
    {SlotPhase::FirstSeries, SlotFile::Numeric, EndRow::Kinds::Any, true, msg::BadValueBeforeData},
    {SlotPhase::Points, SlotFile::Format, EndRow::Kinds::Any, true, BadData},
    {SlotPhase::Points, SlotFile::Numeric, EndRow::Kinds::Any, true, BadData},
};

bool Matches(const EndRow& row, const SlotEnd& end) {
    if (row.phase != end.phase || row.file != end.file) return false;
    switch (row.kinds) {
    case EndRow::Kinds::Any:
        return true;
    case EndRow::Kinds::EndOfFile:
        return end.kind == DataError::Kind::EndOfFile;
    case EndRow::Kinds::Other:
        return end.kind != DataError::Kind::EndOfFile;
    }
    return false;
}

void SayEnd(const ReadContext& ctx, const SlotEnd& end, const std::string& path) {
    if (end.kind == DataError::Kind::Checked) return;
    for (const EndRow& row : kEndRows) {
        if (!Matches(row, end)) continue;
        const std::string title =
            row.numericTitle ? NumericTitle(ctx.slotNo) : FormatTitle(ctx.slotNo);
        const std::string text = row.text(path);
        Say(ctx, Message{title, text, Severity::Error, path, end.line});
        return;
    }
}

// Turns a failed open into a DataError, so that Drw handles it in the same place as bad data.
std::unique_ptr<ItemReader> OpenOrThrow(const std::string& path) {
    std::unique_ptr<ItemReader> r = ItemReader::Open(path);
    if (!r) throw DataError(DataError::Kind::CannotOpen, "cannot open " + path);
    return r;
}

// The curve through the series just read, then its line and markers.
void DrawSeries(PlovaState& st, DrawSurface& s, const ReadContext& ctx, const ItemReader& num) {
    // Checked before the curve is computed, and outside the try below, so a curve that is too long
    // ends the slot in either mode. The Checked kind keeps SayEnd from adding a second message.
    const std::int64_t m = CurvePointCount(st.gd.PointCount, st.ss.IPL);
    if (m < 0 || m > kMaxCurvePoints) {
        const std::string title = NumericTitle(ctx.slotNo);
        Say(ctx, Message{title, msg::BadCount, Severity::Error, num.path(), num.Line()});
        throw DataError(DataError::Kind::Checked, "curve too long");
    }
    try {
        // The sign of IPL picks the method: -5 gives a Chebyshev curve, 0 or 5 a spline.
        if (st.ss.IPL < 0)
            ChebyshevCurve(st.gd, st.ss.IPL, st.curve);
        else
            SplineCurve(st.gd, st.ss.IPL, st.curve);
    } catch (const DataError&) {
        // The screen reports it and ends the slot; a silent pass skips just this series.
        if (ctx.mode == Mode::Reporting) throw;
        // The points of this series have already been read, so the caller's loop can go on with
        // the next one.
        return;
    }
    // The line goes first so that the markers lie on top of it, and ReadSlotInk credits markers to
    // the line before them.
    LinDrw(st, s);
    if (st.ss.MarkerSize > 0) PntDrw(st, s);
}

} // namespace

// Returns nothing when the slot ends normally, otherwise where and why it stopped. What was drawn
// before an error stays on the surface.
std::optional<SlotEnd> Drw(PlovaState& st, DrawSurface& s, const ReadContext& ctx,
                           const std::string& formatPath, const std::string& numericPath,
                           float slotLeft, float rowTop) {
    SlotPhase phase = SlotPhase::OpenFormat;
    SlotFile file = SlotFile::Format;
    std::unique_ptr<ItemReader> fmt, num;
    try {
        fmt = OpenOrThrow(formatPath);
        phase = SlotPhase::FormatHead;
        ReadFixedPart(*fmt, ctx, slotLeft, rowTop, st.fd);
        FrmDrw(st, s);
        fmt->SkipLine();
        fmt->SkipLine();
        // Without a numeric file the slot is just its frame, which is not an error.
        if (numericPath.empty()) return std::nullopt;

        phase = SlotPhase::OpenNumeric;
        file = SlotFile::Numeric;
        num = OpenOrThrow(numericPath);
        st.lc = LegendCount{};
        phase = SlotPhase::FirstSeries;
        for (;;) {
            // Running out of either file between series is the normal end: three series lines with
            // two sets of points draw two series.
            if (fmt->AtEnd() || num->AtEnd()) return std::nullopt;
            file = SlotFile::Format;
            ReadSeriesLine(*fmt, ctx, st.ss, st.lc);
            file = SlotFile::Numeric;
            ReadPointCount(*num, ctx, st.gd);
            // The phase stays at Points from here on, so a bad format line of the second series is
            // reported by the Points row, not as FirstSeries.
            phase = SlotPhase::Points;
            ReadPoints(*num, ctx, st.fd, st.ss, st.gd);
            DrawSeries(st, s, ctx, *num);
        }
    } catch (const DataError& e) {
        // The reader is null if its file could not be opened; the line is then given as 0.
        const ItemReader* reader = file == SlotFile::Format ? fmt.get() : num.get();
        const SlotEnd end{phase, file, e.kind(), reader ? reader->Line() : 0};
        SayEnd(ctx, end, file == SlotFile::Format ? formatPath : numericPath);
        return end;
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

// slotNo must be 1 to 6, as it indexes both tables unchecked.
std::optional<SlotEnd> DrawSlot(PlovaState& st, DrawSurface& s, const ReadContext& ctx,
                                const SlotSet& slots, int slotNo) {
    const std::size_t i = static_cast<std::size_t>(slotNo - 1);
    const SlotFiles& files = slots[i];
    const SlotRow& row = kSlots[i];
    ReadContext slotCtx = ctx;
    slotCtx.slotNo = slotNo;

    const std::optional<SlotEnd> end =
        Drw(st, s, slotCtx, files.format, files.numeric, row.left, st.RowTop);
    // Drawn even when Drw ended with an error.
    if (st.fd.CommentTextSize > 0 && !files.comment.empty()) Cmt(st, s, files.comment, slotCtx);

    // A left slot moves the row only if its right neighbour is unused; otherwise both share RowTop
    // and the right slot moves it. With slot 2 unused, RowTop 20 and DrawnBottom 110, slot 3
    // starts at 110. A right slot never moves the row up, and slot 6 has no row after it.
    if (!row.rightColumn) {
        if (slots[static_cast<std::size_t>(row.rightNeighbour)].format.empty())
            st.RowTop = st.DrawnBottom;
    } else if (slotNo != 6) {
        if (st.DrawnBottom > st.RowTop) st.RowTop = st.DrawnBottom;
    }
    return end;
}

PassResult RunPass(PlovaState& st, DrawSurface& s, const SlotSet& slots, Mode mode,
                   Reporter& reporter, SlotObserver* observer) {
    PassResult result;
    // Reset here so that a state used for an earlier pass starts again at the top of the page.
    st.RowTop = kFirstRowTop;
    st.DrawnBottom = 0;
    ReadContext ctx;
    ctx.mode = mode;
    ctx.reporter = &reporter;
    for (int slotNo = 1; slotNo <= 6; ++slotNo) {
        if (slots[static_cast<std::size_t>(slotNo - 1)].format.empty()) continue;
        if (observer) observer->SlotBegins(slotNo);
        // Counts the slots stopped by an error, not those completed. The observer's SlotEnds still
        // follows for them.
        if (DrawSlot(st, s, ctx, slots, slotNo)) ++result.slotsEnded;
        if (observer) observer->SlotEnds(slotNo, st);
    }
    return result;
}

} // namespace plova
