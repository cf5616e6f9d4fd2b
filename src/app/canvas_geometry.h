#pragma once
// The canvas window's arithmetic, apart from its widgets: page offsets from the scroll bars, the
// auto-scroll steps while dragging over a bar, and the inverted selection outline.

#include <QImage>
#include <QPoint>
#include <cstdint>

namespace plova {

// Scroll bars and their places in the canvas window (twips).
struct BarSpec {
    double left, top, width, height;
    int small, large;
    double lowFraction, highFraction; // auto-scroll takes whole steps between these
};
inline constexpr BarSpec kHorizontalBar{5760, 0, 3612, 252, 5, 30, 0.05, 0.95};
inline constexpr BarSpec kVerticalBar{0, 2760, 252, 4092, 2, 20, 0.02, 0.98};
inline constexpr int kScrollMaximum = 100;

// The page picture's left (or top) in twips for a scroll value: -(page - view) * value / maximum.
float PageOffset(std::int32_t pageLength, std::int32_t viewLength, int value, int maximum);

// Strictly inside the bar, pointer in window twips.
bool InsideBar(const BarSpec& bar, double xw, double yw);

// The bar's value after one auto-scroll step towards the pointer. pointer is the window twips
// coordinate along the bar.
int AutoScrollValue(const BarSpec& bar, bool vertical, int value, int maximum, double pointer);

// Inverts the outline of the axis-parallel rectangle with corners a and b (pixels, both
// included), each pixel once, so that a second call restores the picture exactly. On a picture
// of `scale` device pixels per pixel each outline pixel is the block of device pixels it covers.
void InvertOutline(QImage& picture, QPoint a, QPoint b, double scale = 1.0);

} // namespace plova
