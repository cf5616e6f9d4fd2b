#include "render/passes.h"

#include "render/fonts.h"
#include "render/metafile_surface.h"
#include "render/printer_surface.h"

namespace plova {

PassResult RunPrinterPass(QPainter& painter, double dpiX, double dpiY, float screenTwipsPerPixelX,
                          float screenTwipsPerPixelY, const SlotSet& slotFiles) {
    // The surface collects shapes; its end sends the last of them to the painter.
    PrinterSurface printer(painter, dpiX, dpiY, screenTwipsPerPixelX, screenTwipsPerPixelY);
    PlovaState st;
    NullReporter quiet;
    return RunPass(st, printer, slotFiles, Mode::Silent, quiet);
}

std::vector<std::uint8_t> RecordMetafile(const SlotSet& slotFiles, const MetaWindow& window,
                                         float screenTwipsPerPixelX, float screenTwipsPerPixelY) {
    return WmfBytes(
        RecordMetafileDrawing(slotFiles, window, screenTwipsPerPixelX, screenTwipsPerPixelY));
}

MetafileDrawing RecordMetafileDrawing(const SlotSet& slotFiles, const MetaWindow& window,
                                      float screenTwipsPerPixelX, float screenTwipsPerPixelY,
                                      MetafileContent content) {
    QtTextMeasurer measurer(screenTwipsPerPixelX);
    MetafileSurface meta(window, screenTwipsPerPixelX, screenTwipsPerPixelY, measurer);
    if (content == MetafileContent::TextsOnly) meta.RecordTextsOnly();
    PlovaState st;
    NullReporter quiet;
    RunPass(st, meta, slotFiles, Mode::Silent, quiet);
    return meta.TakeDrawing();
}

} // namespace plova
