#pragma once
// Writing the drawn pages to the render command's outputs, each kind from its own drawing.

#include <memory>
#include <vector>

#include "cli/command_line.h"
#include "render/driver.h"
#include "render/metafile_drawing.h"
#include "render/screen_surface.h"

namespace plova {

// One page's screen drawing, the page's records (each page is a run of its own, and every output
// of a page draws on its records in turn), and the part of the page its outputs show.
struct DrawnPage {
    std::unique_ptr<ScreenSurface> screen;
    PlovaState records;
    PassResult result;
    bool pageOverflows = false;
    MetaWindow area; // the whole page unless cropped
};

// Writes one -o target for every page (one file, or NAME-1, NAME-2, ...). False when any of it
// was not written; the reason is said on standard error, one line each.
// Our own warning on standard error for the texts of a metafile drawing that the WMF cannot hold
// (each text once a run).
void WarnTextsTheWmfCannotHold(const MetafileDrawing& drawing);

bool WriteTarget(const OutputTarget& target, const CommandLine& cl, std::vector<DrawnPage>& pages);

} // namespace plova
