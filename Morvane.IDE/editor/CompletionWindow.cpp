/*
 * Shows a popup list of completions under the caret and narrows it as the user types. Typing goes
 * to the editor, whose caret moves call refilter(), which hides rows that do not match the text
 * between the start offset and the caret. Accepting, cancelling, losing the popup or running out
 * of matches all go through finish(), and m_closing makes that happen once.
 */
#include "CompletionWindow.h"

#include "TextEditor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextCursor>

namespace Morvane {

namespace {

// Holds a row's index into m_items, which is only appended to, so the index stays right.
constexpr int ItemIndexRole = Qt::UserRole;
constexpr int VisibleRows = 8;

} // namespace

// A document's character count includes its final paragraph separator, so the last valid position
// is one less: an empty document counts 1 and allows only offset 0.
CompletionWindow::CompletionWindow(TextEditor &editor, int startOffset)
    : QListWidget(&editor)
    , m_editor(editor)
    , m_startOffset(std::clamp(startOffset, 0, editor.document()->characterCount() - 1)) {
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    setFocusProxy(&editor);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemActivated, this, &CompletionWindow::requestInsertion);
    connect(&editor, &QPlainTextEdit::cursorPositionChanged, this, &CompletionWindow::refilter);
}

void CompletionWindow::addCompletionItem(std::shared_ptr<CompletionItem> item) {
    auto *row = new QListWidgetItem(item->image(), item->content(), this);
    row->setData(ItemIndexRole, int(m_items.size()));
    const QString description = item->description();
    if (!description.isEmpty())
        row->setToolTip(Qt::convertFromPlainText(description, Qt::WhiteSpaceNormal));
    m_items.push_back(std::move(item));
}

TextSegment CompletionWindow::completionSegment() const {
    return {m_startOffset, std::max(0, m_editor.caretOffset() - m_startOffset)};
}

// The current row can be one the filter has hidden, and that must not be inserted.
CompletionItem *CompletionWindow::selectedItem() const {
    const QListWidgetItem *row = currentItem();
    if (!row || row->isHidden())
        return nullptr;
    return m_items[std::size_t(row->data(ItemIndexRole).toInt())].get();
}

void CompletionWindow::open() {
    // Filtering first may find no match and close the window, which then must not be shown.
    refilter();
    if (m_closing)
        return;
    const int rowHeight = std::max(sizeHintForRow(0), 1);
    // Twenty entries of 18 pixels give a height of 144 plus the frame, three give 54.
    const int rows = std::min<int>(VisibleRows, count());
    const int width = std::max(sizeHintForColumn(0) + verticalScrollBar()->sizeHint().width(), 160);
    resize(width + 2 * frameWidth(), rows * rowHeight + 2 * frameWidth());
    const QRect caret = m_editor.cursorRect();
    move(m_editor.viewport()->mapToGlobal(caret.bottomLeft() + QPoint(0, 2)));
    show();
}

void CompletionWindow::requestInsertion() {
    if (m_closing)
        return;
    if (CompletionItem *item = selectedItem()) {
        // The segment is taken and the window closed before the document changes, because the edit
        // moves the caret and would otherwise filter the list again. Deletion on close is
        // deferred, so the item outlives this call.
        const TextSegment segment = completionSegment();
        finish();
        item->complete(m_editor, segment);
        return;
    }
    finish();
}

void CompletionWindow::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        QListWidget::keyPressEvent(event);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        requestInsertion();
        return;
    case Qt::Key_Escape:
        finish();
        return;
    default:
        // Typing goes on in the editor; the caret move then filters the list.
        QApplication::sendEvent(&m_editor, event);
        return;
    }
}

// A click outside hides the popup without going through finish(), so closed() is emitted from
// here.
void CompletionWindow::hideEvent(QHideEvent *event) {
    QListWidget::hideEvent(event);
    finish();
}

void CompletionWindow::finish() {
    if (m_closing)
        return;
    // Set before anything else, because close() hides the window and hideEvent() calls back into
    // this method.
    m_closing = true;
    emit closed();
    close();
}

void CompletionWindow::refilter() {
    if (m_closing)
        return;
    const int caret = m_editor.caretOffset();
    if (caret < m_startOffset) {
        finish();
        return;
    }
    // A cursor of its own reads the text without moving the editor's caret. With start 4 and caret
    // 6 it selects two characters; with both at 4 the text is empty and every entry matches.
    QTextCursor segment(m_editor.document());
    segment.setPosition(m_startOffset);
    segment.setPosition(caret, QTextCursor::KeepAnchor);
    const QString typed = segment.selectedText();
    QListWidgetItem *first = nullptr;
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem *row = item(i);
        const CompletionItem &entry = *m_items[std::size_t(row->data(ItemIndexRole).toInt())];
        const bool matches = entry.text().startsWith(typed, Qt::CaseInsensitive);
        row->setHidden(!matches);
        if (matches && !first)
            first = row;
    }
    if (!first) {
        finish();
        return;
    }
    // A selection that still matches is kept; otherwise the first match takes over.
    if (!currentItem() || currentItem()->isHidden())
        setCurrentItem(first);
}

} // namespace Morvane
