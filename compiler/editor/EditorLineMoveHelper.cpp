/*
 * Swaps a block of lines with the single line above or below it. The move is worked out as a
 * permutation of line indexes, from which the text is rebuilt with each line break left at its
 * position. Selection and caret then follow the block by offset, while breakpoints and the
 * execution line are remapped by line number. Both the moved and the unmoved outcome leave through
 * createResult, which clamps the offsets and sorts the breakpoints.
 */
#include "EditorLineMoveHelper.h"

#include <algorithm>
#include <numeric>

namespace Morvane {

namespace {

std::vector<int> sortedUnique(std::vector<int> lines) {
    // Sorting comes first because std::unique drops only neighbouring duplicates.
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

EditorLineMoveResult createResult(const QString &text, int selectionStart, int selectionLength,
                                  int caretOffset, const std::vector<int> &breakpoints,
                                  std::optional<int> activeExecutionLine, bool hasChanges) {
    const int length = int(text.size());
    const int start = clampToText(selectionStart, length);
    return EditorLineMoveResult{text,
                                start,
                                clampToText(selectionLength, length - start),
                                clampToText(caretOffset, length),
                                std::make_shared<const std::vector<int>>(sortedUnique(breakpoints)),
                                activeExecutionLine,
                                hasChanges};
}

// first ... last are the 1-based lines of the moved block.
int remapLineNumber(int line, int first, int last, bool moveDown) {
    if (line >= first && line <= last)
        return moveDown ? line + 1 : line - 1;
    if (moveDown && line == last + 1)
        return first;
    if (!moveDown && line == first - 1)
        return last;
    return line;
}

std::optional<int> remapLineNumber(std::optional<int> line, int first, int last, bool moveDown) {
    if (!line)
        return std::nullopt;
    return remapLineNumber(*line, first, last, moveDown);
}

std::vector<int> remapBreakpoints(const std::vector<int> &breakpoints, int first, int last,
                                  bool moveDown) {
    std::vector<int> remapped;
    for (int line : breakpoints) {
        const int moved = remapLineNumber(line, first, last, moveDown);
        if (moved >= 1)
            remapped.push_back(moved);
    }
    return sortedUnique(std::move(remapped));
}

} // namespace

EditorLineMoveResult EditorLineMoveHelper::MoveSelectedLines(
    const QString &text, int selectionStart, int selectionLength, int caretOffset, bool moveDown,
    const std::optional<QList<int>> &breakpoints, std::optional<int> activeExecutionLine) {
    const std::vector<int> lines = breakpoints
                                       ? std::vector<int>(breakpoints->begin(), breakpoints->end())
                                       : std::vector<int>();
    const int length = int(text.size());
    const int selStart = clampToText(selectionStart, length);
    const int selEnd =
        selectionLength < 0 ? selStart : clampToText(qint64(selStart) + selectionLength, length);

    const std::vector<LineSlice> slices = getLineSlices(text);
    const int lastIndex = int(slices.size()) - 1;
    const int first = getLineIndexByOffset(slices, selStart, length);
    // A selection that ends at the very start of a line leaves that line out.
    const int last = selEnd > selStart ? getLineIndexByOffset(slices, selEnd - 1, length) : first;
    // The rotations below reach one line beyond the block, so this return also keeps them inside
    // order.
    if ((!moveDown && first == 0) || (moveDown && last == lastIndex))
        return createResult(text, selStart, selEnd - selStart, caretOffset, lines,
                            activeExecutionLine, false);

    // order[position] = the line whose content goes to that position.
    std::vector<int> order(slices.size());
    std::iota(order.begin(), order.end(), 0);
    // For five lines with first 1 and last 2, moving down turns 0 1 2 3 4 into 0 3 1 2 4, and
    // moving up turns it into 1 2 0 3 4.
    if (moveDown)
        std::rotate(order.begin() + first, order.begin() + last + 1, order.begin() + last + 2);
    else
        std::rotate(order.begin() + first - 1, order.begin() + first, order.begin() + last + 1);

    const int newFirst = moveDown ? first + 1 : first - 1;
    const int newLast = moveDown ? last + 1 : last - 1;
    QString moved;
    moved.reserve(length);
    int blockStart = 0;
    int blockEnd = 0;
    for (std::size_t position = 0; position < slices.size(); ++position) {
        // Content comes from the line that moves here, the break from the line that was here.
        // Moving b up in "a\nb" gives "b\na", so the text keeps its length.
        const LineSlice &content = slices[std::size_t(order[position])];
        const LineSlice &lineBreak = slices[position];
        if (int(position) == newFirst)
            blockStart = int(moved.size());
        moved += QStringView(text).sliced(content.Offset, content.Length);
        moved += QStringView(text).sliced(lineBreak.DelimiterOffset, lineBreak.DelimiterLength);
        if (int(position) == newLast)
            blockEnd = int(moved.size());
    }

    const int oldBlockStart = slices[std::size_t(first)].Offset;
    const int blockLength = blockEnd - blockStart;
    // Keeps an offset's distance from the block's start, held within the block. When a in "a\nb"
    // moves down, a selection end of 2 would fall past the new text; the block is now 1 long, so
    // it becomes 2 + 1 = 3. A caret outside the block lands on its nearer edge.
    const auto follow = [&](int offset) {
        return blockStart + std::clamp(offset - oldBlockStart, 0, blockLength);
    };
    const int newSelStart = follow(selStart);
    const int newSelEnd = follow(selEnd);
    return createResult(moved, newSelStart, newSelEnd - newSelStart,
                        follow(clampToText(caretOffset, length)),
                        remapBreakpoints(lines, first + 1, last + 1, moveDown),
                        remapLineNumber(activeExecutionLine, first + 1, last + 1, moveDown), true);
}

} // namespace Morvane
