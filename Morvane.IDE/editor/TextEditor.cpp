/*
 * Extends a plain text edit with left margins, padding, a current-line highlight and a signal for
 * typed text. Text is handed out with line feeds, while the line ending is kept apart and put back
 * only for the file text. Changes to the margins, padding, font or size all lead to one layout
 * routine, which reserves room beside the viewport and places the margin widgets in it. Painting
 * goes from back to front: current line, background renderers, then the text.
 */
#include "TextEditor.h"

#include "LineEndings.h"
#include "LineNumberMargin.h"
#include "TextView.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

namespace Morvane {

namespace {

// Used both to reserve the room and to place the widgets, so the two always agree.
int marginWidth(const QWidget &margin) {
    return std::max(margin.sizeHint().width(), margin.minimumWidth());
}

// Rejects text with any control character: "a" passes, while a tab, a backspace or the code sent
// by Ctrl+Z does not.
bool isTypedText(const QString &text) {
    if (text.isEmpty())
        return false;
    return std::none_of(text.begin(), text.end(),
                        [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

TextEditor::TextEditor(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_textView(new TextView(*this)) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    document()->setDocumentMargin(0);
    updateTabStop();
    // Without tracking, the text view's event filter would see mouse moves only while a button is
    // held.
    viewport()->setMouseTracking(true);
    viewport()->installEventFilter(m_textView.get());

    m_lineNumberMargin = new LineNumberMargin(*this);
    insertLeftMargin(0, m_lineNumberMargin);

    connect(this, &QPlainTextEdit::updateRequest, this, &TextEditor::repaintMargins);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        // The whole viewport is repainted because the line the caret left must lose its highlight
        // too.
        if (m_highlightCurrentLine)
            viewport()->update();
    });
}

TextEditor::~TextEditor() {
    // The text view is a member and is destroyed before the base class destroys the viewport, so
    // its filter comes off first.
    viewport()->removeEventFilter(m_textView.get());
}

QString TextEditor::text() const {
    // The raw text keeps no-break spaces, which toPlainText would turn into ordinary ones. It
    // separates blocks with U+2029, hence the replacement.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

void TextEditor::setText(const QString &text) {
    // Text in which no line ending is found keeps the one already set.
    if (const std::optional<QString> ending = firstLineEnding(text))
        m_lineEnding = *ending;
    setPlainText(toLineFeeds(text));
}

QString TextEditor::fileText() const {
    return withLineEnding(text(), m_lineEnding);
}

void TextEditor::setLineEnding(const QString &lineEnding) {
    m_lineEnding = lineEnding;
}

int TextEditor::lineCount() const {
    return document()->blockCount();
}

int TextEditor::caretLine() const {
    return textCursor().blockNumber() + 1;
}

int TextEditor::caretOffset() const {
    return textCursor().position();
}

void TextEditor::setCaretOffset(int offset) {
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::clamp(offset, 0, document()->characterCount() - 1));
    setTextCursor(cursor);
}

void TextEditor::setIndentWidth(int characters) {
    m_indentWidth = std::max(characters, 1);
    updateTabStop();
}

void TextEditor::setPadding(int padding) {
    m_padding = std::max(padding, 0);
    layoutMargins();
}

bool TextEditor::showLineNumbers() const {
    return !m_lineNumberMargin->isHidden();
}

void TextEditor::setShowLineNumbers(bool show) {
    m_lineNumberMargin->setVisible(show);
    layoutMargins();
}

void TextEditor::insertLeftMargin(int index, QWidget *margin) {
    margin->setParent(this);
    margin->installEventFilter(this);
    m_leftMargins.insert(std::clamp<qsizetype>(index, 0, m_leftMargins.size()), margin);
    // setParent hides a widget, so it has to be shown again explicitly.
    margin->show();
    layoutMargins();
}

void TextEditor::setHighlightCurrentLine(bool highlight) {
    m_highlightCurrentLine = highlight;
    viewport()->update();
}

void TextEditor::setCurrentLineBackground(const QBrush &brush) {
    m_currentLineBackground = brush;
    viewport()->update();
}

void TextEditor::setCurrentLineBorder(const QPen &pen) {
    m_currentLineBorder = pen;
    viewport()->update();
}

bool TextEditor::event(QEvent *event) {
    if (event->type() == QEvent::Paint) {
        // The padding around margins and view shows the text background.
        QPainter painter(this);
        painter.fillRect(contentsRect(), palette().base());
    }
    const bool handled = QPlainTextEdit::event(event);
    // A margin that calls updateGeometry after its size hint changes ends up here, as the editor
    // has no layout to handle the request.
    if (event->type() == QEvent::LayoutRequest) {
        layoutMargins();
    } else if (event->type() == QEvent::FontChange) {
        updateTabStop();
        for (QWidget *margin : std::as_const(m_leftMargins))
            margin->updateGeometry();
        layoutMargins();
        emit m_textView->visualLinesChanged();
    }
    return handled;
}

bool TextEditor::eventFilter(QObject *watched, QEvent *event) {
    const bool isMargin = m_leftMargins.contains(watched);
    if (isMargin &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        layoutMargins();
    return QPlainTextEdit::eventFilter(watched, event);
}

void TextEditor::paintEvent(QPaintEvent *event) {
    {
        // The inner scope ends this painter before the base class opens its own on the same
        // viewport.
        QPainter painter(viewport());
        painter.setClipRect(event->rect());
        paintCurrentLine(painter);
        m_textView->drawBackgroundRenderers(painter);
    }
    QPlainTextEdit::paintEvent(event);
}

void TextEditor::resizeEvent(QResizeEvent *event) {
    QPlainTextEdit::resizeEvent(event);
    layoutMargins();
}

void TextEditor::keyPressEvent(QKeyEvent *event) {
    if (event->matches(QKeySequence::InsertLineSeparator)) {
        // Source lines have no soft breaks, which would be saved as U+2028: Shift+Enter
        // starts a new line like Enter.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        // The substitute event has no Shift modifier, so it does not match the separator key again
        // and the recursion stops after one step.
        keyPressEvent(&enter);
        event->setAccepted(enter.isAccepted());
        return;
    }
    // Comparing revisions filters out keys that leave the document unchanged, such as arrows, so
    // textEntered follows real edits only.
    const int revision = document()->revision();
    QPlainTextEdit::keyPressEvent(event);
    if (document()->revision() == revision)
        return;
    // Enter carries a carriage return as its text, which isTypedText rejects, so it is reported
    // separately as a line feed.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit textEntered(QStringLiteral("\n"));
    else if (isTypedText(event->text()))
        emit textEntered(event->text());
}

void TextEditor::inputMethodEvent(QInputMethodEvent *event) {
    const QString committed = event->commitString();
    QPlainTextEdit::inputMethodEvent(event);
    if (isTypedText(committed))
        emit textEntered(committed);
}

void TextEditor::wheelEvent(QWheelEvent *event) {
    QPlainTextEdit::wheelEvent(event);
    emit wheelTurned();
}

// Uses isHidden and not isVisible, so margins are counted even before the editor itself is shown.
// With padding 4 and margins 40 and 10 wide, the left viewport margin is 54; without a frame the
// widgets start at 4 and 44 and the text at 54. The geometry is read after setViewportMargins
// because that call moves the viewport.
void TextEditor::layoutMargins() {
    int marginsWidth = 0;
    for (const QWidget *margin : std::as_const(m_leftMargins)) {
        if (!margin->isHidden())
            marginsWidth += marginWidth(*margin);
    }
    setViewportMargins(m_padding + marginsWidth, m_padding, m_padding, m_padding);

    const QRect view = viewport()->geometry();
    int x = view.left() - marginsWidth;
    for (QWidget *margin : std::as_const(m_leftMargins)) {
        if (margin->isHidden())
            continue;
        const int width = marginWidth(*margin);
        margin->setGeometry(x, view.top(), width, view.height());
        x += width;
    }
}

void TextEditor::updateTabStop() {
    // Qt takes the distance in pixels, so it must be computed again whenever the font or the
    // indent width changes.
    setTabStopDistance(m_indentWidth * m_textView->characterWidth());
}

void TextEditor::repaintMargins(const QRect &rect, int dy) {
    for (QWidget *margin : std::as_const(m_leftMargins)) {
        // A non-zero dy means the view scrolled and every margin row moved; otherwise only the
        // strip beside the changed area is repainted.
        if (dy != 0)
            margin->update();
        else
            margin->update(0, rect.y(), margin->width(), rect.height());
    }
    if (dy != 0)
        emit m_textView->visualLinesChanged();
}

void TextEditor::paintCurrentLine(QPainter &painter) {
    if (!m_highlightCurrentLine)
        return;
    const QTextBlock caretBlock = textCursor().block();
    // Only visual lines are searched, so nothing is drawn when the caret's line is not among them.
    for (const VisualLine &line : m_textView->visualLines()) {
        if (line.Block != caretBlock)
            continue;
        const QRectF area(0, line.Top, viewport()->width(), line.Height);
        painter.fillRect(area, m_currentLineBackground);
        if (m_currentLineBorder.style() != Qt::NoPen) {
            painter.setPen(m_currentLineBorder);
            painter.setBrush(Qt::NoBrush);
            // A pen is centred on its path, so insetting by half its width keeps the border inside
            // the line: a width of 2 moves each side in by 1.
            const qreal inset = m_currentLineBorder.widthF() / 2;
            painter.drawRect(area.adjusted(inset, inset, -inset, -inset));
        }
        return;
    }
}

} // namespace Morvane
