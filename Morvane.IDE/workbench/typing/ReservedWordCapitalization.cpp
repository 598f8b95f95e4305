/*
 * Rewrites the reserved word in front of freshly typed text to its canonical spelling. The editor
 * function hands text and caret to a function without side effects, which steps back over the
 * typed characters, finds the word that ends there and returns an edit or nothing; the document
 * changes only when an edit comes back.
 */
#include "ReservedWordCapitalization.h"

#include "CompletionIdentifier.h"
#include "ReservedWordCasing.h"
#include "StringLiteralScan.h"

#include "editor/TextEditor.h"

#include <algorithm>

namespace Morvane {

bool endsReservedWord(const QString &typedText) {
    // An empty text also gives true, because none_of holds for an empty range.
    return std::none_of(typedText.begin(), typedText.end(), IsCompletionIdentifierCharacter);
}

std::optional<TypingEdit> reservedWordCapitalizationEdit(const QString &text, int caretOffset,
                                                         int typedLength) {
    if (text.isEmpty())
        return std::nullopt;
    const int end = std::clamp(caretOffset - typedLength, 0, int(text.size()));
    const int start = GetCompletionStartOffset(text, end);
    if (start == end || IsInsideStringLiteralOrComment(text, start))
        return std::nullopt;
    const QStringView word = QStringView(text).sliced(start, end - start);
    const QString *canonical = reservedWordCasing().find(word);
    if (!canonical || *canonical == word)
        return std::nullopt;
    // For "wend " with the caret at 5 and typedLength 1, end is 4 and start 0; the caret becomes 0
    // + 4 + 1 = 5.
    return TypingEdit{start, int(word.size()), *canonical,
                      start + int(canonical->size()) + typedLength};
}

void AutoCapitalizeReservedWord(TextEditor &editor, int typedLength) {
    if (const std::optional<TypingEdit> edit =
            reservedWordCapitalizationEdit(editor.text(), editor.caretOffset(), typedLength))
        applyTypingEdit(editor, *edit);
}

} // namespace Morvane
