/*
 * Writes a page to a file in the format that kind selects. SavePage refuses a PDF that does not
 * fit, picks the records to draw on and calls Save, which crops the screen picture, runs the
 * printer pass or records a metafile drawing. Every format goes out through an OutputSink opened
 * on the path. SaveKindOf, SaveFilters and FilterExtension translate between file endings, kinds
 * and dialog filters.
 */
#include "app/save_page.h"

#include <QFileInfo>

#include "app/clipboard_export.h"
#include "render/metafile_drawing.h"
#include "render/metafile_surface.h"
#include "render/page_output.h"
#include "render/passes.h"

namespace plova {

namespace {

// The printer drawing's resolution, as `plova render` draws it by default.
constexpr int kSaveDpi = 600;

bool SaveBytes(const QString& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    std::unique_ptr<OutputSink> sink = OutputSink::ToFile(path.toStdString(), error);
    return sink && sink->WriteAndCommit(bytes, error);
}

bool Save(const QString& path, SaveKind kind, const PageToSave& page, PlovaState& st,
          std::string& error) {
    const MetaWindow window = CopyWindow(page.band.BandAnchor, page.band.BandEnd);
    const float tppX = page.twips.perPixelX, tppY = page.twips.perPixelY;
    switch (kind) {
    case OutputKind::Png: {
        // A zero band end means no rectangle was drawn, so the picture goes out uncropped.
        const bool whole = IsZero(page.band.BandEnd);
        const QImage image =
            whole ? page.screen
                  : page.screen.copy(AreaPixels(window, tppX, tppY, page.screen.size()));
        std::unique_ptr<OutputSink> sink = OutputSink::ToFile(path.toStdString(), error);
        // An inch has 1440 twips, so 15 twips a pixel give 96 dots per inch.
        return sink && WritePng(image, 1440.0 / double(tppX), *sink, error);
    }
    case OutputKind::Pdf:
    case OutputKind::Svg: {
        std::unique_ptr<OutputSink> sink = OutputSink::ToFile(path.toStdString(), error);
        if (!sink) return false;
        // The sink moves into the page output, so from here the file can only be finished through
        // out->Commit.
        std::unique_ptr<PageOutput> out = PageOutput::Begin(
            kind == OutputKind::Pdf ? PageOutput::Kind::Pdf : PageOutput::Kind::Svg,
            std::move(sink), kSaveDpi, window, error);
        if (!out) return false;
        RunPrinterPass(st, out->painter(), PrinterScaleForDpi(tppX, tppY, kSaveDpi, kSaveDpi),
                       page.slotFiles);
        return out->Commit(error);
    }
    case OutputKind::Wmf:
    case OutputKind::Emf: {
        const MetafileDrawing drawing =
            RecordMetafileDrawing(st, page.slotFiles, window, MetaScale(tppX, tppY));
        // A plain WMF carries no bounds, so the window goes into a placeable header; an EMF has
        // bounds in its own header.
        return SaveBytes(path,
                         kind == OutputKind::Wmf ? PlaceableMetafile(WmfBytes(drawing), window)
                                                 : EmfBytes(drawing),
                         error);
    }
    }
    return false;
}

} // namespace

std::optional<SaveKind> SaveKindOf(const QString& path) {
    // Only the part after the last dot counts: "page.v2.PDF" is looked up as "pdf".
    const QString ext = QFileInfo(path).suffix();
    if (ext.isEmpty()) return std::nullopt;
    return KindNamed(ext.toLower().toStdString());
}

QStringList SaveFilters() {
    QStringList f;
    auto filter = [](const OutputKindRow& row) {
        const QString ext = QString::fromLatin1(row.name.data(), qsizetype(row.name.size()));
        return ext.toUpper() + QStringLiteral(" (*.") + ext + QStringLiteral(")");
    };
    f << filter(RowOf(OutputKind::Pdf));
    // PDF was added above and is skipped here, so it is not listed twice.
    for (const OutputKindRow& row : kOutputKinds)
        if (row.kind != OutputKind::Pdf) f << filter(row);
    return f;
}

QString FilterExtension(const QString& filter) {
    // In "PDF (*.pdf)" from is 4 and to is 10, so mid(7, 3) gives "pdf". A filter without this
    // form gives an empty string.
    const qsizetype from = filter.indexOf(QStringLiteral("(*."));
    const qsizetype to = filter.indexOf(u')', from);
    if (from < 0 || to < 0) return {};
    return filter.mid(from + 3, to - from - 3);
}

bool SavePage(const QString& path, SaveKind kind, const PageToSave& page, QString& error) {
    // Checked before a sink is opened, so a refused save leaves an existing file alone.
    if (kind == SaveKind::Pdf && !page.fitsSheet) {
        error = QStringLiteral("ページを越えるので PDF にはできません。");
        return false;
    }
    PlovaState fresh;
    std::string e;
    // Save works on the caller's records themselves, not a copy; the fresh state serves only when
    // there are none.
    const bool ok = Save(path, kind, page, page.records ? *page.records : fresh, e);
    if (!ok) error = QString::fromStdString(e);
    return ok;
}

} // namespace plova
