#include "app/screen_drawing.h"

#include <QElapsedTimer>

#include "render/screen_surface.h"

namespace plova {

namespace {

class SurfaceScreenDrawing final : public ScreenDrawing {
public:
    QImage Draw(PlovaState& st, const SlotSet& slotFiles, Reporter& reporter,
                const ScaleFactors& scale, const VirtualChanged& onVirtual) override {
        ScreenSurface surface(scale);
        // A page may draw tens of thousands of markers: the virtual canvas is handed on a few
        // times a second, not after every one (taking the picture ends its painter).
        QElapsedTimer sinceShown;
        if (onVirtual)
            surface.SetVirtualCanvasChanged([&] {
                if (sinceShown.isValid() && sinceShown.elapsed() < 40) return;
                onVirtual(surface.VirtualPage());
                sinceShown.start();
            });
        RunPass(st, surface, slotFiles, Mode::Reporting, reporter);
        if (onVirtual) onVirtual(surface.VirtualPage());
        return surface.Page();
    }

    // Reporting mode, so that every slot is drawn or ended exactly as in the first pass.
    QImage DrawSharp(PlovaState st, const SlotSet& slotFiles, const ScaleFactors& scale,
                     double devicePixelRatio) override {
        class Unheard final : public Reporter {
        public:
            void Report(std::string_view, std::string_view) override {}
        } unheard;
        ScreenSurface surface(scale, ScreenSurface::Pictures::PageOnly, devicePixelRatio);
        RunPass(st, surface, slotFiles, Mode::Reporting, unheard);
        return surface.Page();
    }
};

} // namespace

std::unique_ptr<ScreenDrawing> MakeScreenDrawing() {
    return std::make_unique<SurfaceScreenDrawing>();
}

} // namespace plova
