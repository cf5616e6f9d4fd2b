#include "render/page_output.h"

#include <QImageWriter>
#include <QPageLayout>
#include <QSvgGenerator>

#include "layout/page.h"

namespace plova {

QSizeF PageSizeMm() {
    return QSizeF(kPageWidthTwips / double(kTwipsPerMm), kPageHeightTwips / double(kTwipsPerMm));
}

namespace {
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
    QImageWriter writer(&file, "png");
    if (!writer.write(image)) {
        error = Reason(path, writer.errorString());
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
