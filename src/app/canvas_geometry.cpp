/*
 * Pure arithmetic and pixel work for the canvas: scroll values become page offsets, a pointer over
 * a bar becomes a new scroll value, and a rectangle's outline is inverted in place.
 */
#include "app/canvas_geometry.h"

#include <algorithm>
#include <cmath>

namespace plova {

float PageOffset(std::int32_t pageLength, std::int32_t viewLength, int value, int maximum) {
    // A bar without range leaves the page at its corner and avoids dividing by zero.
    if (maximum == 0) return 0;
    const float span = static_cast<float>(pageLength - viewLength);
    return -(span * static_cast<float>(value)) / static_cast<float>(maximum);
}

bool InsideBar(const BarSpec& bar, double xw, double yw) {
    return bar.left < xw && xw < bar.left + bar.width && bar.top < yw && yw < bar.top + bar.height;
}

int AutoScrollValue(const BarSpec& bar, bool vertical, int value, int maximum, double pointer) {
    if (maximum == 0) return value;
    // The fraction is single precision and the thresholds double: at 2 of 100 the fraction lies
    // just under 0.02, which is why 1 and 2 step by one.
    const float fraction = static_cast<float>(value) / static_cast<float>(maximum);
    const double start = vertical ? bar.top : bar.left;
    const double length = vertical ? bar.height : bar.width;
    // The thumb's middle is taken to travel the inner 90% of the bar. For the vertical bar at 50
    // of 100 it is 2760 + 204.6 + 1841.4 = 4806, so a pointer at 4000 gives 48.
    const double thumb = start + 0.05 * length + 0.9 * length * double(fraction);
    if (pointer < thumb) {
        if (double(fraction) >= bar.lowFraction) return value - bar.small;
        if (fraction > 0) return value - 1;
        return value;
    }
    if (double(fraction) <= bar.highFraction) return value + bar.small;
    if (fraction < 1) return value + 1;
    return value;
}

void InvertOutline(QImage& picture, QPoint a, QPoint b, double scale) {
    const int x1 = std::min(a.x(), b.x()), x2 = std::max(a.x(), b.x());
    const int y1 = std::min(a.y(), b.y()), y2 = std::max(a.y(), b.y());
    // At scale 1.5, pixel 0 covers device pixel 0 and pixel 1 covers 1 and 2: neighbouring blocks
    // share no device pixel.
    auto device = [scale](int v) { return static_cast<int>(std::floor(v * scale)); };
    auto flip = [&picture, &device](int x, int y) {
        for (int dy = device(y); dy < std::max(device(y + 1), device(y) + 1); ++dy) {
            if (dy < 0 || dy >= picture.height()) continue;
            // Needs a 32-bit picture; the XOR leaves the top byte alone.
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(dy));
            for (int dx = device(x); dx < std::max(device(x + 1), device(x) + 1); ++dx)
                if (dx >= 0 && dx < picture.width()) line[dx] ^= 0x00FFFFFFu;
        }
    };
    for (int x = x1; x <= x2; ++x) {
        flip(x, y1);
        if (y2 != y1) flip(x, y2);
    }
    // The corners were flipped with the rows above; flipping them again would restore them.
    for (int y = y1 + 1; y < y2; ++y) {
        flip(x1, y);
        if (x2 != x1) flip(x2, y);
    }
}

} // namespace plova
