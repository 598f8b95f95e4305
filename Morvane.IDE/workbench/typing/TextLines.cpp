/*
 * Finds line bounds, line numbers and indentation by scanning characters; offsets are clamped
 * first, so one outside the text acts like the nearest end.
 */
#include "TextLines.h"

#include <algorithm>

namespace Morvane {

bool isLineBreak(QChar character) {
    return character == u'\n' || character == u'\r';
}

int lineStartAt(QStringView text, int offset) {
    int start = std::clamp(offset, 0, int(text.size()));
    while (start > 0 && !isLineBreak(text[start - 1]))
        --start;
    return start;
}

int lineEndAt(QStringView text, int offset) {
    int end = std::clamp(offset, 0, int(text.size()));
    while (end < text.size() && !isLineBreak(text[end]))
        ++end;
    return end;
}

int lineNumberAt(QStringView text, int offset) {
    const QStringView before = text.first(std::clamp(offset, 0, int(text.size())));
    // Only "\n" is counted, so "\r\n" is one break: offset 3 in "a\r\nb" gives 1 + 1 = 2.
    return int(before.count(u'\n')) + 1;
}

QStringView leadingWhiteSpace(QStringView line) {
    qsizetype length = 0;
    // isSpace also accepts line breaks, so the second test keeps the scan on its line.
    while (length < line.size() && line[length].isSpace() && !isLineBreak(line[length]))
        ++length;
    return line.first(length);
}

} // namespace Morvane
