/*
 * Looks up canvas sizes in the constant kCanvasSizes table and converts between mm, twips and
 * device dots. The printer and metafile scales start from ScreenScale and overwrite the device
 * fields, so the screen fields survive. No state is kept between calls.
 */
#include "layout/page.h"

#include <cstdlib>

namespace plova {

const CanvasSizeRow* CanvasSizeByCaption(std::string_view caption) {
    for (const auto& row : kCanvasSizes)
        if (row.caption == caption) return &row;
    return nullptr;
}

std::optional<std::string_view> CaptionFromStored(std::string_view stored) {
    // "0" selects the first row; other values must be exactly one lower-case letter from the
    // table.
    if (stored == "0") return kCanvasSizes[0].caption;
    for (const auto& row : kCanvasSizes)
        if (stored.size() == 1 && stored[0] == row.stored) return row.caption;
    return std::nullopt;
}

const CanvasSizeRow* NextCanvasSize(std::string_view caption) {
    // The modulo wraps the last row: (6 + 1) % 7 = 0.
    for (std::size_t i = 0; i < kCanvasSizes.size(); ++i)
        if (kCanvasSizes[i].caption == caption) return &kCanvasSizes[(i + 1) % kCanvasSizes.size()];
    return nullptr;
}

MetaWindow ComputeMetaWindow(PointMm a, PointMm b) {
    MetaWindow w;
    auto origin = [](float pa, float pb) -> std::int32_t {
        if (pa < pb) return RoundHalfEven(double(pa) * double(kTwipsPerMm));
        if (pa > pb) return RoundHalfEven(double(pb) * double(kTwipsPerMm));
        // Equal coordinates give origin 0, wherever the point lies.
        return 0;
    };
    w.orgX = origin(a.x, b.x);
    w.orgY = origin(a.y, b.y);
    w.extX = RoundHalfEven(std::abs(double(b.x) - double(a.x)) * double(kTwipsPerMm));
    w.extY = RoundHalfEven(std::abs(double(b.y) - double(a.y)) * double(kTwipsPerMm));
    // One zero extent replaces both with the full page, while the origin stays as computed. The
    // product is taken in 64 bits because two 32-bit extents can overflow.
    if (std::int64_t{w.extX} * w.extY == 0) {
        w.extX = kPageWidthTwips;
        w.extY = kPageHeightTwips;
    }
    return w;
}

ScaleFactors ScreenScale(float tx, float ty) {
    ScaleFactors sf;
    sf.ScreenTwipsPerPixelX = tx;
    sf.ScreenTwipsPerPixelY = ty;
    sf.ScreenDotsPerMmX = sf.DeviceDotsPerMmX = kTwipsPerMm / tx;
    sf.ScreenDotsPerMmY = sf.DeviceDotsPerMmY = kTwipsPerMm / ty;
    sf.DotsPerScreenPixelX = sf.DotsPerScreenPixelY = 1;
    return sf;
}

ScaleFactors PrinterScale(float sx, float sy, float px, float py) {
    ScaleFactors sf = ScreenScale(sx, sy);
    // With 15 twips per screen pixel and 2.4 per printer dot this is 6.25.
    sf.DotsPerScreenPixelX = sx / px;
    sf.DotsPerScreenPixelY = sy / py;
    sf.DeviceDotsPerMmX = kTwipsPerMm / px;
    sf.DeviceDotsPerMmY = kTwipsPerMm / py;
    return sf;
}

ScaleFactors MetaScale(float sx, float sy) {
    ScaleFactors sf = ScreenScale(sx, sy);
    // A logical unit is one twip, so the divisor PrinterScale uses is 1 here.
    sf.DotsPerScreenPixelX = sx;
    sf.DotsPerScreenPixelY = sy;
    sf.DeviceDotsPerMmX = kTwipsPerMm;
    sf.DeviceDotsPerMmY = kTwipsPerMm;
    return sf;
}

} // namespace plova
