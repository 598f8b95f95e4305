/*
 * Paints line numbers next to the editor's text, at the positions the text view reports for its
 * visual lines. When the number of blocks or the padding changes, updateGeometry makes the layout
 * ask sizeHint for the width again.
 */
#include "LineNumberMargin.h"

#include "TextEditor.h"
#include "TextView.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace Morvane {

LineNumberMargin::LineNumberMargin(TextEditor &editor)
    : QWidget(&editor)
    , m_editor(editor) {
    connect(&editor, &QPlainTextEdit::blockCountChanged, this, [this] { updateGeometry(); });
}

void LineNumberMargin::setForeground(const QColor &color) {
    m_foreground = color;
    update();
}

void LineNumberMargin::setHorizontalPadding(int left, int right) {
    m_leftPadding = left;
    m_rightPadding = right;
    updateGeometry();
}

QSize LineNumberMargin::sizeHint() const {
    const int digits = std::max<int>(2, QString::number(m_editor.lineCount()).size());
    // At 1200 lines and 7.2 pixels a digit, four digits need 28.8, rounded up to 29, plus 4 on
    // either side: 37.
    const qreal numbers = QFontMetricsF(m_editor.font()).horizontalAdvance(u'9') * digits;
    const int width = int(std::ceil(numbers)) + m_leftPadding + m_rightPadding;
    return QSize(std::max(width, minimumWidth()), 0);
}

void LineNumberMargin::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), m_editor.palette().base());
    painter.setFont(m_editor.font());
    painter.setPen(m_foreground);
    const int right = width() - m_rightPadding;
    for (const VisualLine &line : m_editor.textView()->visualLines()) {
        // Tops are used as the view gives them, so the margin and the view must start at the same
        // height.
        const QRectF area(m_leftPadding, line.Top, right - m_leftPadding, line.Height);
        painter.drawText(area, Qt::AlignRight | Qt::AlignTop, QString::number(line.LineNumber));
    }
}

} // namespace Morvane
