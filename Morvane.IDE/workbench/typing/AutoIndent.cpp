/*
 * Works out the indentation of the caret's line from the line above and applies it as one edit.
 * The line break must already be in the text when this runs, because the line above the caret is
 * taken as the one just finished. The calculation needs only the text and the caret offset, and
 * ApplyAutoIndent connects it to an editor.
 */
#include "AutoIndent.h"

#include "FormatterBlockRule.h"
#include "LineTokens.h"
#include "TextLines.h"

#include "editor/EditorFileName.h"
#include "editor/TextEditor.h"

namespace Morvane {

namespace {

bool lineOpensBlock(QStringView line, int lineNumber) {
    const std::optional<std::vector<Token>> tokens =
        tryTokenizeLine(line.toString(), editorFileName(), lineNumber);
    // A line that cannot be tokenized counts as opening no block, so it only passes on its own
    // indentation.
    return tokens && FormatterLineOpensBlock(*tokens);
}

} // namespace

std::optional<TypingEdit> autoIndentEdit(const QString &text, int caretOffset,
                                         const QString &indentUnit) {
    const int lineStart = lineStartAt(text, caretOffset);
    if (lineStart == 0)
        return std::nullopt;
    // The offset lineStart - 1 is that of the "\n" ending the previous line, so the search from
    // there finds that line's start.
    const int previousStart = lineStartAt(text, lineStart - 1);
    const QStringView previous =
        QStringView(text).sliced(previousStart, lineStart - 1 - previousStart);
    const QStringView previousIndentation = leadingWhiteSpace(previous);
    const QStringView previousText = previous.sliced(previousIndentation.size());

    QString desired;
    // A previous line of only white space passes on no indentation.
    if (!previousText.trimmed().isEmpty()) {
        desired = previousIndentation.toString();
        if (lineOpensBlock(previousText, lineNumberAt(text, previousStart)))
            desired += indentUnit;
    }
    if (desired.isEmpty())
        return std::nullopt;

    const QStringView current = leadingWhiteSpace(
        QStringView(text).sliced(lineStart, lineEndAt(text, lineStart) - lineStart));
    const int caret = lineStart + int(desired.size());
    // Only the missing part is inserted: with 8 spaces desired and 4 present, 4 are added after
    // the existing ones. When both are equal, nothing is inserted and the edit just places the
    // caret.
    if (desired.startsWith(current))
        return TypingEdit{lineStart + int(current.size()), 0, desired.sliced(current.size()),
                          caret};
    if (current.startsWith(desired))
        return std::nullopt;
    // Neither is a prefix of the other, as with a tab against spaces, so the existing indentation
    // is replaced whole.
    return TypingEdit{lineStart, int(current.size()), desired, caret};
}

void ApplyAutoIndent(TextEditor &editor, const QString &indentUnit) {
    if (const std::optional<TypingEdit> edit =
            autoIndentEdit(editor.text(), editor.caretOffset(), indentUnit))
        applyTypingEdit(editor, *edit);
}

} // namespace Morvane
