#pragma once

#include <QPen>

#include <cmath>

namespace Morvane {

// The pen shape every renderer draws with: solid, flat caps, miter joins.
inline QPen createRendererPen(const QBrush &brush, qreal thickness) {
    QPen pen(brush, thickness, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

// Lines of odd thickness sit on pixel centres, lines of even thickness on pixel edges, so
// both stay sharp. Halves round to even.
inline qreal SnapToStroke(qreal y, qreal thickness) {
    const qreal snapped = std::nearbyint(y);
    return std::fmod(std::nearbyint(thickness), 2) != 0 ? snapped + 0.5 : snapped;
}

} // namespace Morvane
