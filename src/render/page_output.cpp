#include "render/page_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <QDateTime>
#include <QFile>
#include <QImageWriter>
#include <QPageLayout>

#include "layout/page.h"
#include "render/png_writer.h"
#include "render/svg_writer.h"
#include "render/write_all.h"

namespace plova {

QSizeF PageSizeMm() {
    return QSizeF(kPageWidthTwips / double(kTwipsPerMm), kPageHeightTwips / double(kTwipsPerMm));
}

namespace {

std::string Reason(const std::string& path, const QString& what) {
    return path + ": " + what.toStdString();
}

// Qt's PDF writer dates every file by the clock, in its first object. The date is rewritten in
// place, to the same number of bytes so that the cross-reference offsets hold: to the time
// SOURCE_DATE_EPOCH names when it is set, else to blanks, which leave the date out.
class PdfDateStamp final : public QIODevice {
public:
    explicit PdfDateStamp(QIODevice& out) : out_(out) { open(QIODevice::WriteOnly); }
    // Passes on what is still held (a document too short to have had its date); false when any
    // write failed (Qt's writer does not look at what its writes return).
    bool Finish() {
        if (!done_) Release();
        return !failed_;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override {
        if (done_) return Pass(data, len) ? len : -1;
        head_.append(data, len);
        static constexpr char kKey[] = "/CreationDate (";
        const qsizetype key = head_.indexOf(kKey);
        const qsizetype close = key < 0 ? -1 : head_.indexOf(')', key);
        if (close < 0 && head_.size() < kMaxHead) return len;
        if (close >= 0) Stamp(key, key + qsizetype(sizeof kKey) - 1, close);
        return Release() ? len : -1;
    }

private:
    static constexpr qsizetype kMaxHead = 4096; // the date comes in the first object

    void Stamp(qsizetype key, qsizetype from, qsizetype close) {
        std::optional<qint64> epoch;
        QByteArray date;
        if (SourceDateEpoch(epoch) && epoch) {
            // The writer's form: D:YYYYMMDDHHmmSS, then Z or the zone as +HH'mm'.
            const QByteArray zone = head_.at(close - 1) == 'Z' ? "Z" : "+00'00'";
            date = "D:" +
                   QDateTime::fromSecsSinceEpoch(*epoch, Qt::UTC)
                       .toString(QStringLiteral("yyyyMMddHHmmss"))
                       .toLatin1() +
                   zone;
        }
        if (!date.isEmpty() && date.size() == close - from)
            head_.replace(from, date.size(), date);
        else
            head_.replace(key, close + 1 - key, QByteArray(close + 1 - key, ' '));
    }
    bool Release() {
        done_ = true;
        return Pass(head_.constData(), head_.size());
    }
    bool Pass(const char* data, qint64 len) {
        if (!failed_ && !WriteAll(out_, data, len)) failed_ = true;
        return !failed_;
    }

    QIODevice& out_;
    QByteArray head_;
    bool done_ = false;
    bool failed_ = false;
};

bool IsWholePage(const MetaWindow& w) {
    return w.orgX == 0 && w.orgY == 0 && w.extX == kPageWidthTwips && w.extY == kPageHeightTwips;
}

QSizeF AreaMm(const MetaWindow& w) {
    return QSizeF(w.extX / double(kTwipsPerMm), w.extY / double(kTwipsPerMm));
}

void SetPdfPage(QPdfWriter& pdf, const MetaWindow& area) {
    const QPageSize size = IsWholePage(area) ? QPageSize(PageSizeMm(), QPageSize::Millimeter, "A4",
                                                         QPageSize::ExactMatch)
                                             : QPageSize(AreaMm(area), QPageSize::Millimeter);
    pdf.setPageLayout(
        QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

} // namespace

bool SourceDateEpoch(std::optional<qint64>& epoch) {
    epoch.reset();
    const char* v = std::getenv("SOURCE_DATE_EPOCH");
    if (v == nullptr || *v == '\0') return true;
    qint64 n = 0;
    const char* e = v + std::strlen(v);
    auto [p, ec] = std::from_chars(v, e, n);
    // The years the PDF date can hold in its four digits.
    if (ec != std::errc() || p != e || n < 0 || n > 253402300799) return false;
    epoch = n;
    return true;
}

std::unique_ptr<OutputSink> OutputSink::ToFile(const std::string& path, std::string& error) {
    std::unique_ptr<OutputSink> sink(new OutputSink);
    sink->name_ = path;
    // A FIFO or a device the user named (-o /dev/stdout, a named pipe), also through a symlink,
    // is written through: replacing it by a regular file would take it away from its readers.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
        auto node = std::make_unique<QFile>(QString::fromStdString(path));
        if (!node->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            error = Reason(path, node->errorString());
            return nullptr;
        }
        sink->device_ = std::move(node);
        return sink;
    }
    sink->file_ = true;
    sink->device_ = std::make_unique<QSaveFile>(QString::fromStdString(path));
    if (!sink->device_->open(QIODevice::WriteOnly)) {
        error = Reason(path, sink->device_->errorString());
        return nullptr;
    }
    return sink;
}

std::unique_ptr<OutputSink> OutputSink::ToStandardOutput() {
    std::unique_ptr<OutputSink> sink(new OutputSink);
    sink->name_ = "standard output";
    auto out = std::make_unique<QFile>();
    out->open(STDOUT_FILENO, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
    sink->device_ = std::move(out);
    return sink;
}

OutputSink::~OutputSink() {
    if (file_ && device_) static_cast<QSaveFile*>(device_.get())->cancelWriting();
}

bool OutputSink::Commit(std::string& error) {
    // Qt 6.4's commit() reports success when the last buffered bytes fail at close; flush first.
    bool ok = device_->isOpen() && device_->error() == QFileDevice::NoError && device_->flush();
    if (ok && file_) ok = static_cast<QSaveFile*>(device_.get())->commit();
    if (!ok) {
        error = Reason(name_, device_->errorString());
        if (file_) static_cast<QSaveFile*>(device_.get())->cancelWriting();
    }
    device_.reset();
    return ok;
}

bool OutputSink::WriteAndCommit(const std::vector<std::uint8_t>& bytes, std::string& error) {
    const auto size = qint64(bytes.size());
    if (!WriteAll(*device_, reinterpret_cast<const char*>(bytes.data()), size)) {
        error = Reason(name_, device_->errorString());
        return false;
    }
    return Commit(error);
}

bool WritePng(const QImage& image, double dpi, OutputSink& sink, std::string& error) {
    QByteArray bytes;
    if (!EncodePng(image, dpi, bytes)) {
        error = Reason(sink.name(), QStringLiteral("the PNG encoder failed"));
        return false;
    }
    if (!WriteAll(sink.device(), bytes.constData(), bytes.size())) {
        error = Reason(sink.name(), sink.device().errorString());
        return false;
    }
    return sink.Commit(error);
}

std::unique_ptr<QPdfWriter> MakePdfWriter(QIODevice* device, int dpi) {
    auto pdf = std::make_unique<QPdfWriter>(device);
    pdf->setResolution(dpi);
    pdf->setCreator("PLOVA");
    SetPdfPage(*pdf, MetaWindow{});
    return pdf;
}

QRect AreaDots(const MetaWindow& w, double dpi) {
    const double perTwip = dpi / 1440.0;
    return QRect(RoundHalfEven(w.orgX * perTwip), RoundHalfEven(w.orgY * perTwip),
                 std::max(1, RoundHalfEven(w.extX * perTwip)),
                 std::max(1, RoundHalfEven(w.extY * perTwip)));
}

std::unique_ptr<PageOutput> PageOutput::Begin(Kind kind, const std::string& path, int dpi,
                                              std::string& error) {
    std::unique_ptr<OutputSink> sink = OutputSink::ToFile(path, error);
    if (!sink) return nullptr;
    return Begin(kind, std::move(sink), dpi, MetaWindow{}, error);
}

std::unique_ptr<PageOutput> PageOutput::Begin(Kind kind, std::unique_ptr<OutputSink> sink, int dpi,
                                              const MetaWindow& area, std::string& error) {
    std::unique_ptr<PageOutput> out(new PageOutput);
    out->kind_ = kind;
    out->dpi_ = dpi;
    out->sink_ = std::move(sink);
    if (kind == Kind::Pdf) {
        out->fastDeflate_.emplace();
        out->filter_ = std::make_unique<PdfDateStamp>(out->sink_->device());
        auto pdf = MakePdfWriter(out->filter_.get(), dpi);
        SetPdfPage(*pdf, area);
        out->device_ = std::move(pdf);
    } else {
        // A part of the page is also clipped, for programs that ignore the view box.
        out->device_ = std::make_unique<SvgWriter>(out->sink_->device(), AreaDots(area, dpi).size(),
                                                   dpi, !IsWholePage(area));
    }
    if (!out->painter_.begin(out->device_.get())) {
        error = Reason(out->sink_->name(), "cannot start drawing");
        return nullptr;
    }
    out->ShowArea(area);
    return out;
}

void PageOutput::ShowArea(const MetaWindow& area) {
    painter_.resetTransform();
    painter_.setClipping(false);
    if (IsWholePage(area)) return;
    // The printer pass moved so that the area's corner is the device's origin, cut at its edges.
    const QRect dots = AreaDots(area, dpi_);
    painter_.translate(-dots.topLeft());
    painter_.setClipRect(dots);
}

PageOutput::~PageOutput() {
    if (painter_.isActive()) painter_.end();
}

bool PageOutput::NewPage(const MetaWindow& area, std::string& error) {
    auto* pdf = kind_ == Kind::Pdf ? static_cast<QPdfWriter*>(device_.get()) : nullptr;
    if (!pdf) {
        error = Reason(sink_->name(), "an SVG picture holds one page");
        return false;
    }
    SetPdfPage(*pdf, area);
    if (!pdf->newPage()) {
        error = Reason(sink_->name(), "cannot start a new page");
        return false;
    }
    ShowArea(area);
    return true;
}

bool PageOutput::Commit(std::string& error) {
    const bool drawn = !painter_.isActive() || painter_.end();
    // A failed write is the reason to give (a full disk, a file-size limit), also when it made
    // the drawing fail.
    bool written = true;
    if (kind_ == Kind::Pdf) {
        device_.reset(); // the writer's last objects go out as it is destroyed
        written = static_cast<PdfDateStamp*>(filter_.get())->Finish();
    } else {
        written = !static_cast<SvgWriter*>(device_.get())->WriteFailed();
        device_.reset();
    }
    if (!written) {
        error = Reason(sink_->name(), sink_->device().errorString());
        return false;
    }
    if (!drawn) {
        error = Reason(sink_->name(), "drawing failed");
        return false;
    }
    return sink_->Commit(error);
}

} // namespace plova
