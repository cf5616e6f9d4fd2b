#pragma once
// The screen drawing pass behind "描画開始": every filled slot drawn on a new screen picture in
// reporting mode. Behind an interface so that the windows can be tested with a pass of known
// outcome.

#include <QImage>
#include <functional>
#include <memory>

#include "app/twips.h"
#include "model/messages.h"
#include "render/driver.h"

namespace plova {

class ScreenDrawing {
public:
    using VirtualChanged = std::function<void(const QImage& virtualPage)>;
    virtual ~ScreenDrawing() = default;
    // Runs the pass (RowTop, DrawnBottom and the records in st are updated) and returns the page
    // picture. onVirtual is called whenever something appeared on the virtual canvas picture.
    virtual QImage Draw(PlovaState& st, const SlotSet& slotFiles, Reporter& reporter,
                        const ScaleFactors& scale, const VirtualChanged& onVirtual) = 0;
    // The same pass again, from the records as they were before it, for a scaled screen: a
    // picture of devicePixelRatio device pixels per screen pixel (the same layout) whose
    // messages are dropped, the first pass having shown them. A null image when there is none.
    virtual QImage DrawSharp(PlovaState st, const SlotSet& slotFiles, const ScaleFactors& scale,
                             double devicePixelRatio) {
        (void)st, (void)slotFiles, (void)scale, (void)devicePixelRatio;
        return {};
    }
};

// The pass on the real screen surface.
std::unique_ptr<ScreenDrawing> MakeScreenDrawing();

} // namespace plova
