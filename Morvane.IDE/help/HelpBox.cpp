/*
 * Draws a bordered, optionally rounded box whose layout margins leave room for the same margin,
 * border and padding that painting uses, so children sit inside the drawn frame.
 */
#include "HelpBox.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace Morvane {

HelpBox::HelpBox(const HelpBoxStyle &style, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_layout(new QVBoxLayout(this)) {
    // Layout margins are whole pixels, so the sum is rounded once, not each part separately.
    m_layout->setContentsMargins(
        (style.Margin + style.BorderThickness + style.Padding).toMargins());
    m_layout->setSpacing(0);
}

void HelpBox::paintEvent(QPaintEvent *) {
    const QRectF outer = QRectF(rect()).marginsRemoved(m_style.Margin);
    if (outer.isEmpty())
        return;
    const QRectF inner = outer.marginsRemoved(m_style.BorderThickness);
    QPainter painter(this);
    if (m_style.CornerRadius > 0)
        painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outerPath;
    outerPath.addRoundedRect(outer, m_style.CornerRadius, m_style.CornerRadius);
    QPainterPath innerPath;
    // The inner corners are one unit tighter, never below zero: radius 4 gives 3, radius 0 stays
    // square.
    innerPath.addRoundedRect(inner, std::max<qreal>(0, m_style.CornerRadius - 1),
                             std::max<qreal>(0, m_style.CornerRadius - 1));
    if (m_style.Background.style() != Qt::NoBrush)
        painter.fillPath(innerPath, m_style.Background);
    // Only the ring between the two paths is filled, so a translucent border does not tint the
    // background.
    if (m_style.BorderBrush.style() != Qt::NoBrush && inner != outer)
        painter.fillPath(outerPath.subtracted(innerPath), m_style.BorderBrush);
}

} // namespace Morvane
