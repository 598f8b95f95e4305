/*
 * Replaces an editor's whole text and its line end as one undo step. The text changes through a
 * cursor, while the line end is a property of the editor and needs an undo item of its own that
 * holds the old and the new value. Both go into one edit block, which is what makes Undo and Redo
 * treat them together.
 */
#include "WholeTextReplacement.h"

#include "editor/TextEditor.h"

#include <QAbstractUndoItem>
#include <QPointer>
#include <QTextCursor>

namespace Morvane {

namespace {

// The editor's line end as an entry of its document's undo history.
class LineEndingUndoItem final : public QAbstractUndoItem {
public:
    LineEndingUndoItem(TextEditor &editor, QString before, QString after,
                       std::function<void()> changed)
        : m_editor(&editor)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_changed(std::move(changed)) {}

    void undo() override { apply(m_before); }
    void redo() override { apply(m_after); }

private:
    void apply(const QString &lineEnding) {
        // The QPointer turns null when the editor is destroyed, so an item that outlives it does
        // nothing.
        if (!m_editor)
            return;
        m_editor->setLineEnding(lineEnding);
        if (m_changed)
            m_changed();
    }

    QPointer<TextEditor> m_editor;
    const QString m_before;
    const QString m_after;
    const std::function<void()> m_changed;
};

} // namespace

void replaceWholeText(TextEditor &editor, const QString &text, const QString &lineEnding,
                      std::function<void()> lineEnded) {
    QTextCursor cursor(editor.document());
    cursor.beginEditBlock();
    // Equal text is left alone, so changing only the line end records no text edit.
    if (text != editor.text()) {
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
    }
    if (lineEnding != editor.lineEnding()) {
        // Appending an item does not run its redo, so the line end is set directly below and
        // lineEnded stays silent for this first change. The old line end has to be read before
        // that.
        editor.document()->appendUndoItem(
            new LineEndingUndoItem(editor, editor.lineEnding(), lineEnding, std::move(lineEnded)));
        editor.setLineEnding(lineEnding);
    }
    cursor.endEditBlock();
}

} // namespace Morvane
