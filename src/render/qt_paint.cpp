/*
 * Converts device points and pen state into the Qt values that the painting surfaces draw with.
 */
#include "render/qt_paint.h"

namespace plova {

std::vector<QPoint> ToQPoints(const DevicePoint* pts, std::int32_t count) {
    std::vector<QPoint> q(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        q[static_cast<std::size_t>(i)] = QPoint(pts[i].x, pts[i].y);
    return q;
}

QPen MakeQPen(const PenState& s, double dashUnit) {
    if (s.style == kNullPen) return QPen(Qt::NoPen);
    QPen pen(ToQColor(s.colour));
    pen.setWidth(s.width);
    // Returns before the style switch, so a wide pen never gets a dash pattern.
    if (s.width > 1) {
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        return pen;
    }
    // Flat caps keep each dash at its listed length; round ones would reach into the gaps.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    QList<qreal> dashes;
    switch (s.style) {
    case kDash:
        dashes = {18, 6};
        break;
    case kDot:
        dashes = {3, 3};
        break;
    case kDashDot:
        dashes = {9, 6, 3, 6};
        break;
    case kDashDotDot:
        dashes = {9, 3, 3, 3, 3, 3};
        break;
    default:
        return pen;
    }
    // With dashUnit 2, the pattern 18, 6 becomes 36, 12.
    for (qreal& d : dashes) d *= dashUnit;
    pen.setDashPattern(dashes);
    return pen;
}

} // namespace plova
