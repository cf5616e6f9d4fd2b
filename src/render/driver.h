#pragma once
// The graph driver: one slot (Drw), the slot procedures with their row steps, and a whole pass.

#include <array>
#include <string>

#include "model/format_data.h"
#include "render/draw_surface.h"
#include "render/plova_state.h"

namespace plova {

struct SlotFiles {
    std::string format, numeric, comment;
};
using SlotSet = std::array<SlotFiles, 6>; // A..F

inline constexpr float kSlotLeftColumn = 25.0f;
inline constexpr float kSlotRightColumn = 120.0f;
inline constexpr float kFirstRowTop = 10.0f;

struct PassResult {
    int slotsEnded = 0; // slots whose drawing ended early (a message said so, or silently)
};

// Draws one slot's format and numeric data files. Returns false when the slot was ended early.
bool Drw(PlovaState& st, DrawSurface& s, const ReadContext& ctx, const std::string& formatPath,
         const std::string& numericPath, float slotLeft, float rowTop);

// One slot procedure (slotNo 1..6): Drw, the comments, the row step.
bool DrawSlot(PlovaState& st, DrawSurface& s, const ReadContext& ctx, const SlotSet& slots,
              int slotNo);

// Told around each slot procedure of a pass; the page lint reads the drawing slot by slot.
class SlotObserver {
public:
    virtual ~SlotObserver() = default;
    virtual void SlotBegins(int slotNo) = 0;
    virtual void SlotEnds(int slotNo, const PlovaState& st) = 0;
};

// RowTop = 10, DrawnBottom = 0, then every slot whose format box is filled, A to F.
PassResult RunPass(PlovaState& st, DrawSurface& s, const SlotSet& slots, Mode mode,
                   Reporter& reporter, SlotObserver* observer = nullptr);

} // namespace plova
