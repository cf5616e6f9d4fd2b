#pragma once
// The printer page: a QPainter on a paged paint device (a real printer, or a PDF writer), in
// printer dots, origin at the top-left corner of the page. Text sizes are fitted by FSize so
// that each text prints as wide, in mm, as the screen draws it.
//
// Closed shapes (polygons, circles, boxes) drawn one after another with the same pen and fill
// are collected and sent to the painter together; a shape that an identical later one of the
// same run covers completely is left out (it could not be seen). Call Flush() (or destroy the
// surface) before the painter ends.

#include <QPainter>
#include <functional>
#include <memory>

#include "render/draw_surface.h"

namespace plova {

// The fitting search on its own: of the candidates 0.76 .. 1.75 x size (steps of 0.01), the
// first whose printed width (mm, from `printerWidth`) reaches `screenWidth`, interpolated with
// the one before. FitFontSize walks from an estimate and asks for a few widths; it chooses what
// FitFontSizeByScan, which asks for every candidate from the smallest, chooses, as long as no
// width falls by more than kFitDip of the screen width from one candidate to a larger one. Sizes
// whose smallest candidate is under kFitWalkFromDots are scanned.
inline constexpr int kFitCandidates = 100;
inline constexpr float kFitDip = 0.02f;
inline constexpr double kFitWalkFromDots = 8;
double FitFontSize(double size, float screenWidth,
                   const std::function<float(double)>& printerWidth);
double FitFontSizeByScan(double size, float screenWidth,
                         const std::function<float(double)>& printerWidth);

class PrinterSurface : public DrawSurface {
public:
    // `painter` is active on the device for the whole pass; `scale` is the printer's scale
    // set-up (PrinterScale): device dots, FontScale, and the screen whose widths FSize fits to.
    PrinterSurface(QPainter& painter, const ScaleFactors& scale);
    ~PrinterSurface() override;

    // The printer font fitting: the cell width (printer dots) at which `text` prints as wide as
    // on the screen. Also stored as PrinterFontSize().
    float FSize(double size, std::int32_t escapement, const std::string& face,
                std::string_view text);
    float PrinterFontSize() const;

    // Sends the collected shapes to the painter.
    void Flush();
    // How many shapes reached the painter (after leaving out the covered ones).
    std::size_t ShapesPainted() const;

protected:
    void DoSetPen(std::int16_t style, std::int32_t width, Rgb colour) override;
    void DoReleasePen() override;
    void DoSetFill(std::optional<Rgb> colour) override;
    void DoReleaseFill() override;
    void DoDrawLine(float x1, float y1, float x2, float y2) override;
    void DoDrawPolyline(const DevicePoint* pts, std::int32_t count) override;
    void DoDrawPolygon(const DevicePoint* pts, std::int32_t count) override;
    void DoDrawCircle(float cx, float cy, float r) override;
    void DoDrawBox(float x1, float y1, float x2, float y2, Rgb outline) override;
    void DoDrawFrame(float left, float top, float width, float height) override;
    void DoSelectTextFont(const TextFont& font) override;
    void DoReleaseTextFont() override;
    float DoTextWidth(std::string_view text) override;
    void DoDrawText(float x, float y, std::string_view text) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace plova
