/*
 * Checks which closing text the analyzer offers for the block opened on a given line, and when it
 * offers none. Each table row becomes one named test: its lines are joined with \n and passed in
 * with the line number, and both the returned flag and the closer are compared with the row. The
 * rows vary block kind, nesting, comments and lines the tokenizer rejects. A plain test after the
 * table covers the line ends that joining cannot produce.
 */
#include "editor/AutoCloseBlockAnalyzer.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

using namespace Morvane;

namespace {

struct CloserCase {
    // Becomes the suffix of the generated test name, so it must be unique in the table and hold
    // only letters, digits and underscores.
    const char *name;
    std::vector<const char *> lines;
    // Counts from 1. Zero and a number past the last line are accepted input and give no closer.
    int lineNumber;
    const char *closer; // nullptr: the block is closed or was never opened
};

// GoogleTest finds this through argument-dependent lookup and prints the row's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const CloserCase &c, std::ostream *os) {
    *os << c.name;
}

// No line end follows the last entry, so a row needs a trailing "" to get a text that ends in a
// line break. An empty list gives an empty text.
QString joined(const std::vector<const char *> &lines) {
    QStringList text;
    for (const char *line : lines)
        text.append(QString::fromUtf8(line));
    return text.join(u'\n');
}

class UnclosedBlockCloser : public ::testing::TestWithParam<CloserCase> {};

TEST_P(UnclosedBlockCloser, Answers) {
    const CloserCase &c = GetParam();
    // Starts non-empty so that a call returning false must also clear it. A closer left untouched
    // would still read "stale" and fail the second check.
    QString closer = QStringLiteral("stale");
    const bool open =
        AutoCloseBlockAnalyzer::TryGetUnclosedBlockCloser(joined(c.lines), c.lineNumber, closer);
    EXPECT_EQ(open, c.closer != nullptr);
    EXPECT_EQ(closer.toStdString(), c.closer ? c.closer : "");
}

const CloserCase closerCases[] = {
    {"IfEndingInThen", {"If x > 1 Then", ""}, 1, "End If"},
    {"IfThenWithComment", {"If x Then ' check"}, 1, "End If"},
    {"IfWithStatementAfterThen", {"If x Then y = 1", ""}, 1, nullptr},
    {"ElseIfIsNoOpener", {"If a Then", "ElseIf b Then"}, 2, nullptr},
    {"CountedForNamesItsVariable", {"For i = 1 To 10"}, 1, "Next i"},
    {"ForKeepsTheVariablesSpelling", {"  for Count% = 1 To 3"}, 1, "Next Count%"},
    {"ForWithoutAssignment", {"For i To 10"}, 1, "Next"},
    {"ForWithoutVariable", {"For = 1 To 10"}, 1, "Next"},
    {"ClosedByEndIfBelow", {"If a Then", "  x = 1", "End If"}, 1, nullptr},
    {"InnerIfClosedOuterStillOpen", {"If a Then", "  If b Then", "  End If"}, 1, "End If"},
    {"InnerIfIsTheClosedOne", {"If a Then", "  If b Then", "  End If"}, 2, nullptr},
    {"NextNamingOuterLoopClosesIt", {"For j = 1 To 3", "For i = 1 To 3", "Next j"}, 1, nullptr},
    {"NextNamingOuterLoopLeavesInner", {"For j = 1 To 3", "For i = 1 To 3", "Next j"}, 2, "Next i"},
    {"NextNamingUnknownLoopClosesNothing", {"For i = 1 To 3", "Next k"}, 1, "Next i"},
    {"NextVariableIgnoresCase", {"For I = 1 To 3", "next i"}, 1, nullptr},
    {"PlainNextClosesInnermostFor", {"For i = 1 To 3", "For j = 1 To 3", "Next"}, 2, nullptr},
    {"PlainNextLeavesOuterFor", {"For i = 1 To 3", "For j = 1 To 3", "Next"}, 1, "Next i"},
    {"CloserSkipsBlocksOfOtherKinds", {"While a", "If b Then", "Wend"}, 1, nullptr},
    {"CloserLeavesBlocksAboveItOpen", {"While a", "If b Then", "Wend"}, 2, "End If"},
    {"WhileWend", {"While a", "Wend"}, 1, nullptr},
    {"While", {"While a"}, 1, "Wend"},
    {"Repeat", {"Repeat"}, 1, "Until"},
    {"RepeatUntil", {"Repeat", "Until a"}, 1, nullptr},
    {"Do", {"Do While a"}, 1, "Loop"},
    {"DoLoopWhile", {"Do", "Loop While a"}, 1, nullptr},
    {"Select", {"Select Case x", "Case 1"}, 1, "End Select"},
    {"SelectClosed", {"Select Case x", "Case 1", "End Select"}, 1, nullptr},
    {"Function", {"Function f(a)"}, 1, "End Function"},
    {"FunctionClosed", {"Function f(a)", "End Function"}, 1, nullptr},
    {"Sub", {"Sub s()"}, 1, "End Sub"},
    {"EndStatementIsNoCloser", {"Sub s()", "End"}, 1, "End Sub"},
    {"SubClosed", {"sub s()", "END SUB"}, 1, nullptr},
    {"Type", {"Type Point", "Field x"}, 1, "End Type"},
    {"TypeClosed", {"Type Point", "End Type"}, 1, nullptr},
    {"EnumIsNoBlock", {"Enum Colour", "Red"}, 1, nullptr},
    {"RemBlockHidesItsLines", {"If a Then", "Rem", "End If", "End Rem"}, 1, "End If"},
    {"RemBlockEndsAtEndRem", {"If a Then", "  rem", "x", "  end rem", "End If"}, 1, nullptr},
    {"EndRemWithTrailingBlanksDoesNotEndIt",
     {"If a Then", "Rem", "End Rem  ", "End If"},
     1,
     "End If"},
    {"RemWithTextIsNoBlock", {"If a Then", "Rem note", "End If"}, 1, nullptr},
    {"CommentLineIsSkipped", {"If a Then", "' End If"}, 1, "End If"},
    {"LineTheTokenizerRejectsIsSkipped", {"If a Then", "End If \"open"}, 1, "End If"},
    {"RejectedOpenerOpensNothing", {"If a Then \"open"}, 1, nullptr},
    {"LineZero", {"If a Then"}, 0, nullptr},
    {"PastTheLastLine", {"If a Then"}, 2, nullptr},
    {"EmptyText", {}, 1, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnclosedBlockCloser, ::testing::ValuesIn(closerCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(UnclosedBlockCloserLineEnds, CrLfAndLoneCrEndLines) {
    QString closer;
    EXPECT_FALSE(AutoCloseBlockAnalyzer::TryGetUnclosedBlockCloser(
        QStringLiteral("While a\r\nWend"), 1, closer));
    EXPECT_TRUE(AutoCloseBlockAnalyzer::TryGetUnclosedBlockCloser(
        QStringLiteral("While a\r\nWend\r\rDo"), 4, closer));
    EXPECT_EQ(closer, QStringLiteral("Loop"));
    EXPECT_FALSE(AutoCloseBlockAnalyzer::TryGetUnclosedBlockCloser(
        QStringLiteral("Repeat\rUntil a"), 1, closer));
    // The closer still held "Loop" from the call before, so this also shows that false clears it.
    EXPECT_EQ(closer, QString());
    EXPECT_FALSE(AutoCloseBlockAnalyzer::TryGetUnclosedBlockCloser(QString(), 1, closer));
}

} // namespace
