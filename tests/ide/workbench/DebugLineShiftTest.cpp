/*
 * Checks how breakpoints and the execution line follow edits to the text. One test runs
 * shiftDebugLines over a table of line changes; the other checks editShiftLine, which turns the
 * offset of an edit into the first line that such a shift moves.
 */
#include "workbench/DebugLineShift.h"

#include <QPlainTextDocumentLayout>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace Morvane {
namespace {

TEST(DebugLineShift, MarksMoveWithTheirLines) {
    const struct {
        int line;
        int delta;
        QSet<int> breakpoints;
        std::optional<int> executionLine;
    } shifts[] = {
        {5, 0, {2, 5, 6, 7, 9}, 6},
        {5, 2, {2, 7, 8, 9, 11}, 8},
        // Lines 5 to 7 deleted: their breakpoints go, the execution line moves to line 5.
        {5, -3, {2, 6}, 5},
        {9, -1, {2, 5, 6, 7}, 6},
        {0, 1, {3, 6, 7, 8, 10}, 7},
        {12, 4, {2, 5, 6, 7, 9}, 6},
    };
    for (const auto &shift : shifts) {
        SCOPED_TRACE(::testing::Message() << shift.line << " " << shift.delta);
        QSet<int> breakpoints{2, 5, 6, 7, 9};
        std::optional<int> executionLine = 6;
        shiftDebugLines(breakpoints, executionLine, shift.line, shift.delta);
        EXPECT_EQ(breakpoints, shift.breakpoints);
        EXPECT_EQ(executionLine, shift.executionLine);
    }
    QSet<int> none;
    std::optional<int> noLine;
    shiftDebugLines(none, noLine, 1, -1);
    EXPECT_FALSE(noLine);
}

TEST(DebugLineShift, AnEditMovesTheLinesAfterWhereItStarts) {
    QTextDocument document;
    document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
    document.setPlainText(QStringLiteral("Cls\nEnd\n"));
    // Offsets: line 1 is 0 to 3, line 2 is 4 to 7, line 3 is 8.
    const struct {
        int position;
        int line;
    } edits[] = {{0, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 3}, {8, 3}};
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.position);
        EXPECT_EQ(editShiftLine(document, edit.position), edit.line);
    }
}

} // namespace
} // namespace Morvane
