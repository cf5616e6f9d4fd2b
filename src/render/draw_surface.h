#pragma once
// The drawing target of a pass. Element routines compute in page millimetres and call these
// operations; the back-ends (screen raster, printer page, metafile recorder, recording surface for
// tests) differ only inside their hooks and in their SurfaceTraits.
//
// State rules. SetPen/SetFill make a pen or fill current. ReleasePen/ReleaseFill end a routine's
// use of it: the metafile selects the previous object again and deletes its own; the screen and
// the printer keep the pen's style and width in force and put its colour back to black, and set
// the fill back to none (hollow). Text is drawn in the pen colour on screen and printer, black in
// the metafile.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layout/page.h"

namespace plova {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The 16-colour palette of series colours; an index outside 0..15 gives black.
Rgb PaletteColour(int i);

struct DevicePoint {
    std::int32_t x = 0, y = 0;
    friend bool operator==(const DevicePoint&, const DevicePoint&) = default;
};

// Pen styles 0..5 as stored in files and metafiles.
enum PenStyle : std::int16_t {
    kSolid = 0,
    kDash = 1,
    kDot = 2,
    kDashDot = 3,
    kDashDotDot = 4,
    kNullPen = 5
};

// The fixed per-surface differences that element routines must know about.
struct SurfaceTraits {
    std::int32_t framePenWidth =
        2;                    // device units: 2 on screen and printer, 9 twips in the metafile
    double circlePi = 3.1415; // for the circle marker's radius S / sqrt(pi)
    std::int32_t negativeLtpWidthFactor = 1; // width of a negative LTP line = factor * |LTP|
    bool legendLabelInNumberFace = false;    // the metafile draws legend labels in the number face
    bool fontPerText = false; // the printer fits its font to each text (comments: each line)
};

inline constexpr SurfaceTraits kScreenTraits{.framePenWidth = 2,
                                             .circlePi = 3.1415,
                                             .negativeLtpWidthFactor = 1,
                                             .legendLabelInNumberFace = false,
                                             .fontPerText = false};
inline constexpr SurfaceTraits kPrinterTraits{.framePenWidth = 2,
                                              .circlePi = 3.1415,
                                              .negativeLtpWidthFactor = 1,
                                              .legendLabelInNumberFace = false,
                                              .fontPerText = true};
inline constexpr SurfaceTraits kMetafileTraits{.framePenWidth = 9,
                                               .circlePi = 3.1415927,
                                               .negativeLtpWidthFactor = 5,
                                               .legendLabelInNumberFace = true,
                                               .fontPerText = false};

// The cell of a text font: w is the cell width in device font units, h the cell height in mm.
struct TextCell {
    double w = 0, h = 0;
};

// A text font request. `w` is the cell width in device font units; `screenW` is the cell width the
// same text has on the screen, in screen pixels (the printer fits to it, the metafile measures with
// it); `fitSample` is the text the printer fits its font on.
struct TextFont {
    std::string face; // UTF-8 face name as the format file names it, e.g. "ＭＳ Ｐ明朝"
    double w = 0;
    double screenW = 0;
    std::int32_t escapement = 0; // tenths of a degree: 0, or 900 for text running upwards
    std::string fitSample;
};

// Measures text as the screen draws it: used by the metafile, which places its text by the
// screen's widths. Width in mm at the screen's resolution.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual float WidthMm(const std::string& face, double cellWidthPx, std::int32_t escapement,
                          std::string_view text) = 0;
};

class DrawSurface {
public:
    DrawSurface(const ScaleFactors& scale, SurfaceTraits traits)
        : dotsPerMmX_(scale.DeviceDotsPerMmX), dotsPerMmY_(scale.DeviceDotsPerMmY),
          fontScaleX_(scale.DotsPerScreenPixelX), fontScaleY_(scale.DotsPerScreenPixelY),
          traits_(traits) {}
    virtual ~DrawSurface() = default;
    DrawSurface(const DrawSurface&) = delete;
    DrawSurface& operator=(const DrawSurface&) = delete;

    const SurfaceTraits& traits() const { return traits_; }
    float DotsPerMmX() const { return dotsPerMmX_; }
    float DotsPerMmY() const { return dotsPerMmY_; }
    // Device font units per screen pixel, horizontal (FontScale) and vertical.
    float FontScale() const { return fontScaleX_; }
    float FontScaleY() const { return fontScaleY_; }

    // The cell of a text whose cell width on the screen is screenW pixels, scaled with the
    // horizontal font factor, or the vertical one for the texts of the Y axis.
    TextCell CellFor(double screenW, bool yAxis = false) const {
        TextCell c;
        c.w = screenW * double(yAxis ? fontScaleY_ : fontScaleX_);
        c.h = 1.5 * c.w / double(dotsPerMmY_);
        return c;
    }

    std::int32_t ToDeviceX(float x) const { return RoundHalfEven(double(x) * double(dotsPerMmX_)); }
    std::int32_t ToDeviceY(float y) const { return RoundHalfEven(double(y) * double(dotsPerMmY_)); }

    // Room for the device points of one polyline, kept for the pass (the surface lives as long),
    // so long curves allocate once and a huge one is given back when the pass ends.
    std::vector<DevicePoint>& PointBuffer(std::size_t size) {
        if (points_.size() < size) points_.resize(size);
        return points_;
    }

    // Widths run from 1 to kMaxPenWidth: Qt refuses a wider pen (and draws a thin one), and a
    // metafile pen holds its width in 16 bits; a negative LTP of -32768 asks for far more.
    static constexpr std::int32_t kMaxPenWidth = 32767;
    void SetPen(std::int16_t style, std::int32_t width, Rgb colour) {
        DoSetPen(style, width < 1 ? 1 : width > kMaxPenWidth ? kMaxPenWidth : width, colour);
    }
    void ReleasePen() { DoReleasePen(); }
    void SetFill(std::optional<Rgb> colour) { DoSetFill(colour); }
    void ReleaseFill() { DoReleaseFill(); }

    // Device coordinates stay within kDeviceLimit units of the page's corner: far beyond the
    // sheet at any resolution, with room for sizes and pen widths added to them. What lies beyond
    // is held at the limit (it is off the sheet either way), so no surface's integer arithmetic
    // can overflow, whatever the files' numbers.
    static constexpr double kDeviceLimit = 1 << 28;

    void DrawLine(float x1, float y1, float x2, float y2) {
        DoDrawLine(HeldX(x1), HeldY(y1), HeldX(x2), HeldY(y2));
    }
    void DrawPolyline(const DevicePoint* pts, std::int32_t count) {
        if (count >= 2) DoDrawPolyline(Held(pts, count), count);
    }
    void DrawPolygon(const DevicePoint* pts, std::int32_t count) {
        if (count >= 2) DoDrawPolygon(Held(pts, count), count);
    }
    void DrawCircle(float cx, float cy, float r) { DoDrawCircle(HeldX(cx), HeldY(cy), HeldX(r)); }
    // Axis-parallel rectangle: outline `outline` (the metafile uses the current pen), current fill.
    void DrawBox(float x1, float y1, float x2, float y2, Rgb outline) {
        DoDrawBox(HeldX(x1), HeldY(y1), HeldX(x2), HeldY(y2), outline);
    }
    // The graph frame outline (not filled) with the current pen: the metafile records it as one
    // MoveTo/LineTo path from the top-left corner downwards.
    void DrawFrame(float left, float top, float width, float height) {
        const float l = HeldX(left), t = HeldY(top);
        if (l != left || HeldX(left + width) != left + width) width = HeldX(left + width) - l;
        if (t != top || HeldY(top + height) != top + height) height = HeldY(top + height) - t;
        DoDrawFrame(l, t, width, height);
    }

    void SelectTextFont(const TextFont& font) { DoSelectTextFont(font); }
    void ReleaseTextFont() { DoReleaseTextFont(); }
    float TextWidth(std::string_view text) { return text.empty() ? 0.0f : DoTextWidth(text); }
    void DrawText(float x, float y, std::string_view text) {
        if (!text.empty()) DoDrawText(HeldX(x), HeldY(y), text);
    }

    // While on, the screen also draws on the virtual canvas picture (series lines and markers).
    // Series routines use the SeriesMirror guard rather than this.
    void SetSeriesMirror(bool on) { DoSetSeriesMirror(on); }

protected:
    virtual void DoSetPen(std::int16_t style, std::int32_t width, Rgb colour) = 0;
    virtual void DoReleasePen() = 0;
    virtual void DoSetFill(std::optional<Rgb> colour) = 0;
    virtual void DoReleaseFill() = 0;
    virtual void DoDrawLine(float x1, float y1, float x2, float y2) = 0;
    virtual void DoDrawPolyline(const DevicePoint* pts, std::int32_t count) = 0;
    virtual void DoDrawPolygon(const DevicePoint* pts, std::int32_t count) = 0;
    virtual void DoDrawCircle(float cx, float cy, float r) = 0;
    virtual void DoDrawBox(float x1, float y1, float x2, float y2, Rgb outline) = 0;
    virtual void DoDrawFrame(float left, float top, float width, float height) = 0;
    virtual void DoSelectTextFont(const TextFont& font) = 0;
    virtual void DoReleaseTextFont() = 0;
    virtual float DoTextWidth(std::string_view text) = 0;
    virtual void DoDrawText(float x, float y, std::string_view text) = 0;
    virtual void DoSetSeriesMirror(bool) {}

private:
    static float Held(float v, float dotsPerMm) {
        const double limit = kDeviceLimit / double(dotsPerMm);
        if (!(std::abs(double(v)) > limit)) return v; // NaN passes: it maps to 0 anyway
        return static_cast<float>(v > 0 ? limit : -limit);
    }
    float HeldX(float x) const { return Held(x, dotsPerMmX_); }
    float HeldY(float y) const { return Held(y, dotsPerMmY_); }
    // The points themselves unless one lies beyond the limit; then a held copy.
    const DevicePoint* Held(const DevicePoint* pts, std::int32_t count) {
        constexpr auto lim = static_cast<std::int32_t>(kDeviceLimit);
        auto out = [](const DevicePoint& p) {
            return p.x > lim || p.x < -lim || p.y > lim || p.y < -lim;
        };
        if (std::none_of(pts, pts + count, out)) return pts;
        held_.assign(pts, pts + count);
        for (DevicePoint& p : held_) {
            p.x = std::clamp(p.x, -lim, lim);
            p.y = std::clamp(p.y, -lim, lim);
        }
        return held_.data();
    }

    float dotsPerMmX_, dotsPerMmY_, fontScaleX_, fontScaleY_;
    SurfaceTraits traits_;
    std::vector<DevicePoint> points_, held_;
};

// What a series routine draws while it lives goes to the virtual canvas picture too.
class SeriesMirror {
public:
    explicit SeriesMirror(DrawSurface& s) : s_(s) { s_.SetSeriesMirror(true); }
    ~SeriesMirror() { s_.SetSeriesMirror(false); }
    SeriesMirror(const SeriesMirror&) = delete;
    SeriesMirror& operator=(const SeriesMirror&) = delete;

private:
    DrawSurface& s_;
};

} // namespace plova
