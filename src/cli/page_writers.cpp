/*
 * Writes drawn pages as PNG, SVG, PDF, WMF or EMF, to a file or to standard output. WriteTarget
 * chooses the writer: a PDF takes all pages in one call, the other kinds go page by page. The PNG
 * and metafile writers finish their picture in memory before opening the sink, while the paged
 * writer draws straight into an output that owns it. Writers hand the reason for a failure up in
 * one error string, which WriteTarget prints. Entry i of the runs belongs to entry i of the
 * command line's pages, so the two must stay in step.
 */
#include "cli/page_writers.h"

#include <cmath>
#include <iostream>
#include <set>

#include "app/clipboard_export.h"
#include "render/dump_text.h"
#include "render/metafile_drawing.h"
#include "render/metafile_surface.h"
#include "render/page_output.h"
#include "render/passes.h"

namespace plova {

// Not one of the screen's messages: once a run for each text with a character
// the WMF's CP932 cannot hold in any form.
void WarnTextsTheWmfCannotHold(const MetafileDrawing& drawing) {
    // Lives as long as the process, so a text that comes up again on a later page or target is not
    // reported twice.
    static std::set<std::string> said;
    for (const std::string& text : drawing.TextsTheWmfCannotHold())
        if (said.insert(text).second)
            std::cerr << "plova: warning: the WMF cannot hold every character of "
                      << dump::Quoted(text)
                      << " (it writes \"?\" for them); the EMF (.emf) holds them\n";
}

namespace {

// ToFile may yield no sink, so every caller tests the pointer before writing.
std::unique_ptr<OutputSink> OpenSink(const std::string& path, std::string& error) {
    return path == "-" ? OutputSink::ToStandardOutput() : OutputSink::ToFile(path, error);
}

// The printer drawing of the area at `dpi`, anti-aliased, as a picture.
QImage RasterPage(PlovaState& st, const SlotSet& slotSet, const CommandLine& cl,
                  const MetaWindow& area, std::string& error) {
    // The caller must have checked that rasterDpi is set; WritePngPage does so.
    const double dpi = *cl.rasterDpi;
    const QRect dots = AreaDots(area, dpi);
    // The whole page is the A4 sheet in whole pixels (2480 x 3508 at 300 dpi), a crop its dots.
    const bool whole = area.orgX == 0 && area.orgY == 0 && area.extX == kPageWidthTwips &&
                       area.extY == kPageHeightTwips;
    const QSize sheet(int(std::lround(210 / 25.4 * dpi)), int(std::lround(297 / 25.4 * dpi)));
    QImage image(whole ? sheet : dots.size(), QImage::Format_RGB32);
    // QImage reports a failed allocation by being null, and this must be caught before a painter
    // is opened on it.
    if (image.isNull()) {
        error = "no memory for a picture of " + std::to_string(dots.width()) + " x " +
                std::to_string(dots.height()) + " pixels";
        return image;
    }
    // A new QImage's pixels are uninitialised, so the paper has to be painted first.
    image.fill(Qt::white);
    QPainter painter(&image);
    // Moves the area's corner to the picture's corner: if the dots start at (300, 200), what is
    // drawn there lands on pixel (0, 0).
    painter.translate(-dots.topLeft());
    const float tpp = TwipsPerPixel(cl.screenDpi);
    RunPrinterPass(st, painter, PrinterScaleForDpi(tpp, tpp, dpi, dpi), slotSet,
                   /*antialiased=*/true);
    painter.end();
    return image;
}

// With rasterDpi the page is drawn afresh from its records by the printer pass; without it the
// finished screen picture is reused. The dpi handed to WritePng follows that choice.
bool WritePngPage(const std::string& path, const SlotSet& slotSet, DrawnPage& run,
                  const CommandLine& cl, std::string& error) {
    QImage image;
    double dpi = cl.screenDpi;
    if (cl.rasterDpi) {
        image = RasterPage(run.records, slotSet, cl, run.area, error);
        if (image.isNull()) return false;
        dpi = *cl.rasterDpi;
    } else {
        const float tpp = TwipsPerPixel(cl.screenDpi);
        image = run.screen->Page();
        const QRect part = AreaPixels(run.area, tpp, tpp, image.size());
        // Copies pixels only for a crop; the whole page goes out as it is.
        if (part != image.rect()) image = image.copy(part);
    }
    std::unique_ptr<OutputSink> sink = OpenSink(path, error);
    return sink && WritePng(image, dpi, *sink, error);
}

// The metafile drawing as a WMF (placeable) or an EMF.
bool WriteMetafilePage(OutputKind kind, const std::string& path, const SlotSet& slotSet,
                       DrawnPage& run, const CommandLine& cl, std::string& error) {
    const float tpp = TwipsPerPixel(cl.screenDpi);
    const MetafileDrawing drawing =
        RecordMetafileDrawing(run.records, slotSet, run.area, MetaScale(tpp, tpp));
    // Only the WMF needs the warning, as the EMF holds the characters.
    if (kind == OutputKind::Wmf) WarnTextsTheWmfCannotHold(drawing);
    const std::vector<std::uint8_t> bytes = kind == OutputKind::Wmf
                                                ? PlaceableMetafile(WmfBytes(drawing), run.area)
                                                : EmfBytes(drawing);
    std::unique_ptr<OutputSink> sink = OpenSink(path, error);
    return sink && sink->WriteAndCommit(bytes, error);
}

// The printer drawing of pages first..last (one each for SVG, all of them for PDF).
bool WritePaged(PageOutput::Kind kind, const std::string& path, const CommandLine& cl,
                std::vector<DrawnPage>& runs, std::size_t first, std::size_t last,
                std::string& error) {
    std::unique_ptr<OutputSink> sink = OpenSink(path, error);
    if (!sink) return false;
    // The output takes over the sink and opens with the first page's area, so that page needs no
    // NewPage call. For pages 0 to 2, Begin covers 0 and the loop adds 1 and 2.
    std::unique_ptr<PageOutput> out =
        PageOutput::Begin(kind, std::move(sink), int(cl.printerDpi), runs[first].area, error);
    if (!out) return false;
    const float tpp = TwipsPerPixel(cl.screenDpi);
    for (std::size_t i = first; i <= last; ++i) {
        if (i > first && !out->NewPage(runs[i].area, error)) return false;
        // The scale uses the output's own dpi rather than the requested number, so the drawing
        // fits the painter it goes to.
        RunPrinterPass(runs[i].records, out->painter(),
                       PrinterScaleForDpi(tpp, tpp, out->dpi(), out->dpi()), cl.pages[i]);
    }
    // Reached only when every page was added; an earlier return drops the output without a commit.
    return out->Commit(error);
}

} // namespace

// The runs must not be empty for a PDF, since pages - 1 is unsigned and would wrap.
bool WriteTarget(const OutputTarget& t, const CommandLine& cl, std::vector<DrawnPage>& runs) {
    const std::size_t pages = runs.size();
    std::string error;
    if (t.kind == OutputKind::Pdf) {
        // One page that overflows refuses the whole PDF, and this is settled before the target is
        // opened.
        for (std::size_t i = 0; i < pages; ++i) {
            if (!runs[i].pageOverflows) continue;
            std::cerr << "plova: " << t.path << " not written: "
                      << (pages > 1 ? "page " + std::to_string(i + 1) : std::string("the page"))
                      << " cannot be printed\n";
            return false;
        }
        if (WritePaged(PageOutput::Kind::Pdf, t.path, cl, runs, 0, pages - 1, error)) return true;
        std::cerr << "plova: cannot write " << error << "\n";
        return false;
    }
    // A failed page does not stop the ones after it, but it makes the final result false.
    bool all = true;
    for (std::size_t i = 0; i < pages; ++i) {
        const std::string path = pages > 1 ? NumberedPath(t.path, int(i) + 1) : t.path;
        bool ok = false;
        switch (t.kind) {
        case OutputKind::Png:
            ok = WritePngPage(path, cl.pages[i], runs[i], cl, error);
            break;
        case OutputKind::Svg:
            ok = WritePaged(PageOutput::Kind::Svg, path, cl, runs, i, i, error);
            break;
        case OutputKind::Wmf:
        case OutputKind::Emf:
            ok = WriteMetafilePage(t.kind, path, cl.pages[i], runs[i], cl, error);
            break;
        // PDF has already returned above; the case only keeps the switch complete.
        case OutputKind::Pdf:
            break;
        }
        if (!ok) std::cerr << "plova: cannot write " << error << "\n";
        all = all && ok;
    }
    return all;
}

} // namespace plova
