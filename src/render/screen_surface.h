#pragma once
// The screen: the canvas window's page picture, plus the virtual canvas picture on which series
// lines and markers appear while the screen drawing runs. One device unit is one screen pixel;
// lines of one unit are crisp single pixels, nothing is antialiased but text.
//
// Each picture has its own pen and fill. While the series mirror is on, every pen or fill change
// and every drawing goes to both pictures; otherwise to the canvas picture only. So a series
// routine turns the mirror on before it sets its pen and off after it has released it.

#include <QImage>
#include <functional>
#include <memory>
#include <vector>

#include "render/draw_surface.h"
#include "render/qt_paint.h"

namespace plova {

class ScreenSurface : public DrawSurface {
public:
    // The screen's scale set-up (ScreenScale). Both pictures are PageWidth x PageHeight twips
    // (794 x 1123 pixels at 15 twips per pixel), white.
    // Without the virtual canvas (headless drawing, which shows nothing while it runs) series
    // elements go to the page picture only; VirtualPage() is then an empty image. With no
    // pictures at all (a check, which only needs the messages and where the drawing reached)
    // the surface measures text as the screen does and draws nothing; Page() is empty too.
    // devicePixelRatio > 1 draws the same page for a scaled screen: pictures of that many device
    // pixels per screen pixel (the image's devicePixelRatio), same layout, finer lines and text.
    enum class Pictures { PageAndVirtual, PageOnly, None };
    explicit ScreenSurface(const ScaleFactors& scale, Pictures pictures = Pictures::PageAndVirtual,
                           double devicePixelRatio = 1.0);
    ~ScreenSurface() override;

    const QImage& Page() const;        // the canvas picture
    const QImage& VirtualPage() const; // the virtual canvas picture
    // Called whenever something was drawn on the virtual canvas (a window may repaint it).
    void SetVirtualCanvasChanged(std::function<void()> onChange);
    // Measures text exactly as this surface draws it.
    TextMeasurer& Measurer();

    // Markers are stamped from cached small pictures (same pixels as drawing each one); off
    // draws every shape with the painter, for tests that compare the two.
    void SetStamping(bool on);
    // A closed shape identical to the one drawn just before on the same picture, with nothing
    // drawn between, is not drawn again, and a polyline loses its zero-length steps where the
    // painter would draw the same pixels without them; off draws every shape and every point,
    // for tests that compare the two.
    void SetSkipping(bool on);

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
    void DoSetSeriesMirror(bool on) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace plova
