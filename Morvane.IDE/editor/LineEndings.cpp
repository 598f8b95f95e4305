/*
 * Detects the line end of a text, reduces line ends to line feeds and turns line feeds into a
 * given line end.
 */
#include "LineEndings.h"

namespace Morvane {

std::optional<QString> firstLineEnding(QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n')
            return QStringLiteral("\n");
        if (text[i] == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                return QStringLiteral("\r\n");
            return QStringLiteral("\r");
        }
    }
    return std::nullopt;
}

QString toLineFeeds(QString text) {
    // Pairs go first; replacing single returns before them would make two line feeds of each pair.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QString withLineEnding(QString lineFeedText, const QString &lineEnding) {
    if (lineEnding != u"\n")
        lineFeedText.replace(u'\n', lineEnding);
    return lineFeedText;
}

} // namespace Morvane
