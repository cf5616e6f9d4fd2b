#pragma once
// A surface that draws nothing and logs every operation as a plain record, for tests and for the
// headless check. Text widths are a fixed rule (each character half the cell height wide, like
// the IPA faces) so tests can work them out by hand.

#include <string>
#include <variant>
#include <vector>

#include "render/draw_surface.h"

namespace plova {

struct RecPen {
    std::int16_t style;
    std::int32_t width;
    Rgb colour;
};
struct RecReleasePen {};
struct RecFill {
    std::optional<Rgb> colour;
};
struct RecReleaseFill {};
struct RecLine {
    float x1, y1, x2, y2;
};
struct RecPolyline {
    std::vector<DevicePoint> pts;
};
struct RecPolygon {
    std::vector<DevicePoint> pts;
};
struct RecCircle {
    float cx, cy, r;
};
struct RecBox {
    float x1, y1, x2, y2;
    Rgb outline;
};
struct RecFrame {
    float left, top, width, height;
};
struct RecFont {
    TextFont font;
};
struct RecReleaseFont {};
struct RecText {
    float x, y;
    std::string text;
};
struct RecMirror {
    bool on;
};

using RecOp =
    std::variant<RecPen, RecReleasePen, RecFill, RecReleaseFill, RecLine, RecPolyline, RecPolygon,
                 RecCircle, RecBox, RecFrame, RecFont, RecReleaseFont, RecText, RecMirror>;

class RecordingSurface : public DrawSurface {
public:
    // Defaults: a screen at 15 twips per pixel.
    explicit RecordingSurface(float dotsPerMmX = 56.69291f / 15, float dotsPerMmY = 56.69291f / 15,
                              float fontScaleX = 1, float fontScaleY = 1,
                              SurfaceTraits traits = kScreenTraits)
        : DrawSurface(Scale(dotsPerMmX, dotsPerMmY, fontScaleX, fontScaleY), traits) {}
    // As the surface a scale set-up makes, with that surface's traits.
    RecordingSurface(const ScaleFactors& scale, SurfaceTraits traits)
        : DrawSurface(scale, traits) {}

    std::vector<RecOp> ops;
    bool mirror = false;

    template <class T> std::vector<T> All() const {
        std::vector<T> out;
        for (const auto& op : ops)
            if (const T* p = std::get_if<T>(&op)) out.push_back(*p);
        return out;
    }
    // The width rule: characters x 0.5 x cell height(1.5 w) / dots per mm.
    float CharWidthMm() const;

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
    static ScaleFactors Scale(float dx, float dy, float fx, float fy) {
        ScaleFactors sf;
        sf.DeviceDotsPerMmX = dx;
        sf.DeviceDotsPerMmY = dy;
        sf.DotsPerScreenPixelX = fx;
        sf.DotsPerScreenPixelY = fy;
        return sf;
    }
    std::vector<TextFont> fonts_;
};

} // namespace plova
