/*
 * Decides which characters belong to a word being completed and walks left from the caret over
 * them; clamping the caret first keeps every index inside the text.
 */
#include "CompletionIdentifier.h"

#include <algorithm>

namespace Morvane {

bool IsCompletionIdentifierCharacter(QChar character) {
    return character.isLetter() || character.isDigit() || character == u'_' || character == u'!' ||
           character == u'#' || character == u'$' || character == u'%';
}

int GetCompletionStartOffset(const QString &text, int caretOffset) {
    int start = std::clamp(caretOffset, 0, int(text.size()));
    while (start > 0 && IsCompletionIdentifierCharacter(text[start - 1]))
        --start;
    return start;
}

} // namespace Morvane
