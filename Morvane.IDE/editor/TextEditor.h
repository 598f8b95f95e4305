#pragma once

#include <QBrush>
#include <QList>
#include <QPen>
#include <QPlainTextEdit>

#include <memory>

namespace Morvane {

class LineNumberMargin;
class TextView;

// The code-editor control. Its QTextDocument holds the text with line feeds only, so
// document positions are the offsets of text(); the line end of the loaded text is kept
// and put back by fileText(). Line N is block N - 1. Left margins (line numbers first)
// stand left of the text view and share its vertical coordinates.
class TextEditor : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TextEditor(QWidget *parent = nullptr);
    ~TextEditor() override;

    TextView *textView() const { return m_textView.get(); }

    // The text with line feeds only.
    QString text() const;
    // Any line ends; the first one becomes the editor's line end. Clears the undo history.
    void setText(const QString &text);
    // The text with the editor's line end, for writing back.
    QString fileText() const;
    QString lineEnding() const { return m_lineEnding; }
    void setLineEnding(const QString &lineEnding);

    int lineCount() const;
    int caretLine() const;
    int caretOffset() const;
    void setCaretOffset(int offset);

    // Characters per indentation unit, at least 1; a tab advances to the next multiple of it,
    // as the scope guides count it.
    int indentWidth() const { return m_indentWidth; }
    void setIndentWidth(int characters);

    // Blank space on every side, around the margins and the text view.
    int padding() const { return m_padding; }
    void setPadding(int padding);

    LineNumberMargin *lineNumberMargin() const { return m_lineNumberMargin; }
    bool showLineNumbers() const;
    void setShowLineNumbers(bool show);

    // Left margins from left to right; the editor takes ownership. A margin is as wide as
    // its size hint or its minimum width, whichever is more.
    const QList<QWidget *> &leftMargins() const { return m_leftMargins; }
    void insertLeftMargin(int index, QWidget *margin);

    // The caret line's background, drawn below the background renderers.
    bool highlightCurrentLine() const { return m_highlightCurrentLine; }
    void setHighlightCurrentLine(bool highlight);
    void setCurrentLineBackground(const QBrush &brush);
    void setCurrentLineBorder(const QPen &pen);

signals:
    // Text typed by the user, after it went into the document ("\n" for Enter).
    void textEntered(const QString &text);
    void wheelTurned();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    friend class TextView;

    void layoutMargins();
    void updateTabStop();
    void repaintMargins(const QRect &rect, int dy);
    void paintCurrentLine(QPainter &painter);

    std::unique_ptr<TextView> m_textView;
    LineNumberMargin *m_lineNumberMargin = nullptr;
    QList<QWidget *> m_leftMargins;
    QString m_lineEnding = QStringLiteral("\n");
    int m_indentWidth = 4;
    int m_padding = 0;
    bool m_highlightCurrentLine = false;
    QBrush m_currentLineBackground;
    QPen m_currentLineBorder = Qt::NoPen;
};

} // namespace Morvane
