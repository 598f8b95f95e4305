/*
 * Checks moving the selected lines up or down by one line. The moved lines trade places with one
 * neighbour, while the line breaks stay at their positions in the text. Selection and caret travel
 * with the moved contents, and breakpoints and the execution line are renumbered by the same
 * exchange. At the first or last line nothing moves, but the offsets are still clamped and the
 * breakpoints still tidied.
 */
#include "editor/EditorLineMoveHelper.h"

#include <gtest/gtest.h>

using namespace Morvane;

namespace {

// Input first, expected outcome after it. The start and caret are offsets in the whole text, so
// they shift by the length of the neighbour that was passed plus its break.
struct MoveCase {
    const char *name;
    QString text;
    int selectionStart;
    int selectionLength;
    int caret;
    bool moveDown;
    QString movedText;
    int newSelectionStart;
    int newSelectionLength;
    int newCaret;
};

TEST(MoveSelectedLines, ContentsMoveWhileLineBreaksStay) {
    // In the row with two selected lines moving down, "c" and its break now come first, so start 0
    // becomes 2 and caret 3 becomes 5 while the length stays 3.
    const MoveCase cases[] = {
        {"middle line up", QStringLiteral("a\nb\nc"), 3, 0, 3, false, QStringLiteral("b\na\nc"), 1,
         0, 1},
        {"last line up keeps the final line without a break", QStringLiteral("a\nb\nc"), 5, 0, 5,
         false, QStringLiteral("a\nc\nb"), 3, 0, 3},
        {"middle line down", QStringLiteral("a\nb\nc"), 2, 0, 2, true, QStringLiteral("a\nc\nb"), 4,
         0, 4},
        {"two selected lines down", QStringLiteral("a\nb\nc\nd"), 0, 3, 3, true,
         QStringLiteral("c\na\nb\nd"), 2, 3, 5},
        {"selection ending at a line start leaves that line", QStringLiteral("a\nb\nc"), 0, 2, 2,
         true, QStringLiteral("b\na\nc"), 2, 2, 4},
        {"two lines up", QStringLiteral("ab\ncd\nef"), 4, 3, 4, false, QStringLiteral("cd\nef\nab"),
         1, 3, 1},
        {"CR LF stays in place", QStringLiteral("a\r\nb\nc"), 5, 0, 5, false,
         QStringLiteral("a\r\nc\nb"), 3, 0, 3},
        {"caret past the end is clamped", QStringLiteral("a\nbb"), 3, 0, 99, false,
         QStringLiteral("bb\na"), 1, 0, 2},
    };
    for (const MoveCase &c : cases) {
        SCOPED_TRACE(c.name);
        const EditorLineMoveResult result = EditorLineMoveHelper::MoveSelectedLines(
            c.text, c.selectionStart, c.selectionLength, c.caret, c.moveDown, std::nullopt,
            std::nullopt);
        EXPECT_TRUE(result.HasChanges);
        EXPECT_EQ(result.Text.toStdString(), c.movedText.toStdString());
        EXPECT_EQ(result.SelectionStart, c.newSelectionStart);
        EXPECT_EQ(result.SelectionLength, c.newSelectionLength);
        EXPECT_EQ(result.CaretOffset, c.newCaret);
        // Given no breakpoints, the result still holds a list, an empty one. The assertion stops
        // the test before a null pointer could be read on the next line.
        ASSERT_TRUE(result.Breakpoints);
        EXPECT_TRUE(result.Breakpoints->empty());
        EXPECT_FALSE(result.ActiveExecutionLine);
    }
}

TEST(MoveSelectedLines, BreakpointsAndTheExecutionLineFollowTheirLines) {
    const QString text = QStringLiteral("a\nb\nc\nd\ne");
    // Lines 2 and 3 move up past line 1.
    EditorLineMoveResult up =
        EditorLineMoveHelper::MoveSelectedLines(text, 2, 3, 2, false, QList<int>{0, 1, 2, 3, 5}, 1);
    EXPECT_EQ(up.Text, QStringLiteral("b\nc\na\nd\ne"));
    EXPECT_EQ(*up.Breakpoints, (std::vector<int>{1, 2, 3, 5}));
    EXPECT_EQ(up.ActiveExecutionLine, 3);

    // Line 3 moves down past line 4; the other lines keep their marks.
    EditorLineMoveResult down =
        EditorLineMoveHelper::MoveSelectedLines(text, 4, 0, 4, true, QList<int>{4, 1, 3}, 3);
    EXPECT_EQ(down.Text, QStringLiteral("a\nb\nd\nc\ne"));
    EXPECT_EQ(*down.Breakpoints, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(down.ActiveExecutionLine, 4);

    EditorLineMoveResult neighbour =
        EditorLineMoveHelper::MoveSelectedLines(text, 4, 0, 4, true, QList<int>{2}, 4);
    EXPECT_EQ(*neighbour.Breakpoints, (std::vector<int>{2}));
    EXPECT_EQ(neighbour.ActiveExecutionLine, 3);
}

TEST(MoveSelectedLines, NothingMovesAtTheEdges) {
    const QString text = QStringLiteral("a\nb\nc");
    const struct {
        int caret;
        bool moveDown;
    } edges[] = {{0, false}, {1, false}, {4, true}, {5, true}};
    for (const auto &edge : edges) {
        SCOPED_TRACE(edge.caret);
        const EditorLineMoveResult result = EditorLineMoveHelper::MoveSelectedLines(
            text, edge.caret, 0, edge.caret, edge.moveDown, QList<int>{3, 1, 3, 2, 1}, 2);
        EXPECT_FALSE(result.HasChanges);
        EXPECT_EQ(result.Text, text);
        EXPECT_EQ(result.SelectionStart, edge.caret);
        EXPECT_EQ(result.CaretOffset, edge.caret);
        // The breakpoints come back sorted and without duplicates even when no line moves.
        EXPECT_EQ(*result.Breakpoints, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(result.ActiveExecutionLine, 2);
    }
    // A selection over every line cannot move either way.
    EXPECT_FALSE(
        EditorLineMoveHelper::MoveSelectedLines(text, -7, 99, 99, true, std::nullopt, std::nullopt)
            .HasChanges);
    const EditorLineMoveResult empty =
        EditorLineMoveHelper::MoveSelectedLines(QString(), 3, 2, 8, false, std::nullopt, 1);
    // The offsets are clamped to 0 in an empty text and the execution line is kept. The expected
    // value borrows the result's own breakpoint list, so this comparison covers the other fields.
    EXPECT_EQ(empty, (EditorLineMoveResult{QString(), 0, 0, 0, empty.Breakpoints, 1, false}));
}

} // namespace
