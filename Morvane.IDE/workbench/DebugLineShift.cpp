/*
 * Keeps line marks in step with edits that add or remove lines.
 */
#include "DebugLineShift.h"

#include <QTextBlock>
#include <QTextDocument>

namespace Morvane {

void shiftDebugLines(QSet<int> &breakpoints, std::optional<int> &executionLine, int line,
                     int delta) {
    if (delta == 0)
        return;
    const int first = std::max(1, line);
    // Lines first to removedEnd - 1 are gone and removedEnd is the first line after them;
    // an insertion removes none.
    const int removedEnd = first - std::min(delta, 0);
    QSet<int> shifted;
    for (const int breakpoint : std::as_const(breakpoints)) {
        if (breakpoint < first)
            shifted.insert(breakpoint);
        else if (breakpoint >= removedEnd)
            shifted.insert(breakpoint + delta);
    }
    breakpoints = std::move(shifted);
    if (!executionLine || *executionLine < first)
        return;
    if (*executionLine >= removedEnd)
        *executionLine += delta;
    else
        executionLine = first;
}

int editShiftLine(const QTextDocument &document, int position) {
    const QTextBlock block = document.findBlock(position);
    // A position outside the document counts as its last line.
    if (!block.isValid())
        return std::max(document.blockCount(), 1);
    // Block numbers start at 0, hence 1 for the line itself and 2 for the next.
    return block.blockNumber() + (position == block.position() ? 1 : 2);
}

} // namespace Morvane
