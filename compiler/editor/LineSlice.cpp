/*
 * Splits a text into lines in one pass and maps an offset back to its line by scanning the slices,
 * which lie end to end without gaps.
 */
#include "LineSlice.h"

namespace Morvane {

std::vector<LineSlice> getLineSlices(QStringView text) {
    std::vector<LineSlice> slices;
    const int length = int(text.size());
    int lineStart = 0;
    for (int i = 0; i < length; ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != u'\r')
            continue;
        // For "a", CR, LF, "b" the CR at 1 gives {0, 1, 1, 2}; i then skips the LF, and the last
        // slice is {3, 1, 4, 0}.
        const int delimiterLength = c == u'\r' && i + 1 < length && text[i + 1] == u'\n' ? 2 : 1;
        slices.push_back(LineSlice{lineStart, i - lineStart, i, delimiterLength});
        i += delimiterLength - 1;
        lineStart = i + 1;
    }
    slices.push_back(LineSlice{lineStart, length - lineStart, length, 0});
    return slices;
}

int getLineIndexByOffset(const std::vector<LineSlice> &slices, int offset, int textLength) {
    if (slices.empty())
        return 0;
    const int last = int(slices.size()) - 1;
    if (offset >= textLength)
        return last;
    for (int i = 0; i <= last; ++i) {
        const LineSlice &slice = slices[std::size_t(i)];
        if (offset < slice.Offset + slice.TotalLength())
            return i;
    }
    return last;
}

} // namespace Morvane
