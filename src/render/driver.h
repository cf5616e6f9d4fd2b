#pragma once
// The graph driver: one slot (Drw), the slot procedures with their row steps, and a whole pass.

#include <cstdint>
#include <optional>
#include <string>

#include "model/errors.h"
#include "model/format_data.h"
#include "model/slot_set.h"
#include "render/draw_surface.h"
#include "render/plova_state.h"

namespace plova {

inline constexpr float kSlotLeftColumn = 25.0f;
inline constexpr float kSlotRightColumn = 120.0f;
inline constexpr float kFirstRowTop = 10.0f;

// Where the driver stood in a slot. The phase decides the message of a failure: before the
// first point a file is named with what is wrong with it; from the first point of the first
// series on, every failure is the one read error.
enum class SlotPhase {
    OpenFormat,  // opening the format data file
    FormatHead,  // lines 1 to 18 of the format data file
    OpenNumeric, // opening the numeric data file
    FirstSeries, // the first series line and the first block's point count
    Points,      // from the first point of the first series on
};
enum class SlotFile { Format, Numeric };

// How a slot's drawing ended early: where the driver stood, which file it was reading, what
// went wrong, and the line of that file (0 where none applies).
struct SlotEnd {
    SlotPhase phase = SlotPhase::OpenFormat;
    SlotFile file = SlotFile::Format;
    DataError::Kind kind = DataError::Kind::CannotOpen;
    std::int32_t line = 0;
};

struct PassResult {
    int slotsEnded = 0; // slots whose drawing ended early (a message said so, or silently)
};

// Draws one slot's format and numeric data files; the slot's end when it was ended early (its
// message already said in reporting mode).
std::optional<SlotEnd> Drw(PlovaState& st, DrawSurface& s, const ReadContext& ctx,
                           const std::string& formatPath, const std::string& numericPath,
                           float slotLeft, float rowTop);

// One slot procedure (slotNo 1..6): Drw, the comments, the row step.
std::optional<SlotEnd> DrawSlot(PlovaState& st, DrawSurface& s, const ReadContext& ctx,
                                const SlotSet& slots, int slotNo);

// Told around each slot procedure of a pass; the page lint reads the drawing slot by slot.
class SlotObserver {
public:
    virtual ~SlotObserver() = default;
    virtual void SlotBegins(int slotNo) = 0;
    virtual void SlotEnds(int slotNo, const PlovaState& st) = 0;
};

// RowTop = 10, DrawnBottom = 0, then every slot whose format box is filled, A to F. The records
// in st are the run's: what a slot does not reach keeps what the slot or pass before left.
PassResult RunPass(PlovaState& st, DrawSurface& s, const SlotSet& slots, Mode mode,
                   Reporter& reporter, SlotObserver* observer = nullptr);

} // namespace plova
