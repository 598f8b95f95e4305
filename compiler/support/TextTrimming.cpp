/*
 * Both functions narrow the view without copying, so the result is valid only as long as the
 * caller's text.
 */
#include "TextTrimming.h"

namespace Morvane {

QStringView trimmedStart(QStringView text) {
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    return text.mid(start);
}

QStringView trimmedEnd(QStringView text) {
    qsizetype end = text.size();
    // Testing end > 0 first keeps the index valid; text of white space alone ends at 0 and gives
    // an empty view.
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.first(end);
}

} // namespace Morvane
