#pragma once
// The A4 page, the canvas sizes A..G and the scale set-ups, as pure computations.

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace plova {

// Twips per millimetre, used wherever millimetres and twips meet.
inline constexpr float kTwipsPerMm = 56.69291f;
inline constexpr std::int32_t kPageWidthTwips = 11907;
inline constexpr std::int32_t kPageHeightTwips = 16840;
// The sheet in mm, for what can be seen on it.
inline constexpr double kPageWidthMm = kPageWidthTwips / double(kTwipsPerMm);
inline constexpr double kPageHeightMm = kPageHeightTwips / double(kTwipsPerMm);
// A drawing reaching below this (mm) cannot be printed.
inline constexpr float kPrintableBottomMm = 279.0f;
// The page check after the screen drawing: the drawing went past what a sheet can print.
inline bool PageOverflows(float drawnBottom) {
    return drawnBottom > kPrintableBottomMm;
}

// Nearest integer, a half to the even neighbour, saturated to the 32-bit range (NaN gives 0).
inline std::int32_t RoundHalfEven(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    double r = std::nearbyint(v); // the default rounding mode rounds halves to even
    return static_cast<std::int32_t>(r);
}

struct CanvasSizeRow {
    char letter;                        // 'A'..'G'
    std::string_view caption;           // the size button's caption
    char stored;                        // the settings store value 'a'..'g'
    std::int32_t viewWidth, viewHeight; // twips
    bool horizontalScrollBar;
};

inline constexpr std::array<CanvasSizeRow, 7> kCanvasSizes{{
    {'A', "サイズ Ａ", 'a', 11907, 10500, false},
    {'B', "サイズ Ｂ", 'b', 11500, 10000, true},
    {'C', "サイズ Ｃ", 'c', 11000, 9500, true},
    {'D', "サイズ Ｄ", 'd', 10500, 9000, true},
    {'E', "サイズ Ｅ", 'e', 10000, 8500, true},
    {'F', "サイズ Ｆ", 'f', 10000, 8000, true},
    {'G', "サイズ Ｇ", 'g', 10000, 7500, true},
}};

// Row of a caption, or nullptr.
const CanvasSizeRow* CanvasSizeByCaption(std::string_view caption);
// Caption restored from the stored value ("0"/"a".."g"); nullopt leaves the designed caption.
std::optional<std::string_view> CaptionFromStored(std::string_view stored);
// The next size after a caption (G wraps to A), or nullptr for an unknown caption.
const CanvasSizeRow* NextCanvasSize(std::string_view caption);

struct PointMm {
    float x = 0, y = 0;
};

// The metafile's window origin and extent (twips) for a selection rectangle.
struct MetaWindow {
    std::int32_t orgX = 0, orgY = 0;
    std::int32_t extX = kPageWidthTwips, extY = kPageHeightTwips;
};
MetaWindow ComputeMetaWindow(PointMm anchor, PointMm end);

// Scale factors of the drawing targets (the same names as the program's shared state): a
// surface is built from them. Device dots per mm turn page mm into device units; device dots
// per screen pixel (FontScale) turn the files' text sizes, which are screen pixels, into device
// font units; screen dots per mm are the screen's, which the printer's font fitting and the
// metafile's text measuring follow.
struct ScaleFactors {
    float ScreenTwipsPerPixelX = 0, ScreenTwipsPerPixelY = 0;
    float ScreenDotsPerMmX = 0, ScreenDotsPerMmY = 0;
    float DeviceDotsPerMmX = 0, DeviceDotsPerMmY = 0;
    float DotsPerScreenPixelX = 0, DotsPerScreenPixelY = 0;
};
// Screen: twips per pixel of the screen (15 at 96 dpi); the screen is its own device.
ScaleFactors ScreenScale(float screenTwipsPerPixelX, float screenTwipsPerPixelY);
// Printer: twips per printer dot (2.4 at 600 dpi).
ScaleFactors PrinterScale(float screenTwipsPerPixelX, float screenTwipsPerPixelY,
                          float printerTwipsPerPixelX, float printerTwipsPerPixelY);
// Metafile: one logical unit per twip.
ScaleFactors MetaScale(float screenTwipsPerPixelX, float screenTwipsPerPixelY);

// Twips per pixel for a resolution in dots per inch.
inline float TwipsPerPixel(double dpi) {
    return static_cast<float>(1440.0 / dpi);
}

// The printer's scale set-up for a device of dpiX x dpiY dots per inch.
inline ScaleFactors PrinterScaleForDpi(float screenTwipsPerPixelX, float screenTwipsPerPixelY,
                                       double dpiX, double dpiY) {
    return PrinterScale(screenTwipsPerPixelX, screenTwipsPerPixelY, TwipsPerPixel(dpiX),
                        TwipsPerPixel(dpiY));
}

} // namespace plova
