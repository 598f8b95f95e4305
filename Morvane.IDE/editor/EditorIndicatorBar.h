#pragma once

#include <QFlags>
#include <QHash>
#include <QSet>
#include <QWidget>

#include <optional>

namespace Morvane {

struct EditorAnalysis;
class TextEditor;

// The bar left of the text: breakpoint markers in the first column; the paused line and
// icons for diagnostics, labels and jumps in the second. A left click on a line asks for a
// breakpoint toggle. Between two updates the marks follow their lines when lines are
// inserted or deleted. The creator makes it the editor's first left margin, so its y is
// the text view's.
class EditorIndicatorBar : public QWidget {
    Q_OBJECT

public:
    enum class IndicatorKind { None = 0, Label = 1, Return = 2, Error = 4 };
    Q_DECLARE_FLAGS(IndicatorKinds, IndicatorKind)

    explicit EditorIndicatorBar(TextEditor *editor);

    // Error marks of every diagnostic; Label and Return marks of the statements in the file.
    void UpdateAnalysis(const EditorAnalysis &analysis, const QString &fileName);
    // Lines below 1 are ignored.
    void UpdateDebugState(const QSet<int> &breakpointLines, std::optional<int> activeExecutionLine);

    const QHash<int, IndicatorKinds> &indicators() const { return m_indicators; }
    const QSet<int> &breakpointLines() const { return m_breakpointLines; }
    std::optional<int> activeExecutionLine() const { return m_activeExecutionLine; }

    qreal GetColumnWidth() const;
    static qreal columnWidthForLineHeight(qreal defaultLineHeight);
    // The line under a y of the bar; the caret's line when no line is there.
    int GetLineNumberFromPoint(qreal y) const;
    void ShiftIndicatorsForLineDelta(int anchorLine, int delta);

    QSize sizeHint() const override;

signals:
    void BreakpointToggled(Morvane::EditorIndicatorBar *sender, int lineNumber);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void Editor_TextChanged();
    void refreshWidth();
    void AddIndicator(int line, IndicatorKind kind);
    void DrawBreakpointMarker(QPainter &painter, qreal top, qreal height, qreal column);
    void DrawExecutionMarker(QPainter &painter, qreal top, qreal height, qreal column);
    void DrawIndicators(QPainter &painter, IndicatorKinds flags, qreal top, qreal height,
                        qreal column);

    TextEditor &m_editor;
    QHash<int, IndicatorKinds> m_indicators;
    QSet<int> m_breakpointLines;
    int m_lastLineCount = 1;
    std::optional<int> m_activeExecutionLine;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(EditorIndicatorBar::IndicatorKinds)

} // namespace Morvane
