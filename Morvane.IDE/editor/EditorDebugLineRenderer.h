#pragma once

#include "BackgroundRenderer.h"

#include <QBrush>
#include <QObject>
#include <QSet>

#include <optional>

namespace Morvane {

class TextEditor;

// Tints the breakpoint lines and the line where the debugged program is paused.
class EditorDebugLineRenderer : public QObject, public BackgroundRenderer {
    Q_OBJECT

public:
    explicit EditorDebugLineRenderer(TextEditor *editor);

    KnownLayer layer() const override { return KnownLayer::Selection; }
    void draw(TextView &textView, QPainter &painter) override;

    // Lines below 1 are ignored.
    void UpdateDebugState(const QSet<int> &breakpointLines, std::optional<int> activeExecutionLine);
    void RefreshTheme();

    const QSet<int> &breakpointLines() const { return m_breakpointLines; }
    std::optional<int> activeExecutionLine() const { return m_activeExecutionLine; }
    const QBrush &breakpointBrush() const { return m_breakpointBrush; }
    const QBrush &activeExecutionBrush() const { return m_activeExecutionBrush; }

    // The theme gives the hue, the fallback the transparency.
    static QBrush CreateAlphaBrush(const QString &key, const QColor &fallback);
    static QBrush CreateBreakpointBrush();
    static QBrush CreateActiveExecutionBrush();

private:
    TextEditor &m_editor;
    QSet<int> m_breakpointLines;
    std::optional<int> m_activeExecutionLine;
    QBrush m_breakpointBrush;
    QBrush m_activeExecutionBrush;
};

} // namespace Morvane
