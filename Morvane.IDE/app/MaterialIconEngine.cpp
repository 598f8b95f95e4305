/*
 * Paints an icon centred in the rectangle it is given, sized to the shorter side, and wraps it as
 * a QIcon for menus.
 */
#include "MaterialIconEngine.h"

#include "editor/ThemeBrushProvider.h"

#include <QPainter>

namespace Morvane {

namespace {

constexpr qreal disabledOpacity = 0.45;

} // namespace

MaterialIconEngine::MaterialIconEngine(MaterialIconKind kind, QString colorKey)
    : m_kind(kind)
    , m_colorKey(std::move(colorKey)) {}

void MaterialIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
                               QIcon::State) {
    QColor color = GetThemeBrush(m_colorKey, QColor(Qt::black)).color();
    // Scales the colour's own alpha, so a colour at 0.5 is faded to 0.225 and not raised to a flat
    // 0.45.
    if (mode == QIcon::Disabled)
        color.setAlphaF(color.alphaF() * disabledOpacity);
    drawMaterialIcon(*painter, m_kind, QRectF(rect).center(), std::min(rect.width(), rect.height()),
                     color);
}

QIconEngine *MaterialIconEngine::clone() const {
    return new MaterialIconEngine(m_kind, m_colorKey);
}

QIcon menuIcon(MaterialIconKind kind) {
    // The QIcon takes ownership of the engine.
    return QIcon(new MaterialIconEngine(kind, QStringLiteral("WindowForegroundBrush")));
}

} // namespace Morvane
