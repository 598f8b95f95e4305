/*
 * Connects Qt's block highlighter to subclasses that think in document offsets: highlightBlock
 * passes the current block to colorizeLine, which formats it through changeLinePart.
 */
#include "LineTransformer.h"

#include <algorithm>

namespace Morvane {

LineTransformer::LineTransformer(QObject *parent)
    : QSyntaxHighlighter(parent) {}

void LineTransformer::changeLinePart(int startOffset, int endOffset,
                                     const QTextCharFormat &format) {
    const QTextBlock line = currentBlock();
    const int lineStart = line.position();
    const int start = std::max(startOffset, lineStart) - lineStart;
    // length() counts the block separator: a block at 100 with length 11 ends at 110.
    const int end = std::min(endOffset, lineStart + line.length() - 1) - lineStart;
    if (end > start)
        setFormat(start, end - start, format);
}

void LineTransformer::highlightBlock(const QString &) {
    colorizeLine(currentBlock());
}

} // namespace Morvane
