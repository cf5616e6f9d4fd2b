#include "app/save_page.h"

#include <QFileInfo>
#include <QSaveFile>

#include "app/clipboard_export.h"
#include "render/metafile_surface.h"
#include "render/page_output.h"
#include "render/passes.h"

namespace plova {

namespace {

// The printer drawing's resolution, as `plova render` draws it by default.
constexpr int kSaveDpi = 600;

struct KindRow {
    SaveKind kind;
    const char* extension;
    const char* filter;
};
constexpr KindRow kKinds[] = {
    {SaveKind::Pdf, "pdf", "PDF (*.pdf)"},
    {SaveKind::Png, "png", "PNG (*.png)"},
    {SaveKind::Svg, "svg", "SVG (*.svg)"},
    {SaveKind::Wmf, "wmf", "WMF (*.wmf)"},
};

bool SaveBytes(const QString& path, const QByteArray& bytes, QString& error) {
    if (bytes.isEmpty()) {
        error = QStringLiteral("図を描けませんでした。");
        return false;
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        error = f.errorString();
        return false;
    }
    return true;
}

bool SavePaged(PageOutput::Kind kind, const QString& path, const PageToSave& page, QString& error) {
    std::string e;
    std::unique_ptr<PageOutput> out = PageOutput::Begin(kind, path.toStdString(), kSaveDpi, e);
    bool ok = false;
    if (out) {
        RunPrinterPass(out->painter(), out->dpi(), out->dpi(), page.twips.perPixelX,
                       page.twips.perPixelY, page.slotFiles);
        ok = out->Commit(e);
    }
    if (!ok) error = QString::fromStdString(e);
    return ok;
}

} // namespace

std::optional<SaveKind> SaveKindOf(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    for (const KindRow& k : kKinds)
        if (ext == QLatin1String(k.extension)) return k.kind;
    return std::nullopt;
}

QStringList SaveFilters() {
    QStringList f;
    for (const KindRow& k : kKinds) f << QString::fromLatin1(k.filter);
    return f;
}

QString FilterExtension(const QString& filter) {
    const qsizetype from = filter.indexOf(QStringLiteral("(*."));
    const qsizetype to = filter.indexOf(u')', from);
    if (from < 0 || to < 0) return {};
    return filter.mid(from + 3, to - from - 3);
}

bool SavePage(const QString& path, SaveKind kind, const PageToSave& page, QString& error) {
    const MetaWindow window = CopyWindow(page.band.BandAnchor, page.band.BandEnd);
    const bool whole = IsZero(page.band.BandEnd);
    const float tppX = page.twips.perPixelX, tppY = page.twips.perPixelY;
    if (kind == SaveKind::Pdf && !page.fitsSheet) {
        error = QStringLiteral("ページを越えるので PDF にはできません。");
        return false;
    }
    switch (kind) {
    case SaveKind::Png: {
        const QImage image =
            whole ? page.screen
                  : page.screen.copy(AreaPixels(window, tppX, tppY, page.screen.size()));
        std::string e;
        if (WritePng(image, path.toStdString(), e)) return true;
        error = QString::fromStdString(e);
        return false;
    }
    case SaveKind::Pdf:
        if (whole) return SavePaged(PageOutput::Kind::Pdf, path, page, error);
        return SaveBytes(path, AreaPdf(page.slotFiles, window, tppX, tppY), error);
    case SaveKind::Svg:
        if (whole) return SavePaged(PageOutput::Kind::Svg, path, page, error);
        return SaveBytes(path, AreaSvg(page.slotFiles, window, tppX, tppY), error);
    case SaveKind::Wmf: {
        const std::vector<std::uint8_t> wmf =
            PlaceableMetafile(RecordMetafile(page.slotFiles, window, tppX, tppY), window);
        return SaveBytes(
            path, QByteArray(reinterpret_cast<const char*>(wmf.data()), qsizetype(wmf.size())),
            error);
    }
    }
    return false;
}

} // namespace plova
