#include "app/screen_drawing.h"

#include "layout/page.h"
#include "render/recording_surface.h"

namespace plova {

namespace {

// Until the screen surface is built in, the pass runs on the recording surface at the screen's
// scale: every message is still shown, the page picture stays white.
class RecordedScreenDrawing final : public ScreenDrawing {
public:
    QImage Draw(PlovaState& st, const SlotSet& slotFiles, Reporter& reporter,
                const ScreenTwips& twips, const VirtualChanged&) override {
        RecordingSurface surface(kTwipsPerMm / twips.perPixelX, kTwipsPerMm / twips.perPixelY);
        RunPass(st, surface, slotFiles, Mode::Reporting, reporter);
        QImage page(twips.Size(kPageWidthTwips, kPageHeightTwips), QImage::Format_RGB32);
        page.fill(Qt::white);
        return page;
    }
};

} // namespace

std::unique_ptr<ScreenDrawing> MakeScreenDrawing() {
    return std::make_unique<RecordedScreenDrawing>();
}

} // namespace plova
