#pragma once
// Writing the page out: the screen picture as PNG, the printer drawing as PDF (Qt's writer) or
// SVG (our SvgWriter, which streams). A file is written whole or not at all: it goes to a
// temporary file beside the target, which replaces the target only when everything was written.
// The same bytes come out on every run.

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "layout/page.h"
#include "render/pdf_deflate.h"

namespace plova {

// The page size in mm (PageWidth x PageHeight twips).
QSizeF PageSizeMm();

// Where an output's bytes go: a file replaced whole on Commit, or standard output.
class OutputSink {
public:
    // nullptr with a one-line reason when the file cannot be started.
    static std::unique_ptr<OutputSink> ToFile(const std::string& path, std::string& error);
    static std::unique_ptr<OutputSink> ToStandardOutput();
    ~OutputSink(); // without Commit a file target is left as it was

    QIODevice& device() { return *device_; }
    const std::string& name() const { return name_; }
    // Everything written has reached the file (or standard output); a file replaces its target.
    bool Commit(std::string& error);
    // Writes all the bytes, then commits; false with a one-line reason.
    bool WriteAndCommit(const std::vector<std::uint8_t>& bytes, std::string& error);

private:
    OutputSink() = default;
    std::string name_;
    std::unique_ptr<QFileDevice> device_;
    bool file_ = false;
};

// Writes the picture as PNG, declaring `dpi` as its resolution. On failure returns false with a
// one-line reason.
bool WritePng(const QImage& image, double dpi, OutputSink& sink, std::string& error);

// SOURCE_DATE_EPOCH, the time the outputs carry: false when it is set but is not a count of
// seconds a PDF date can hold; `epoch` empty when it is not set.
bool SourceDateEpoch(std::optional<qint64>& epoch);

// A PDF writer for a printer pass on `device`: one page of PageWidth x PageHeight, no margins,
// `dpi` device dots per inch (the painter's units), origin at the page's top-left corner.
std::unique_ptr<QPdfWriter> MakePdfWriter(QIODevice* device, int dpi);

// An area of the page in device dots at `dpi`.
QRect AreaDots(const MetaWindow& area, double dpi);

// A paged output being drawn: begin, draw with painter() (printer dots at dpi()), then Commit.
// The painter shows `area` of the page (the whole page by default): the page is the area's size.
class PageOutput {
public:
    enum class Kind { Pdf, Svg };
    // Opens the temporary file and starts the painter; nullptr with a reason on failure.
    static std::unique_ptr<PageOutput> Begin(Kind kind, const std::string& path, int dpi,
                                             std::string& error);
    static std::unique_ptr<PageOutput> Begin(Kind kind, std::unique_ptr<OutputSink> sink, int dpi,
                                             const MetaWindow& area, std::string& error);
    ~PageOutput(); // without Commit the target is left as it was

    QPainter& painter() { return painter_; }
    int dpi() const { return dpi_; }
    // PDF: ends the page and starts the next, of `area`'s size.
    bool NewPage(const MetaWindow& area, std::string& error);
    // Ends the painter and replaces the target file.
    bool Commit(std::string& error);

private:
    PageOutput() = default;
    void ShowArea(const MetaWindow& area);
    Kind kind_ = Kind::Pdf;
    int dpi_ = 600;
    std::unique_ptr<OutputSink> sink_;
    std::optional<FastPdfDeflate> fastDeflate_; // outlives the writer, which deflates at its end
    std::unique_ptr<QIODevice> filter_;         // between the PDF writer and the sink
    std::unique_ptr<QPaintDevice> device_;
    QPainter painter_;
};

} // namespace plova
