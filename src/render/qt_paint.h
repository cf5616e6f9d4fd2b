#pragma once
// What the two QPainter surfaces (screen and printer) share: the pen state and how it becomes a
// Qt pen, colours and points.

#include <QColor>
#include <QPen>
#include <QPoint>
#include <vector>

#include "render/draw_surface.h"

namespace plova {

// The pen state of a picture (and of the printer).
struct PenState {
    std::int16_t style = kSolid;
    std::int32_t width = 1;
    Rgb colour{};
    friend bool operator==(const PenState&, const PenState&) = default;
};

inline QColor ToQColor(Rgb c) {
    return QColor(c.r, c.g, c.b);
}

// The platform's pens: the dash styles are patterns of `dashUnit` device units (one on the
// screen) and exist only for one-unit pens (a wider pen of those styles draws solid); one-unit
// lines leave out their last pixel; wider pens have round ends and joins.
QPen MakeQPen(const PenState& s, double dashUnit = 1.0);

// Device points as Qt's integer points.
std::vector<QPoint> ToQPoints(const DevicePoint* pts, std::int32_t count);

} // namespace plova
