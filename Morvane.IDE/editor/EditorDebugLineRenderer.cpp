/*
 * Fills the background of breakpoint lines and of the paused line with translucent brushes when
 * the text view paints. UpdateDebugState stores the line numbers and RefreshTheme rebuilds the
 * brushes; both then ask for a redraw, and draw matches the stored numbers against the visual
 * lines. The brushes are kept between theme changes, so painting needs no theme lookup.
 */
#include "EditorDebugLineRenderer.h"

#include "EditorArgument.h"
#include "TextEditor.h"
#include "TextView.h"
#include "ThemeBrushProvider.h"

#include <QPainter>

namespace Morvane {

namespace {

constexpr qreal MinimumLineHeight = 12;

} // namespace

EditorDebugLineRenderer::EditorDebugLineRenderer(TextEditor *editor)
    : QObject(editor)
    , m_editor(requireEditor(editor))
    , m_breakpointBrush(CreateBreakpointBrush())
    , m_activeExecutionBrush(CreateActiveExecutionBrush()) {}

void EditorDebugLineRenderer::UpdateDebugState(const QSet<int> &breakpointLines,
                                               std::optional<int> activeExecutionLine) {
    m_breakpointLines.clear();
    for (const int line : breakpointLines) {
        if (line > 0)
            m_breakpointLines.insert(line);
    }
    m_activeExecutionLine =
        activeExecutionLine && *activeExecutionLine > 0 ? activeExecutionLine : std::nullopt;
    m_editor.textView()->redraw();
}

void EditorDebugLineRenderer::RefreshTheme() {
    m_breakpointBrush = CreateBreakpointBrush();
    m_activeExecutionBrush = CreateActiveExecutionBrush();
    m_editor.textView()->redraw();
}

// An opaque theme color comes out with the fallback's alpha: for breakpoints 0x24, which is 36 of
// 255 or about 14 percent.
QBrush EditorDebugLineRenderer::CreateAlphaBrush(const QString &key, const QColor &fallback) {
    const std::optional<QColor> themeColor = findThemeSolidColor(key);
    if (!themeColor)
        return QBrush(fallback);
    QColor color = *themeColor;
    color.setAlpha(fallback.alpha());
    return QBrush(color);
}

QBrush EditorDebugLineRenderer::CreateBreakpointBrush() {
    return CreateAlphaBrush(QStringLiteral("StopAccentBrush"), QColor(0xD1, 0x34, 0x38, 0x24));
}

QBrush EditorDebugLineRenderer::CreateActiveExecutionBrush() {
    return CreateAlphaBrush(QStringLiteral("RunAccentBrush"), QColor(0x10, 0x7C, 0x10, 0x30));
}

void EditorDebugLineRenderer::draw(TextView &textView, QPainter &painter) {
    if ((!m_activeExecutionLine && m_breakpointLines.isEmpty()) || !textView.document())
        return;
    const qreal width = std::max<qreal>(textView.width(), 0);
    for (const VisualLine &line : textView.visualLines()) {
        // A line lower than 12 still gets a band 12 high.
        const QRectF area(0, line.Top, width, std::max(line.Height, MinimumLineHeight));
        if (m_breakpointLines.contains(line.LineNumber))
            painter.fillRect(area, m_breakpointBrush);
        // An empty optional equals no line number. This fill comes second, so on a line that is
        // both, its tint lies over the breakpoint tint and the two blend.
        if (m_activeExecutionLine == line.LineNumber)
            painter.fillRect(area, m_activeExecutionBrush);
    }
}

} // namespace Morvane
