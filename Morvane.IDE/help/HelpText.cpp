/*
 * Cleans up white space in text taken from help pages and wraps plain text for tool tips. The
 * inline form builds on the full normalization and then restores the edge spaces it removed.
 */
#include "HelpText.h"

namespace Morvane {

QString NormalizeHelpText(QStringView text) {
    QString normalized;
    normalized.reserve(text.size());
    bool pendingSpace = false;
    // A space is written only when a visible character follows, so a trailing run is never added;
    // a leading run is dropped because the result is still empty. For example, " a \n b " gives "a
    // b".
    for (QChar c : text) {
        if (c.isSpace()) {
            pendingSpace = !normalized.isEmpty();
            continue;
        }
        if (pendingSpace)
            normalized += u' ';
        pendingSpace = false;
        normalized += c;
    }
    return normalized;
}

QString NormalizeInlineHelpText(QStringView text) {
    const QString normalized = NormalizeHelpText(text);
    if (normalized.isEmpty())
        return normalized;
    // Non-empty normalized text means the source has at least one character, so front() and back()
    // are valid here.
    QString spaced;
    if (text.front().isSpace())
        spaced += u' ';
    spaced += normalized;
    if (text.back().isSpace())
        spaced += u' ';
    return spaced;
}

QString plainToolTip(const QString &text) {
    if (text.isEmpty())
        return text;
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

} // namespace Morvane
