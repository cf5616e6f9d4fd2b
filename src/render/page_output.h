#pragma once
// Writing the page out: the screen picture as PNG, the printer drawing as PDF or SVG. A file is
// written whole or not at all: it goes to a temporary file beside the target, which replaces the
// target only when everything was written.

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <memory>
#include <string>

namespace plova {

// The page size in mm (PageWidth x PageHeight twips).
QSizeF PageSizeMm();

// Writes the picture as PNG. On failure returns false with a one-line reason.
bool WritePng(const QImage& image, const std::string& path, std::string& error);

// A PDF writer for a printer pass on `device`: one page of PageWidth x PageHeight, no margins,
// `dpi` device dots per inch (the painter's units), origin at the page's top-left corner.
std::unique_ptr<QPdfWriter> MakePdfWriter(QIODevice* device, int dpi);

// A paged output being drawn: begin, draw with painter() (printer dots at dpi()), then Commit.
class PageOutput {
public:
    enum class Kind { Pdf, Svg };
    // Opens the temporary file and starts the painter; nullptr with a reason on failure.
    static std::unique_ptr<PageOutput> Begin(Kind kind, const std::string& path, int dpi,
                                             std::string& error);
    ~PageOutput(); // without Commit the target is left as it was

    QPainter& painter() { return painter_; }
    int dpi() const { return dpi_; }
    // Ends the painter and replaces the target file.
    bool Commit(std::string& error);

private:
    PageOutput() = default;
    std::string path_;
    int dpi_ = 600;
    std::unique_ptr<QSaveFile> file_;
    std::unique_ptr<QPaintDevice> device_;
    QPainter painter_;
};

} // namespace plova
