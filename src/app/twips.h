#pragma once
// Window geometry is designed in twips; the screen turns it into its own pixels.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cmath>

namespace plova {

struct ScreenTwips {
    float perPixelX = 15, perPixelY = 15; // 15 at 96 dpi

    int X(double twips) const { return static_cast<int>(std::lround(twips / perPixelX)); }
    int Y(double twips) const { return static_cast<int>(std::lround(twips / perPixelY)); }
    QRect Rect(double left, double top, double width, double height) const {
        return QRect(X(left), Y(top), X(width), Y(height));
    }
    QSize Size(double width, double height) const { return QSize(X(width), Y(height)); }
    QPoint Point(double left, double top) const { return QPoint(X(left), Y(top)); }
    float ToTwipsX(int px) const { return static_cast<float>(px) * perPixelX; }
    float ToTwipsY(int px) const { return static_cast<float>(px) * perPixelY; }
};

// The primary screen's twips per pixel (from its logical resolution).
ScreenTwips CurrentScreenTwips();

} // namespace plova
