/*
 * Turns the editor's blocks into line geometry for add-ons, and carries their renderers, line
 * colouring, tool tips and pointer signals. Geometry is worked out at each call: visualLines()
 * walks the blocks from the first visible one, and segmentRectangles() and positionFloor() build
 * on that walk, so there are no stored positions to go stale after an edit or scroll.
 * scrollOffset() links view coordinates with document-visual ones. Viewport events enter through
 * eventFilter() and leave as signals.
 */
#include "TextView.h"

#include "LineTransformer.h"
#include "TextEditor.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

namespace Morvane {

TextView::TextView(TextEditor &editor)
    : m_editor(editor) {
    connect(&editor, &QPlainTextEdit::blockCountChanged, this, &TextView::visualLinesChanged);
}

QWidget *TextView::widget() const {
    return m_editor.viewport();
}

QTextDocument *TextView::document() const {
    return m_editor.document();
}

// The editor gives only the first line's top; each later top is the sum of the heights before it.
// With 16-pixel lines from top 0 in a view 40 high, lines at 0, 16 and 32 are returned and the
// walk stops at 48.
std::vector<VisualLine> TextView::visualLines() const {
    std::vector<VisualLine> lines;
    QTextBlock block = m_editor.firstVisibleBlock();
    if (!block.isValid())
        return lines;
    qreal top = m_editor.blockBoundingGeometry(block).translated(m_editor.contentOffset()).top();
    const qreal viewHeight = height();
    while (block.isValid() && top <= viewHeight) {
        // Hidden blocks add neither an entry nor height, so line numbers in the result can jump.
        if (block.isVisible()) {
            const qreal lineHeight = m_editor.blockBoundingRect(block).height();
            lines.push_back({block.blockNumber() + 1, top, lineHeight, block});
            top += lineHeight;
        }
        block = block.next();
    }
    return lines;
}

std::vector<QRectF> TextView::segmentRectangles(const TextSegment &segment) const {
    std::vector<QRectF> rectangles;
    if (segment.Length <= 0)
        return rectangles;
    const qreal left = m_editor.contentOffset().x();
    for (const VisualLine &line : visualLines()) {
        const int lineStart = line.Block.position();
        // A block's length counts its closing separator, which is not part of the text.
        const int textLength = line.Block.length() - 1;
        const int start = segment.StartOffset - lineStart;
        const int end = segment.EndOffset() - lineStart;
        // A start equal to textLength is kept, because the segment then begins at the line end
        // itself. In a line of 4 characters, that is offset 4.
        if (end <= 0 || start > textLength)
            continue;
        const QTextLayout *layout = line.Block.layout();
        const QPointF origin = layout->position();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine piece = layout->lineAt(i);
            const int pieceStart = piece.textStart();
            const int pieceEnd = pieceStart + piece.textLength();
            // Only the last piece carries the line end. For a line at offset 8 with 4 characters,
            // a segment from 10 to 15 gives start 2 and end 7; since 7 is past 4, the rectangle
            // spans columns 2 to 4 plus one character width.
            const bool coversLineEnd = i == layout->lineCount() - 1 && end > textLength;
            const int from = std::max(start, pieceStart);
            const int to = std::min(end, pieceEnd);
            // An empty overlap is dropped unless it stands for the line end, which is how an empty
            // line still gets a rectangle.
            if (from > to || (from == to && !coversLineEnd))
                continue;
            const qreal x1 = piece.cursorToX(from);
            qreal x2 = piece.cursorToX(to);
            if (coversLineEnd)
                x2 += characterWidth();
            rectangles.emplace_back(left + origin.x() + x1, line.Top + origin.y() + piece.y(),
                                    x2 - x1, piece.height());
        }
    }
    return rectangles;
}

qreal TextView::width() const {
    return widget()->width();
}

qreal TextView::height() const {
    return widget()->height();
}

qreal TextView::horizontalOffset() const {
    return m_editor.horizontalScrollBar()->value();
}

qreal TextView::characterWidth() const {
    return std::max<qreal>(1, QFontMetricsF(m_editor.font()).horizontalAdvance(u'x'));
}

qreal TextView::defaultLineHeight() const {
    // The layout's own line height, which rounds the font's.
    const QTextBlock first = document()->firstBlock();
    // Asking for the rectangle first makes the layout exist before its lines are counted; the
    // lower bound of 1 keeps the division valid.
    const qreal height = m_editor.blockBoundingRect(first).height();
    return height / std::max(first.layout()->lineCount(), 1);
}

QPointF TextView::scrollOffset() const {
    const QTextBlock first = m_editor.firstVisibleBlock();
    if (!first.isValid())
        return {horizontalOffset(), 0};
    // Lines are not wrapped, so every line above the first one on screen is one line high.
    const qreal top =
        m_editor.blockBoundingGeometry(first).translated(m_editor.contentOffset()).top();
    // Subtracting top adds the part of the first line that is scrolled out of view. With 10 lines
    // above, a height of 16 and top -4, the offset is 164.
    return {horizontalOffset(), first.firstLineNumber() * defaultLineHeight() - top};
}

std::optional<TextViewPosition> TextView::positionFloor(QPointF visualPoint) const {
    // Back to view coordinates, the ones visualLines() reports.
    const QPointF point = visualPoint - scrollOffset();
    for (const VisualLine &line : visualLines()) {
        // The bottom edge is exclusive, so a point on the border of two lines belongs to the lower
        // one.
        if (point.y() < line.Top || point.y() >= line.bottom())
            continue;
        const QTextLayout *layout = line.Block.layout();
        const QPointF origin = layout->position();
        const qreal y = point.y() - line.Top - origin.y();
        QTextLine piece = layout->lineAt(0);
        // Stops at the last piece that starts at or above y; a point above the first piece stays
        // with the first.
        for (int i = 1; i < layout->lineCount() && layout->lineAt(i).y() <= y; ++i)
            piece = layout->lineAt(i);
        if (!piece.isValid())
            return TextViewPosition{line.LineNumber, 1};
        const qreal x = point.x() - m_editor.contentOffset().x() - origin.x();
        // CursorOnCharacter picks the character under x instead of the nearest gap between two.
        // The upper bound is the text length, so a point right of a 4-character line gives index 4
        // and column 5.
        const int index = std::clamp(piece.xToCursor(x, QTextLine::CursorOnCharacter), 0,
                                     line.Block.length() - 1);
        return TextViewPosition{line.LineNumber, index + 1};
    }
    return std::nullopt;
}

void TextView::addBackgroundRenderer(BackgroundRenderer *renderer) {
    m_renderers.push_back(renderer);
    redraw();
}

void TextView::removeBackgroundRenderer(BackgroundRenderer *renderer) {
    // Erases every entry equal to the pointer, so a renderer added twice is gone after one call.
    std::erase(m_renderers, renderer);
    redraw();
}

void TextView::setLineTransformer(LineTransformer *transformer) {
    // The old transformer lets go of the document before the new one is attached; passing null
    // only detaches.
    if (m_lineTransformer)
        m_lineTransformer->setDocument(nullptr);
    m_lineTransformer = transformer;
    if (transformer)
        transformer->setDocument(document());
}

void TextView::redraw() {
    widget()->update();
    for (QWidget *margin : m_editor.leftMargins())
        margin->update();
}

void TextView::showToolTip(const QString &plainText, QPointF position) {
    m_toolTipText = plainText;
    if (plainText.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    const QPoint below(0, int(defaultLineHeight()));
    QToolTip::showText(widget()->mapToGlobal(position.toPoint() + below),
                       Qt::convertFromPlainText(plainText, Qt::WhiteSpaceNormal), widget());
}

void TextView::showPreformattedToolTip(const QString &plainText, QPointF position) {
    if (plainText.isEmpty()) {
        showToolTip(plainText, position);
        return;
    }
    // Escaped inside <pre>, so no text of the program's can become markup.
    QString family = m_editor.font().family();
    // The family name goes between single quotes in the style, and toHtmlEscaped() leaves those as
    // they are.
    family.remove(u'\'');
    // The text is appended after arg() has run, so a "%1" within it stays literal.
    const QString html =
        QStringLiteral("<pre style=\"margin:0; font-family:'%1', monospace\">")
            .arg(family.toHtmlEscaped()) +
        QString(plainText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).toHtmlEscaped() +
        QStringLiteral("</pre>");
    m_toolTipText = plainText;
    const QPoint below(0, int(defaultLineHeight()));
    QToolTip::showText(widget()->mapToGlobal(position.toPoint() + below), html, widget());
}

void TextView::closeToolTip() {
    m_toolTipText.clear();
    QToolTip::hideText();
}

// Returning true keeps an event from the viewport. That happens only for a press whose handler set
// Handled; everything else is observed and passed on.
bool TextView::eventFilter(QObject *watched, QEvent *event) {
    if (watched != widget())
        return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        PointerEvent pointer{mouse->position(), Qt::NoButton, mouse->modifiers()};
        emit pointerMoved(pointer);
        return false;
    }
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        PointerEvent pointer{mouse->position(), mouse->button(), mouse->modifiers()};
        emit pointerPressed(pointer);
        // Read after the emit, so a handler's answer counts only if it ran during the emit.
        return pointer.Handled;
    }
    case QEvent::Leave:
        emit pointerExited();
        return false;
    case QEvent::Resize:
        emit sizeChanged();
        emit visualLinesChanged();
        return false;
    default:
        return false;
    }
}

void TextView::drawBackgroundRenderers(QPainter &painter) {
    // Two passes put selection renderers above background ones, whatever order they were added in.
    // Within a layer, later additions paint over earlier ones.
    for (const KnownLayer layer : {KnownLayer::Background, KnownLayer::Selection}) {
        for (BackgroundRenderer *renderer : m_renderers) {
            if (renderer->layer() != layer)
                continue;
            // Keeps one renderer's pen, clip or transform from reaching the next.
            painter.save();
            renderer->draw(*this, painter);
            painter.restore();
        }
    }
}

} // namespace Morvane
