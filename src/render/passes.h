#pragma once
// The printer and metafile drawings of a slot set, as the desktop program's output commands and
// the headless renderer both run them: silent (the slot files' messages were the screen's to
// show), on the run's records, which every pass overwrites in turn.

#include <QPainter>
#include <cstdint>
#include <vector>

#include "layout/page.h"
#include "render/driver.h"
#include "render/metafile_drawing.h"

namespace plova {

// Draws every filled slot on `painter`, which is active on a paged device whose scale set-up is
// `scale` (PrinterScale), origin at the page's top-left corner (a transform or clip already set
// on the painter is kept: that is how a part of the page is drawn). Everything has reached the
// painter when it returns; ending the painter (and the job) is the caller's. `antialiased`
// smooths the shapes too, for a picture of the printed page (a printer's dots are too fine to
// need it).
PassResult RunPrinterPass(PlovaState& st, QPainter& painter, const ScaleFactors& scale,
                          const SlotSet& slotFiles, bool antialiased = false);

// Records every filled slot in a metafile whose window is `window`, text measured as the screen
// draws it; returns the closed recording (without the placeable header).
std::vector<std::uint8_t> RecordMetafile(PlovaState& st, const SlotSet& slotFiles,
                                         const MetaWindow& window, const ScaleFactors& scale);
// The same recording as a drawing, for callers that write it in more than one form (WmfBytes,
// EmfBytes) or ask which texts the WMF cannot hold (for that alone, TextsOnly).
enum class MetafileContent { Whole, TextsOnly };
MetafileDrawing RecordMetafileDrawing(PlovaState& st, const SlotSet& slotFiles,
                                      const MetaWindow& window, const ScaleFactors& scale,
                                      MetafileContent content = MetafileContent::Whole);

} // namespace plova
