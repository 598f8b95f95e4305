/*
 * Checks how a text is cut into lines and how an offset is mapped back to a line index. Each slice
 * holds its start, its length, its end and the length of its break.
 */
#include "editor/LineSlice.h"

#include <QString>

#include <gtest/gtest.h>

using namespace Morvane;

namespace {

TEST(LineSlice, EveryKindOfLineBreakEndsALine) {
    const QString text = QStringLiteral("a\r\nbb\rc\n");
    // CR LF is one break of length 2: "a" ends at 1, so the next line starts at 3. A final break
    // leaves an empty last line at 8.
    const std::vector<LineSlice> expected = {
        {0, 1, 1, 2}, {3, 2, 5, 1}, {6, 1, 7, 1}, {8, 0, 8, 0}};
    EXPECT_EQ(getLineSlices(text), expected);
    EXPECT_EQ(getLineSlices(QString()), (std::vector<LineSlice>{{0, 0, 0, 0}}));
    EXPECT_EQ(getLineSlices(QStringLiteral("\n\n")),
              (std::vector<LineSlice>{{0, 0, 0, 1}, {1, 0, 1, 1}, {2, 0, 2, 0}}));
}

TEST(LineSlice, PositionAfterALineBreakBelongsToTheNextLine) {
    const QString text = QStringLiteral("a\r\nbb\rc\n");
    const std::vector<LineSlice> slices = getLineSlices(text);
    const int length = int(text.size());
    // Offset 2 lies between CR and LF and still belongs to the first line. Offsets outside the
    // text are clamped to the first or last line.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1},  {5, 1},
                                         {6, 2}, {7, 2}, {8, 3}, {99, 3}, {-5, 0}};
    for (const auto &[offset, line] : cases) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(getLineIndexByOffset(slices, offset, length), line);
    }
    EXPECT_EQ(getLineIndexByOffset({}, 3, 10), 0);
}

} // namespace
