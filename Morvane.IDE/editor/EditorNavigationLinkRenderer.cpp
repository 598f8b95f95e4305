/*
 * Underlines one stretch of text, kept in m_segment, when the text view paints. SetTarget and
 * Clear change that state and ask for a redraw; SetTarget with the stored start and length, and
 * Clear with nothing stored, return without one. While m_segment is empty, draw does nothing.
 */
#include "EditorNavigationLinkRenderer.h"

#include "EditorArgument.h"
#include "RendererPen.h"
#include "TextEditor.h"
#include "TextView.h"
#include "ThemeBrushProvider.h"

#include <QPainter>

namespace Morvane {

EditorNavigationLinkRenderer::EditorNavigationLinkRenderer(TextEditor *editor, QPen underlinePen)
    : QObject(editor)
    , m_editor(requireEditor(editor))
    , m_underlinePen(std::move(underlinePen)) {}

QPen EditorNavigationLinkRenderer::CreateUnderlinePen() {
    return createRendererPen(GetThemeBrush(QStringLiteral("EditorForegroundBrush"), Qt::black), 1);
}

void EditorNavigationLinkRenderer::SetTarget(int startOffset, int length) {
    if (length <= 0) {
        Clear();
        return;
    }
    if (m_segment && m_segment->StartOffset == startOffset && m_segment->Length == length)
        return;
    m_segment = NavigationSegment{std::max(startOffset, 0), length};
    m_editor.textView()->redraw();
}

void EditorNavigationLinkRenderer::Clear() {
    if (!m_segment)
        return;
    m_segment.reset();
    m_editor.textView()->redraw();
}

// Replaces the pen given to the constructor, whatever its style, with the one from
// CreateUnderlinePen.
void EditorNavigationLinkRenderer::RefreshTheme() {
    m_underlinePen = CreateUnderlinePen();
    m_editor.textView()->redraw();
}

void EditorNavigationLinkRenderer::draw(TextView &textView, QPainter &painter) {
    if (!m_segment || !textView.document())
        return;
    painter.setPen(m_underlinePen);
    for (const QRectF &rectangle : textView.segmentRectangles(*m_segment)) {
        if (rectangle.width() <= 0)
            continue;
        // One unit above the bottom, a line of width 1 stays inside the rectangle.
        const qreal y = rectangle.bottom() - 1;
        painter.drawLine(QPointF(rectangle.left(), y), QPointF(rectangle.right(), y));
    }
}

} // namespace Morvane
