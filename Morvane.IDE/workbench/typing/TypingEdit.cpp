/*
 * Carries out a typing edit: a cursor selects the range and replaces it, then the caret is set.
 */
#include "TypingEdit.h"

#include "editor/TextEditor.h"

#include <QTextCursor>

namespace Morvane {

void applyTypingEdit(TextEditor &editor, const TypingEdit &edit) {
    if (edit.Length > 0 || !edit.Text.isEmpty()) {
        QTextCursor cursor(editor.document());
        cursor.setPosition(edit.Offset);
        // KeepAnchor leaves the anchor at Offset, which selects the range that insertText
        // replaces.
        cursor.setPosition(edit.Offset + edit.Length, QTextCursor::KeepAnchor);
        cursor.insertText(edit.Text);
    }
    // This comes last because CaretOffset counts in the changed text.
    editor.setCaretOffset(edit.CaretOffset);
}

} // namespace Morvane
