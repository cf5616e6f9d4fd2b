#include "render/page_output.h"

#include <png.h>

#include <csetjmp>

#include <QImageWriter>
#include <QPageLayout>
#include <QSvgGenerator>

#include "layout/page.h"

namespace plova {

QSizeF PageSizeMm() {
    return QSizeF(kPageWidthTwips / double(kTwipsPerMm), kPageHeightTwips / double(kTwipsPerMm));
}

namespace {

// libpng straight, not Qt's PNG writer: that one always runs libpng's adaptive row filters at its
// default level and takes four times as long on a page. A page is mostly flat runs of white, which
// unfiltered rows at a low level compress as well.
void AppendPngBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<QByteArray*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}
void FlushNothing(png_structp) {}

bool EncodePng(const QImage& image, QByteArray& out) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &out, AppendPngBytes, FlushNothing);
    png_set_IHDR(png, info, png_uint_32(rgb.width()), png_uint_32(rgb.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The page's resolution, so viewers show it at its real size.
    const auto dpm = png_uint_32(rgb.dotsPerMeterX() > 0 ? rgb.dotsPerMeterX() : 3780);
    png_set_pHYs(png, info, dpm, dpm, PNG_RESOLUTION_METER);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    png_set_filler(png, 0, PNG_FILLER_AFTER); // RGB32 rows are B, G, R, unused on this machine
    png_set_bgr(png);
    for (int y = 0; y < rgb.height(); ++y)
        png_write_row(png, const_cast<png_bytep>(rgb.constScanLine(y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::string Reason(const std::string& path, const QString& what) {
    return path + ": " + what.toStdString();
}
} // namespace

bool WritePng(const QImage& image, const std::string& path, std::string& error) {
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) {
        error = Reason(path, file.errorString());
        return false;
    }
    QByteArray bytes;
    if (!EncodePng(image, bytes)) {
        error = Reason(path, QStringLiteral("the PNG encoder failed"));
        file.cancelWriting();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        error = Reason(path, file.errorString());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = Reason(path, file.errorString());
        return false;
    }
    return true;
}

std::unique_ptr<QPdfWriter> MakePdfWriter(QIODevice* device, int dpi) {
    auto pdf = std::make_unique<QPdfWriter>(device);
    pdf->setResolution(dpi);
    pdf->setCreator("PLOVA");
    const QPageSize size(PageSizeMm(), QPageSize::Millimeter, "A4", QPageSize::ExactMatch);
    pdf->setPageLayout(
        QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    return pdf;
}

std::unique_ptr<PageOutput> PageOutput::Begin(Kind kind, const std::string& path, int dpi,
                                              std::string& error) {
    std::unique_ptr<PageOutput> out(new PageOutput);
    out->path_ = path;
    out->dpi_ = dpi;
    out->file_ = std::make_unique<QSaveFile>(QString::fromStdString(path));
    if (!out->file_->open(QIODevice::WriteOnly)) {
        error = Reason(path, out->file_->errorString());
        return nullptr;
    }
    if (kind == Kind::Pdf) {
        out->device_ = MakePdfWriter(out->file_.get(), dpi);
    } else {
        auto svg = std::make_unique<QSvgGenerator>();
        svg->setOutputDevice(out->file_.get());
        svg->setResolution(dpi);
        const QSizeF mm = PageSizeMm();
        const QSize dots(qRound(mm.width() / 25.4 * dpi), qRound(mm.height() / 25.4 * dpi));
        svg->setSize(dots);
        svg->setViewBox(QRect(QPoint(0, 0), dots));
        svg->setTitle("PLOVA");
        out->device_ = std::move(svg);
    }
    if (!out->painter_.begin(out->device_.get())) {
        error = Reason(path, "cannot start drawing");
        out->file_->cancelWriting();
        return nullptr;
    }
    return out;
}

PageOutput::~PageOutput() {
    if (painter_.isActive()) painter_.end();
    if (file_) file_->cancelWriting();
}

bool PageOutput::Commit(std::string& error) {
    if (painter_.isActive() && !painter_.end()) {
        error = Reason(path_, "drawing failed");
        file_->cancelWriting();
        return false;
    }
    device_.reset();
    if (!file_->commit()) {
        error = Reason(path_, file_->errorString());
        return false;
    }
    file_.reset();
    return true;
}

} // namespace plova
