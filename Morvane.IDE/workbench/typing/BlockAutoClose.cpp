/*
 * Adds the missing closing line once Enter has moved the caret below a block opener. The analyzer
 * gets the whole text and the number of the line above the caret, and nothing is inserted unless
 * it supplies a closer.
 */
#include "BlockAutoClose.h"

#include "TextLines.h"

#include "editor/AutoCloseBlockAnalyzer.h"
#include "editor/TextEditor.h"

#include <algorithm>

namespace Morvane {

std::optional<TypingEdit> blockAutoCloseEdit(const QString &text, int caretOffset) {
    const int caret = std::clamp(caretOffset, 0, int(text.size()));
    const int lineStart = lineStartAt(text, caret);
    if (lineStart == 0)
        return std::nullopt;
    const int previousStart = lineStartAt(text, lineStart - 1);
    QString closer;
    if (!AutoCloseBlockAnalyzer::TryGetUnclosedBlockCloser(text, lineNumberAt(text, previousStart),
                                                           closer))
        return std::nullopt;
    const QStringView previous =
        QStringView(text).sliced(previousStart, lineStart - 1 - previousStart);
    const QString insertion = u'\n' + leadingWhiteSpace(previous).toString() + closer;
    // Inserting at the line's end keeps text to the right of the caret inside the block. For "If a
    // Then\n" with the caret at 10, "\nEnd If" goes in at 10 and the caret stays on the empty line
    // between.
    return TypingEdit{lineEndAt(text, caret), 0, insertion, caret};
}

void TryAutoCloseControlBlock(TextEditor &editor) {
    if (const std::optional<TypingEdit> edit =
            blockAutoCloseEdit(editor.text(), editor.caretOffset()))
        applyTypingEdit(editor, *edit);
}

} // namespace Morvane
