/*
 * Draws a box around a vertical stack of widgets. The layout's margins, summed side by side from
 * margin, border and padding, keep the content clear of what paintEvent fills.
 */
#include "TranscriptBorder.h"

#include <QPainter>
#include <QVBoxLayout>

namespace Morvane {

TranscriptBorder::TranscriptBorder(const TranscriptBorderStyle &style, QWidget *parent)
    : QWidget(parent)
    , m_style(style)
    , m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(style.Margin + style.BorderThickness + style.Padding);
    m_layout->setSpacing(0);
}

void TranscriptBorder::addContent(QWidget *content) {
    m_layout->addWidget(content);
}

void TranscriptBorder::paintEvent(QPaintEvent *) {
    const QRect outer = rect().marginsRemoved(m_style.Margin);
    if (outer.isEmpty())
        return;
    QPainter painter(this);
    painter.fillRect(outer, m_style.Background);
    const QMargins &edge = m_style.BorderThickness;
    const QRect inner = outer.marginsRemoved(edge);
    // The left and right strips run the full height and take the corners; the top and bottom ones
    // span only the inner width, so the strips do not overlap.
    painter.fillRect(QRect(outer.left(), outer.top(), edge.left(), outer.height()),
                     m_style.BorderBrush);
    // QRect::right() is the last column inside, so the strip starts one further on; bottom() works
    // the same way.
    painter.fillRect(QRect(inner.right() + 1, outer.top(), edge.right(), outer.height()),
                     m_style.BorderBrush);
    painter.fillRect(QRect(inner.left(), outer.top(), inner.width(), edge.top()),
                     m_style.BorderBrush);
    painter.fillRect(QRect(inner.left(), inner.bottom() + 1, inner.width(), edge.bottom()),
                     m_style.BorderBrush);
}

} // namespace Morvane
