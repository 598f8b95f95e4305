/*
 * Reduces the change between two texts to one replaced span and applies it through a text cursor.
 * The common start is measured first and the common end second, and equal texts leave the document
 * untouched.
 */
#include "DifferingSpan.h"

#include "editor/TextEditor.h"

#include <QTextCursor>

namespace Morvane {

TypingEdit differingSpanEdit(const QString &oldText, const QString &newText) {
    const qsizetype shorter = std::min(oldText.size(), newText.size());
    qsizetype prefix = 0;
    while (prefix < shorter && oldText[prefix] == newText[prefix])
        ++prefix;
    qsizetype suffix = 0;
    // The suffix must not reach into the prefix: from "aa" to "aaa" the prefix is 2, the suffix
    // stays 0, and one "a" goes in at offset 2.
    while (suffix < shorter - prefix &&
           oldText[oldText.size() - 1 - suffix] == newText[newText.size() - 1 - suffix])
        ++suffix;
    const QString text = newText.sliced(prefix, newText.size() - prefix - suffix);
    return TypingEdit{int(prefix), int(oldText.size() - prefix - suffix), text,
                      int(prefix + text.size())};
}

void replaceDifferingSpan(TextEditor &editor, const QString &newText) {
    const TypingEdit edit = differingSpanEdit(editor.text(), newText);
    if (edit.Length == 0 && edit.Text.isEmpty())
        return;
    QTextCursor cursor(editor.document());
    cursor.beginEditBlock();
    cursor.setPosition(edit.Offset);
    // Keeping the anchor selects the old characters, so the insertion replaces them.
    cursor.setPosition(edit.Offset + edit.Length, QTextCursor::KeepAnchor);
    cursor.insertText(edit.Text);
    cursor.endEditBlock();
}

} // namespace Morvane
