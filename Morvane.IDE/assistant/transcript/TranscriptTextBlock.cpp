#include "TranscriptTextBlock.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace Morvane {

TranscriptTextBlock::TranscriptTextBlock(QWidget *parent)
    : QTextEdit(parent) {
    setReadOnly(true);
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(document(), &QTextDocument::contentsChanged, this, &QWidget::updateGeometry);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &QWidget::updateGeometry);
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, &QWidget::updateGeometry);
}

void TranscriptTextBlock::setBaseFormat(const QTextCharFormat &format) {
    m_baseFormat = format;
    setFont(format.font());
    updateGeometry();
}

void TranscriptTextBlock::setWrapsText(bool wrap) {
    setLineWrapMode(wrap ? WidgetWidth : NoWrap);
    setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    updateGeometry();
}

void TranscriptTextBlock::setPadding(const QMargins &padding) {
    m_padding = padding;
    setViewportMargins(padding);
    updateGeometry();
}

void TranscriptTextBlock::setText(const QString &text) {
    document()->clear();
    appendText(text);
}

void TranscriptTextBlock::appendText(const QString &text) {
    appendText(text, m_baseFormat);
}

// The reader's caret and selection stay where they are: a caret carried along to the end
// would scroll the view after it.
void TranscriptTextBlock::appendText(const QString &text, const QTextCharFormat &format) {
    const int anchor = textCursor().anchor();
    const int position = textCursor().position();
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(text, format);
    if (textCursor().anchor() != anchor || textCursor().position() != position) {
        QTextCursor shown(document());
        shown.setPosition(anchor);
        shown.setPosition(position, QTextCursor::KeepAnchor);
        setTextCursor(shown);
    }
}

QString TranscriptTextBlock::text() const {
    return toPlainText();
}

int TranscriptTextBlock::heightForWidth(int width) const {
    const int textWidth = std::max(0, width - m_padding.left() - m_padding.right());
    int height = m_padding.top() + textHeightForWidth(textWidth) + m_padding.bottom();
    if (!wrapsText() && std::ceil(document()->idealWidth()) > textWidth)
        height += horizontalScrollBar()->sizeHint().height();
    return height;
}

QSize TranscriptTextBlock::sizeHint() const {
    const int width =
        int(std::ceil(document()->idealWidth())) + m_padding.left() + m_padding.right();
    return QSize(width, heightForWidth(width));
}

// The height follows the width it is given; none is needed beforehand.
QSize TranscriptTextBlock::minimumSizeHint() const {
    return QSize(0, 0);
}

// Only the width the document is laid out at has an exact height that costs nothing: text
// added at the end is laid out by itself. Another width gets the height of the shown one;
// once the block has that width, the document's new size asks for its exact height. A block
// not laid out yet is measured at the width asked for.
int TranscriptTextBlock::textHeightForWidth(int textWidth) const {
    QTextDocument &layoutDocument = *document();
    if (wrapsText() && layoutDocument.textWidth() <= 0)
        layoutDocument.setTextWidth(textWidth);
    return int(std::ceil(layoutDocument.size().height()));
}

} // namespace Morvane
