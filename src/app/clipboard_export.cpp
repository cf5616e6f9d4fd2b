#include "app/clipboard_export.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPdfWriter>

#include "render/page_output.h"
#include "render/passes.h"
#include "render/svg_writer.h"

namespace plova {

MetaPictureSize MetaPictureExtent(const MetaWindow& window) {
    return {RoundHalfEven(double(window.extX) * 100.0 / double(kTwipsPerMm)),
            RoundHalfEven(double(window.extY) * 100.0 / double(kTwipsPerMm))};
}

// After a command erased the rectangle, BandEnd is (0, 0) and BandAnchor still the last press:
// the rule of the window origin would then give the area between the page's corner and that
// point, which nobody chose. No rectangle on the page means the whole page.
MetaWindow CopyWindow(PointMm bandAnchor, PointMm bandEnd) {
    if (bandEnd.x == 0 && bandEnd.y == 0) return ComputeMetaWindow({0, 0}, {0, 0});
    return ComputeMetaWindow(bandAnchor, bandEnd);
}

QRect AreaPixels(const MetaWindow& window, float screenTwipsPerPixelX, float screenTwipsPerPixelY,
                 const QSize& picture) {
    const int left = RoundHalfEven(window.orgX / double(screenTwipsPerPixelX));
    const int top = RoundHalfEven(window.orgY / double(screenTwipsPerPixelY));
    const int right = RoundHalfEven((window.orgX + window.extX) / double(screenTwipsPerPixelX));
    const int bottom = RoundHalfEven((window.orgY + window.extY) / double(screenTwipsPerPixelY));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1))
        .intersected(QRect(QPoint(0, 0), picture));
}

namespace {

// The printer pass moved so that the window's corner is the device's origin, cut at its edges.
void DrawArea(QPainter& painter, PlovaState records, const SlotSet& slotFiles, const QRect& dots,
              float tppX, float tppY) {
    painter.translate(-dots.topLeft());
    painter.setClipRect(dots);
    RunPrinterPass(records, painter, PrinterScaleForDpi(tppX, tppY, kAreaDpi, kAreaDpi), slotFiles);
}

} // namespace

QByteArray AreaPdf(const PlovaState& records, const SlotSet& slotFiles, const MetaWindow& window,
                   float screenTwipsPerPixelX, float screenTwipsPerPixelY) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QRect dots = AreaDots(window, kAreaDpi);
    {
        const FastPdfDeflate fast;
        QPdfWriter pdf(&buffer);
        pdf.setResolution(kAreaDpi);
        pdf.setCreator(QStringLiteral("PLOVA"));
        const QSizeF mm(window.extX / double(kTwipsPerMm), window.extY / double(kTwipsPerMm));
        pdf.setPageLayout(QPageLayout(QPageSize(mm, QPageSize::Millimeter), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&pdf)) return {};
        DrawArea(painter, records, slotFiles, dots, screenTwipsPerPixelX, screenTwipsPerPixelY);
        if (!painter.end()) return {};
    }
    return bytes;
}

QByteArray AreaSvg(const PlovaState& records, const SlotSet& slotFiles, const MetaWindow& window,
                   float screenTwipsPerPixelX, float screenTwipsPerPixelY) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QRect dots = AreaDots(window, kAreaDpi);
    {
        // The view box shows only the window, and a clip path cuts it for programs that do not
        // look at the view box.
        SvgWriter svg(buffer, dots.size(), kAreaDpi, /*clipToView=*/true);
        QPainter painter;
        if (!painter.begin(&svg)) return {};
        DrawArea(painter, records, slotFiles, dots, screenTwipsPerPixelX, screenTwipsPerPixelY);
        if (!painter.end()) return {};
    }
    return bytes;
}

std::unique_ptr<QMimeData> BitmapMimeData(const QImage& page) {
    auto data = std::make_unique<QMimeData>();
    // Qt offers the image under image/png and the other image types it can write.
    data->setImageData(page);
    return data;
}

std::unique_ptr<QMimeData> MetafileMimeData(const QByteArray& wmf, const QByteArray& emf,
                                            const QByteArray& svg, const QByteArray& pdf,
                                            const QImage& area) {
    auto data = std::make_unique<QMimeData>();
    data->setData(QString::fromLatin1(kMimeOfficeWmf), wmf);
    data->setData(QString::fromLatin1(kMimeWmf), wmf);
    if (!emf.isEmpty()) {
        data->setData(QString::fromLatin1(kMimeOfficeEmf), emf);
        data->setData(QString::fromLatin1(kMimeEmf), emf);
    }
    if (!svg.isEmpty()) data->setData(QString::fromLatin1(kMimeSvg), svg);
    if (!pdf.isEmpty()) data->setData(QString::fromLatin1(kMimePdf), pdf);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!area.isNull() && area.save(&buffer, "PNG"))
        data->setData(QString::fromLatin1(kMimePng), png);
    return data;
}

bool SetMetaFileData(ClipboardPort& clipboard, const QByteArray& wmf, const QByteArray& emf,
                     const QByteArray& svg, const QByteArray& pdf, const QImage& area) {
    return clipboard.Put(MetafileMimeData(wmf, emf, svg, pdf, area));
}

QString WmfLostStatus(const std::vector<std::string>& texts) {
    if (texts.empty()) return {};
    QString status = QString::fromUtf8(kWmfLostText);
    for (const std::string& t : texts)
        status += QStringLiteral("\n「%1」").arg(QString::fromStdString(t));
    return status;
}

bool SystemClipboard::Put(std::unique_ptr<QMimeData> data) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    QMimeData* handed = data.release(); // the clipboard owns it from here
    clipboard->setMimeData(handed);
    // When another program kept the clipboard, it still answers with that program's data.
    return clipboard->mimeData() == handed;
}

} // namespace plova
