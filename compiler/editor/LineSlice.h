#pragma once

#include <QStringView>

#include <algorithm>
#include <vector>

namespace Morvane {

// One line of a text: its content and the line break after it (LF, CR LF or a lone CR).
// The last line has no break; its DelimiterOffset is the text's length.
struct LineSlice {
    int Offset = 0;
    int Length = 0;
    int DelimiterOffset = 0;
    int DelimiterLength = 0;

    int TotalLength() const { return Length + DelimiterLength; }

    bool operator==(const LineSlice &) const = default;
};

// One slice per line, so a text with n line breaks has n + 1 slices.
std::vector<LineSlice> getLineSlices(QStringView text);

// The index of the line holding the offset; a position just after a line break belongs to
// the next line, and positions at or past the end to the last line.
int getLineIndexByOffset(const std::vector<LineSlice> &slices, int offset, int textLength);

// Editor positions arrive unchecked; every helper clamps them into the text first.
inline int clampToText(qint64 offset, int textLength) {
    return int(std::clamp<qint64>(offset, 0, textLength));
}

} // namespace Morvane
