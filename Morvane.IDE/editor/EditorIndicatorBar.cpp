/*
 * Paints a two-column margin beside the editor's visual lines and turns clicks in it into line
 * numbers. UpdateAnalysis fills m_indicators, UpdateDebugState sets the breakpoint and paused
 * lines, and paintEvent reads all three. Between such updates a text change compares the line
 * count with m_lastLineCount and shifts all three by the difference, with the caret's line as
 * anchor. A click only emits BreakpointToggled; the marker itself changes when UpdateDebugState is
 * called with a new set.
 */
#include "EditorIndicatorBar.h"

#include "EditorArgument.h"
#include "MaterialIcon.h"
#include "StatementEnumeration.h"
#include "TextEditor.h"
#include "TextView.h"
#include "ThemeBrushProvider.h"

#include "editor/EditorAnalysis.h"
#include "support/PathRules.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <vector>

namespace Morvane {

namespace {

constexpr qreal MinimumLineHeight = 12;
constexpr qreal IconGap = 0.5;

// Where a mark on line m goes when delta lines were inserted (delta > 0) or deleted at the
// anchor line; none when its line was deleted.
std::optional<int> shiftedLine(int m, int anchor, int delta) {
    if (m < anchor)
        return m;
    if (delta > 0)
        return m + delta;
    if (m < anchor - delta)
        return std::nullopt;
    return std::max(m + delta, 1);
}

void ShiftIndicatorDictionary(QHash<int, EditorIndicatorBar::IndicatorKinds> &indicators,
                              int anchor, int delta) {
    if (indicators.isEmpty())
        return;
    QHash<int, EditorIndicatorBar::IndicatorKinds> shifted;
    for (auto it = indicators.cbegin(); it != indicators.cend(); ++it) {
        if (const std::optional<int> line = shiftedLine(it.key(), anchor, delta))
            shifted[*line] |= it.value();
    }
    indicators = std::move(shifted);
}

void ShiftBreakpointSet(QSet<int> &breakpoints, int anchor, int delta) {
    if (breakpoints.isEmpty())
        return;
    QSet<int> shifted;
    // as_const keeps the range loop from detaching the implicitly shared set.
    for (const int breakpoint : std::as_const(breakpoints)) {
        if (const std::optional<int> line = shiftedLine(breakpoint, anchor, delta))
            shifted.insert(*line);
    }
    breakpoints = std::move(shifted);
}

void ShiftActiveExecutionLine(std::optional<int> &activeLine, int anchor, int delta) {
    if (activeLine)
        activeLine = shiftedLine(*activeLine, anchor, delta).value_or(anchor);
}

// A default line height of 18 gives a column of 22, so the marker on such a line is min(15, 18) =
// 15.
qreal markerSize(qreal height, qreal column) {
    return std::max<qreal>(7, std::min(height - 3, column - 4));
}

} // namespace

EditorIndicatorBar::EditorIndicatorBar(TextEditor *editor)
    : QWidget(editor)
    , m_editor(requireEditor(editor))
    , m_lastLineCount(std::max(m_editor.lineCount(), 1)) {
    connect(&m_editor, &QPlainTextEdit::textChanged, this, &EditorIndicatorBar::Editor_TextChanged);
    connect(&m_editor, &TextEditor::wheelTurned, this, &EditorIndicatorBar::refreshWidth);
    TextView *view = m_editor.textView();
    connect(view, &TextView::sizeChanged, this, &EditorIndicatorBar::refreshWidth);
    connect(view, &TextView::visualLinesChanged, this, &EditorIndicatorBar::refreshWidth);
}

void EditorIndicatorBar::UpdateAnalysis(const EditorAnalysis &analysis, const QString &fileName) {
    m_indicators.clear();
    // The new marks belong to the present text, so counting starts again from it; an older count
    // would shift them at the next text change.
    m_lastLineCount = std::max(m_editor.lineCount(), 1);
    // Diagnostics is read without a check and must be set. SemanticModel and its Program may be
    // null, which leaves just the error marks.
    for (const EditorDiagnostic &diagnostic : *analysis.Diagnostics)
        AddIndicator(diagnostic.LineNumber, IndicatorKind::Error);
    if (analysis.SemanticModel && analysis.SemanticModel->Program) {
        EnumerateStatements(*analysis.SemanticModel->Program->Statements,
                            [&](const StatementSyntax &statement) {
                                if (!samePath(statement.FileName, fileName))
                                    return;
                                switch (statement.kind()) {
                                case eSyntaxKind::LabelStatementSyntax:
                                    AddIndicator(statement.LineNumber, IndicatorKind::Label);
                                    break;
                                case eSyntaxKind::GotoStatementSyntax:
                                case eSyntaxKind::ReturnStatementSyntax:
                                    AddIndicator(statement.LineNumber, IndicatorKind::Return);
                                    break;
                                default:
                                    break;
                                }
                            });
    }
    update();
}

void EditorIndicatorBar::UpdateDebugState(const QSet<int> &breakpointLines,
                                          std::optional<int> activeExecutionLine) {
    m_breakpointLines.clear();
    for (const int line : breakpointLines) {
        if (line > 0)
            m_breakpointLines.insert(line);
    }
    m_activeExecutionLine =
        activeExecutionLine && *activeExecutionLine > 0 ? activeExecutionLine : std::nullopt;
    update();
}

qreal EditorIndicatorBar::columnWidthForLineHeight(qreal defaultLineHeight) {
    // A line height of 17.2 gives 18 + 4 = 22; heights up to 10 give the minimum of 14.
    return std::max<qreal>(14, std::ceil(defaultLineHeight) + 4);
}

qreal EditorIndicatorBar::GetColumnWidth() const {
    return columnWidthForLineHeight(m_editor.textView()->defaultLineHeight());
}

QSize EditorIndicatorBar::sizeHint() const {
    return QSize(int(std::ceil(2 * GetColumnWidth())), 0);
}

void EditorIndicatorBar::refreshWidth() {
    // The layout is asked again only when the wanted width differs from the present one. The
    // repaint is needed either way, because the visible lines may have moved.
    if (sizeHint().width() != width())
        updateGeometry();
    update();
}

void EditorIndicatorBar::AddIndicator(int line, IndicatorKind kind) {
    // The flags are combined, so one line can carry several kinds at once.
    if (line > 0)
        m_indicators[line] |= kind;
}

void EditorIndicatorBar::Editor_TextChanged() {
    const int lineCount = std::max(m_editor.lineCount(), 1);
    if (lineCount != m_lastLineCount)
        ShiftIndicatorsForLineDelta(m_editor.caretLine(), lineCount - m_lastLineCount);
    m_lastLineCount = lineCount;
    update();
}

void EditorIndicatorBar::ShiftIndicatorsForLineDelta(int anchorLine, int delta) {
    if (delta == 0)
        return;
    const int anchor = std::max(anchorLine, 1);
    ShiftIndicatorDictionary(m_indicators, anchor, delta);
    ShiftBreakpointSet(m_breakpointLines, anchor, delta);
    ShiftActiveExecutionLine(m_activeExecutionLine, anchor, delta);
}

int EditorIndicatorBar::GetLineNumberFromPoint(qreal y) const {
    for (const VisualLine &line : m_editor.textView()->visualLines()) {
        // This is the same minimum height as in paintEvent, so a click hits the row that was
        // drawn. On a border shared by two lines, the first in the list wins.
        const qreal bottom = line.Top + std::max(line.Height, MinimumLineHeight);
        if (line.Top <= y && y <= bottom)
            return line.LineNumber;
    }
    return m_editor.caretLine();
}

void EditorIndicatorBar::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const int line = GetLineNumberFromPoint(event->position().y());
    if (line <= 0) {
        event->ignore();
        return;
    }
    emit BreakpointToggled(this, line);
    event->accept();
}

void EditorIndicatorBar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QRectF bounds = rect();
    painter.fillRect(bounds,
                     GetThemeBrush(QStringLiteral("ButtonFaceBrush"), QColor(0xF5, 0xF5, 0xF5)));
    painter.setPen(
        QPen(GetThemeBrush(QStringLiteral("ButtonShadowBrush"), QColor(0xD3, 0xD3, 0xD3)), 1));
    // Half a unit in from the edge, a pen of width 1 covers the bar's last pixel column instead of
    // being cut in half.
    const qreal ruleX = bounds.right() - 0.5;
    painter.drawLine(QPointF(ruleX, bounds.top()), QPointF(ruleX, bounds.bottom()));

    painter.setRenderHint(QPainter::Antialiasing);
    const qreal column = GetColumnWidth();
    for (const VisualLine &line : m_editor.textView()->visualLines()) {
        const qreal height = std::max(line.Height, MinimumLineHeight);
        // The arrow is drawn before the icons, which share the second column and so lie over it.
        if (m_activeExecutionLine == line.LineNumber)
            DrawExecutionMarker(painter, line.Top, height, column);
        if (m_breakpointLines.contains(line.LineNumber))
            DrawBreakpointMarker(painter, line.Top, height, column);
        // value() gives empty flags for a line without marks and, unlike operator[], adds no
        // entry.
        const IndicatorKinds flags = m_indicators.value(line.LineNumber);
        if (flags)
            DrawIndicators(painter, flags, line.Top, height, column);
    }
}

void EditorIndicatorBar::DrawBreakpointMarker(QPainter &painter, qreal top, qreal height,
                                              qreal column) {
    drawMaterialIcon(painter, MaterialIconKind::RecordCircle,
                     QPointF(column * 0.5, top + height * 0.5), markerSize(height, column),
                     GetThemeBrush(QStringLiteral("StopAccentBrush"), QColor(0xFF, 0x00, 0x00)));
}

void EditorIndicatorBar::DrawExecutionMarker(QPainter &painter, qreal top, qreal height,
                                             qreal column) {
    // This is the centre of the second column, held half a column from the right edge: with column
    // 22, a width of 44 gives 33 and a width of 40 gives 29.
    const qreal x = std::min(width() - column * 0.5, column * 1.5);
    drawMaterialIcon(painter, MaterialIconKind::Play, QPointF(x, top + height * 0.5),
                     markerSize(height, column),
                     GetThemeBrush(QStringLiteral("RunAccentBrush"), QColor(0x22, 0x8B, 0x22)));
}

void EditorIndicatorBar::DrawIndicators(QPainter &painter, IndicatorKinds flags, qreal top,
                                        qreal height, qreal column) {
    struct Icon {
        MaterialIconKind kind;
        QBrush brush;
    };
    // The order of insertion is the order from top to bottom when several icons are stacked.
    std::vector<Icon> icons;
    if (flags & IndicatorKind::Error)
        icons.push_back({MaterialIconKind::AlertCircle,
                         GetThemeBrush(QStringLiteral("ErrorBrush"), QColor(0xFF, 0x00, 0x00))});
    if (flags & IndicatorKind::Label)
        icons.push_back(
            {MaterialIconKind::Label, GetThemeBrush(QStringLiteral("UserRoutineForegroundBrush"),
                                                    QColor(0x46, 0x82, 0xB4))});
    if (flags & IndicatorKind::Return)
        icons.push_back(
            {MaterialIconKind::KeyboardReturn,
             GetThemeBrush(QStringLiteral("RunAccentBrush"), QColor(0x22, 0x8B, 0x22))});
    if (icons.empty())
        return;

    const qreal size = std::max<qreal>(6, std::min(height - 4, column - 6));
    const qreal centreX = column * 1.5;
    const qreal centreY = top + height * 0.5;
    if (icons.size() == 1) {
        drawMaterialIcon(painter, icons.front().kind, QPointF(centreX, centreY), size,
                         icons.front().brush);
        return;
    }
    const auto k = qreal(icons.size());
    // With height 18 and column 22, size is 14. Three icons and two gaps of 0.5 share it, so each
    // gets (14 - 1) / 3, about 4.33. The minimum of 4 can make the stack taller than size on low
    // lines.
    const qreal iconSize = std::max<qreal>(4, std::min((size - IconGap * (k - 1)) / k, column - 6));
    // Centres the whole stack on the line: those three icons sit at about -4.83, 0 and +4.83 from
    // centreY.
    const qreal firstCentre = centreY - (k * iconSize + IconGap * (k - 1)) / 2 + iconSize / 2;
    for (std::size_t i = 0; i < icons.size(); ++i) {
        drawMaterialIcon(painter, icons[i].kind,
                         QPointF(centreX, firstCentre + qreal(i) * (iconSize + IconGap)), iconSize,
                         icons[i].brush);
    }
}

} // namespace Morvane
