#pragma once
// Our SVG writer: a paint device whose engine writes each shape as the painter draws it, through
// a 64 KiB buffer, so a page of any size costs that much memory, never the document. It takes
// what the printer drawing draws (polylines, polygons, paths, rectangles, lines and texts with
// the transform of their cell) and writes them as SVG elements; consecutive elements of the same
// pen, fill and transform share one group. Texts stay texts (<text>, the face, size, weight and
// baseline point), not outlines. The painter's clipping is honoured; a crop's view box is also a
// clip path, for programs that paste the shapes and ignore the view box.

#include <QIODevice>
#include <QPaintDevice>
#include <QSize>
#include <memory>

namespace plova {

class SvgPaintEngine;

class SvgWriter final : public QPaintDevice {
public:
    // A picture of `size` device dots at `dpi` (its width and height in mm, its view box the
    // dots), written to `out`, which stays open. `clipToView` puts the drawing inside a clip path
    // of the view box (a part of the page).
    SvgWriter(QIODevice& out, const QSize& size, int dpi, bool clipToView);
    ~SvgWriter() override;

    QPaintEngine* paintEngine() const override;
    // A write to the device failed: the document is incomplete (the device's errorString says
    // why); nothing more is written after it, and the painter's end reports it.
    bool WriteFailed() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    std::unique_ptr<SvgPaintEngine> engine_;
    QSize size_;
    int dpi_;
};

} // namespace plova
