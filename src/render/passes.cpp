/*
 * Runs the same RunPass over two kinds of surface, one painting through a QPainter and one
 * recording a metafile. Both work on the caller's PlovaState. RecordMetafile only turns the
 * drawing from RecordMetafileDrawing into bytes.
 */
#include "render/passes.h"

#include "render/fonts.h"
#include "render/metafile_surface.h"
#include "render/printer_surface.h"

namespace plova {

PassResult RunPrinterPass(PlovaState& st, QPainter& painter, const ScaleFactors& scale,
                          const SlotSet& slotFiles, bool antialiased) {
    // The surface collects shapes; its end sends the last of them to the painter.
    PrinterSurface printer(painter, scale);
    if (antialiased) painter.setRenderHint(QPainter::Antialiasing, true);
    NullReporter quiet;
    // The result is formed before `printer` is destroyed, so the last shapes go out after RunPass
    // returns.
    return RunPass(st, printer, slotFiles, Mode::Silent, quiet);
}

std::vector<std::uint8_t> RecordMetafile(PlovaState& st, const SlotSet& slotFiles,
                                         const MetaWindow& window, const ScaleFactors& scale) {
    return WmfBytes(RecordMetafileDrawing(st, slotFiles, window, scale));
}

MetafileDrawing RecordMetafileDrawing(PlovaState& st, const SlotSet& slotFiles,
                                      const MetaWindow& window, const ScaleFactors& scale,
                                      MetafileContent content) {
    // Declared before `meta`, so it is destroyed after the surface that is given it.
    QtTextMeasurer measurer(scale.ScreenDotsPerMmX);
    MetafileSurface meta(window, scale, measurer);
    if (content == MetafileContent::TextsOnly) meta.RecordTextsOnly();
    NullReporter quiet;
    RunPass(st, meta, slotFiles, Mode::Silent, quiet);
    return meta.TakeDrawing();
}

} // namespace plova
