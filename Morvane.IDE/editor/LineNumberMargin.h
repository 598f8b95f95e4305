#pragma once

#include <QColor>
#include <QWidget>

namespace Morvane {

class TextEditor;

// The left margin that numbers the visual lines of its editor, right-aligned.
class LineNumberMargin : public QWidget {
    Q_OBJECT
    // Settable from the style sheet as qproperty-foreground.
    Q_PROPERTY(QColor foreground READ foreground WRITE setForeground)

public:
    explicit LineNumberMargin(TextEditor &editor);

    QColor foreground() const { return m_foreground; }
    void setForeground(const QColor &color);
    // Blank space left and right of the numbers.
    void setHorizontalPadding(int left, int right);

    // Wide enough for the digits of the line count (at least two), or the minimum width.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TextEditor &m_editor;
    QColor m_foreground = QColor(211, 211, 211);
    int m_leftPadding = 4;
    int m_rightPadding = 4;
};

} // namespace Morvane
