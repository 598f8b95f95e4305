/*
 * Copies a text line by line into a new string, leaving out the blanks before each line break and
 * copying the break itself unchanged.
 */
#include "TrailingWhitespace.h"

namespace Morvane {

void AppendLineWithoutTrailingWhitespace(QString &builder, QStringView line) {
    qsizetype end = line.size();
    while (end > 0 && (line[end - 1] == u' ' || line[end - 1] == u'\t'))
        --end;
    builder += line.first(end);
}

QString TrimTrailingWhitespaceByLine(const QString &text) {
    QString trimmed;
    trimmed.reserve(text.size());
    const QStringView all(text);
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i] != u'\r' && all[i] != u'\n')
            continue;
        AppendLineWithoutTrailingWhitespace(trimmed, all.sliced(lineStart, i - lineStart));
        // A "\r\n" pair is one break. In "a \r\nb" it is found at 2, so "a" and both break
        // characters are appended, i moves to 3, and the next line starts at 4.
        const qsizetype breakLength =
            all[i] == u'\r' && i + 1 < all.size() && all[i + 1] == u'\n' ? 2 : 1;
        trimmed += all.sliced(i, breakLength);
        i += breakLength - 1;
        lineStart = i + 1;
    }
    // The last line has no break to trigger the loop body; after a final break this slice is
    // empty.
    AppendLineWithoutTrailingWhitespace(trimmed, all.sliced(lineStart));
    return trimmed;
}

} // namespace Morvane
