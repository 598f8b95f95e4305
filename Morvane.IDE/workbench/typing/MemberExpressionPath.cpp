/*
 * Walks over dotted member chains character by character, without a tokenizer. The two expanding
 * functions take in one name per call, so a caller repeats them until they return false; on
 * failure they leave the given offset unchanged.
 */
#include "MemberExpressionPath.h"

#include "CompletionIdentifier.h"

#include <QStringList>

#include <algorithm>

namespace Morvane {

bool TryGetIdentifierBoundsAtOrBefore(const QString &text, int index, int &start, int &end) {
    if (text.isEmpty())
        return false;
    int i = std::clamp(index, 0, int(text.size()));
    if (i == text.size())
        --i;
    // From a character outside a name the search goes left: for "ab" followed by two spaces and
    // index 3, the run found is 0 to 2.
    while (i >= 0 && !IsCompletionIdentifierCharacter(text[i]))
        --i;
    if (i < 0)
        return false;
    start = i;
    while (start > 0 && IsCompletionIdentifierCharacter(text[start - 1]))
        --start;
    end = i + 1;
    while (end < text.size() && IsCompletionIdentifierCharacter(text[end]))
        ++end;
    return true;
}

bool TryExpandMemberExpressionLeft(const QString &text, int &start) {
    int i = std::clamp(start, 0, int(text.size()));
    while (i > 0 && text[i - 1].isSpace())
        --i;
    if (i == 0 || text[i - 1] != u'.')
        return false;
    --i;
    while (i > 0 && text[i - 1].isSpace())
        --i;
    if (i == 0)
        return false;
    int identifierStart = 0;
    int identifierEnd = 0;
    // For "a . b" with start 4, the dot is found at 2 and the name at 0, so start becomes 0.
    if (!TryGetIdentifierBoundsAtOrBefore(text, i - 1, identifierStart, identifierEnd) ||
        identifierEnd > i)
        return false;
    start = identifierStart;
    return true;
}

bool TryExpandMemberExpressionRight(const QString &text, int &end) {
    int i = std::clamp(end, 0, int(text.size()));
    while (i < text.size() && text[i].isSpace())
        ++i;
    if (i == text.size() || text[i] != u'.')
        return false;
    ++i;
    while (i < text.size() && text[i].isSpace())
        ++i;
    const int identifierStart = i;
    while (i < text.size() && IsCompletionIdentifierCharacter(text[i]))
        ++i;
    // A dot with no name behind it, as in "p.", adds nothing, so the end never lands just after a
    // trailing dot.
    if (i == identifierStart)
        return false;
    end = i;
    return true;
}

QString NormalizeMemberExpressionPath(const QString &path) {
    QStringList parts;
    // Parts that are blank after trimming are dropped, so "p . . pos" becomes "p.pos".
    for (const QStringView part : QStringView(path).split(u'.')) {
        const QStringView trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            parts.append(trimmed.toString());
    }
    return parts.join(u'.');
}

} // namespace Morvane
