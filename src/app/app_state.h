#pragma once
// What the desktop program keeps for the whole run, beside the drawing records: the window
// places, the view size of the last drawing and the selection rectangle on the page.

#include "layout/page.h"
#include "render/plova_state.h"

namespace plova {

// Page millimetres; (0, 0) means "none". The state outlives the canvas window.
struct SelectionBand {
    PointMm BandAnchor; // where the last press on the page happened
    PointMm BandTrack;  // far corner during a left-button drag
    PointMm BandEnd;    // far corner of the rectangle left on the page
};

inline bool IsZero(PointMm p) {
    return p.x == 0 && p.y == 0;
}

struct DesktopState {
    PlovaState plova;
    ScaleFactors scale;
    float CanvasLeft = 1000, CanvasTop = 500; // twips
    std::int32_t ViewWidth = kCanvasSizes[0].viewWidth, ViewHeight = kCanvasSizes[0].viewHeight;
    std::int32_t PageWidth = kPageWidthTwips, PageHeight = kPageHeightTwips;
    SelectionBand band;
    bool follow = true;         // the canvas window draws the page again when its files change
    bool outputRunning = false; // a print, copy or save runs: no drawing may change the records
};

} // namespace plova
