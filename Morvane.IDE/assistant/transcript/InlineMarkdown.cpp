/*
 * Splits text into runs in one pass from left to right: plain text is taken up to the next marker,
 * and a marker is paired with the nearest later one of its kind. What lies between a pair is
 * copied as it is, so markers do not nest: "**a `b`**" gives one bold run, "a `b`".
 */
#include "InlineMarkdown.h"

namespace Morvane {

namespace {

const QStringView BoldMarker = u"**";
const QChar CodeMarker = u'`';

// Where the next marker of either kind begins at or after from, or the text's end.
qsizetype nextMarker(QStringView text, qsizetype from) {
    const qsizetype bold = text.indexOf(BoldMarker, from);
    const qsizetype code = text.indexOf(CodeMarker, from);
    qsizetype next = text.size();
    if (bold >= 0)
        next = bold;
    if (code >= 0)
        next = std::min(next, code);
    return next;
}

} // namespace

std::vector<InlineMarkdownRun> ParseInlineMarkdown(QStringView text) {
    std::vector<InlineMarkdownRun> runs;
    qsizetype position = 0;
    while (position < text.size()) {
        const bool bold = text.mid(position).startsWith(BoldMarker);
        const bool code = !bold && text[position] == CodeMarker;
        if (!bold && !code) {
            // The position is not at a marker here, so end lies beyond it and the loop moves on.
            const qsizetype end = nextMarker(text, position);
            runs.push_back({text.mid(position, end - position).toString()});
            position = end;
            continue;
        }
        const qsizetype markerLength = bold ? BoldMarker.size() : 1;
        const qsizetype contentStart = position + markerLength;
        const qsizetype close =
            bold ? text.indexOf(BoldMarker, contentStart) : text.indexOf(CodeMarker, contentStart);
        // Without a usable partner only the opening marker is consumed, and what follows is
        // scanned afresh: "a**b" gives "a", "**" and "b", and "****" gives two plain "**" runs.
        if (close > contentStart) {
            runs.push_back({text.mid(contentStart, close - contentStart).toString(), bold, code});
            position = close + markerLength;
        } else {
            runs.push_back({text.mid(position, markerLength).toString()});
            position = contentStart;
        }
    }
    return runs;
}

} // namespace Morvane
