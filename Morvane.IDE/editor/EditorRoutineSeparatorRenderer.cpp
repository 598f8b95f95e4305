/*
 * Paints a rule across the view at the top of each visible line recorded as a routine declaration.
 * UpdateRoutines replaces the recorded line numbers, and draw matches them against the visual
 * lines. The numbers are a snapshot: after an edit they stay as they are until UpdateRoutines is
 * called again.
 */
#include "EditorRoutineSeparatorRenderer.h"

#include "EditorArgument.h"
#include "RendererPen.h"
#include "TextEditor.h"
#include "TextView.h"
#include "ThemeBrushProvider.h"

#include "support/PathRules.h"

#include <QPainter>

namespace Morvane {

EditorRoutineSeparatorRenderer::EditorRoutineSeparatorRenderer(
    TextEditor *editor, std::function<bool()> getShowRoutineSeparators)
    : QObject(editor)
    , m_editor(requireEditor(editor))
    , m_getShowRoutineSeparators(std::move(getShowRoutineSeparators))
    , m_pen(CreateSeparatorPen()) {
    // The member is tested because the parameter has already been moved from.
    if (!m_getShowRoutineSeparators)
        throw ArgumentError(QStringLiteral("getShowRoutineSeparators"),
                            QStringLiteral("Value cannot be null."));
}

QPen EditorRoutineSeparatorRenderer::CreateSeparatorPen() {
    return createRendererPen(
        GetThemeBrush(QStringLiteral("ButtonShadowBrush"), QColor(0x9A, 0x9A, 0x9A)), 1);
}

void EditorRoutineSeparatorRenderer::UpdateRoutines(const RoutineSymbolList &routines,
                                                    const QString &fileName) {
    if (!routines)
        throw ArgumentError(QStringLiteral("routines"), QStringLiteral("Value cannot be null."));
    m_declarationLines.clear();
    for (const RoutineSymbol &routine : *routines) {
        // A routine of another file, or one without a positive line number, has no line to mark
        // here. The set merges several routines on one line.
        if (routine.LineNumber > 0 && samePath(routine.FileName, fileName))
            m_declarationLines.insert(routine.LineNumber);
    }
    m_editor.textView()->redraw();
}

void EditorRoutineSeparatorRenderer::RefreshTheme() {
    m_pen = CreateSeparatorPen();
    m_editor.textView()->redraw();
}

void EditorRoutineSeparatorRenderer::RefreshPreferences() {
    m_editor.textView()->redraw();
}

void EditorRoutineSeparatorRenderer::draw(TextView &textView, QPainter &painter) {
    if (!m_getShowRoutineSeparators() || m_declarationLines.isEmpty() || !textView.document())
        return;
    const std::vector<VisualLine> lines = textView.visualLines();
    if (lines.empty())
        return;
    const qreal thickness = m_pen.widthF();
    // setPen accepts any pen, and one without a brush would paint no visible rule, so mid grey
    // takes its place.
    const QBrush brush =
        m_pen.brush().style() == Qt::NoBrush ? QBrush(QColor(0x80, 0x80, 0x80)) : m_pen.brush();
    for (const VisualLine &line : lines) {
        if (!m_declarationLines.contains(line.LineNumber))
            continue;
        const qreal y = SnapToStroke(line.Top, thickness);
        // Skips a rule that lies wholly above or below the viewport.
        if (y + thickness < 0 || y > textView.height())
            continue;
        painter.fillRect(QRectF(0, y, textView.width(), thickness), brush);
    }
}

} // namespace Morvane
