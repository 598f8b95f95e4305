#pragma once

#include <QTextCharFormat>
#include <QTextEdit>

namespace Morvane {

// Selectable, read-only text that is as tall as its lines at the width it is given. Its
// text only ever goes in as characters with formats, never as markup, so whatever an answer
// holds is shown as written. Text added at the end is laid out by itself, so a growing
// answer costs what it adds.
class TranscriptTextBlock : public QTextEdit {
    Q_OBJECT

public:
    explicit TranscriptTextBlock(QWidget *parent = nullptr);

    // The format of text added without one of its own: its font and foreground.
    const QTextCharFormat &baseFormat() const { return m_baseFormat; }
    void setBaseFormat(const QTextCharFormat &format);

    // Without wrapping, text wider than the block scrolls sideways.
    bool wrapsText() const { return lineWrapMode() != NoWrap; }
    void setWrapsText(bool wrap);

    // Blank space around the text.
    QMargins padding() const { return m_padding; }
    void setPadding(const QMargins &padding);

    // Shows the text in the base format, in place of what was shown.
    void setText(const QString &text);
    // Adds the text at the end in the base format, or in the format given.
    void appendText(const QString &text);
    void appendText(const QString &text, const QTextCharFormat &format);
    // The text shown, with line feeds between its lines.
    QString text() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int textHeightForWidth(int textWidth) const;

    QTextCharFormat m_baseFormat;
    QMargins m_padding;
};

} // namespace Morvane
