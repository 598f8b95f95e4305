/*
 * Runs the scope guide calculator over short program texts and compares the guides it finds, then
 * checks the text forms of the records. The calculator takes only a string, so no editor or
 * application object is needed. The cases share one parameterised test, and a new rule is covered
 * by adding a row to the list.
 */
#include "editor/ScopeGuideCalculator.h"
#include "editor/OpenBlock.h"

#include <gtest/gtest.h>

#include <ostream>

namespace Morvane {

// Stands outside the unnamed namespace because GoogleTest finds it by argument-dependent lookup,
// in the namespace of ScopeGuide itself.
void PrintTo(const ScopeGuide &guide, std::ostream *out) {
    *out << guide.toString().toStdString();
}

namespace {

using namespace Qt::StringLiterals;

// A guide is written as start line, end line and indentation columns; lines count from 1 and the
// end line is the one with the closer.
struct GuideCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *name;
    QString text;
    std::vector<ScopeGuide> guides;
};

void PrintTo(const GuideCase &c, std::ostream *out) {
    *out << c.name;
}

class ScopeGuideCalculation : public ::testing::TestWithParam<GuideCase> {};

TEST_P(ScopeGuideCalculation, FindsTheBlocksOfTheText) {
    const GuideCase &c = GetParam();
    // Compares whole vectors, so the order of the guides matters as well as their values.
    EXPECT_EQ(ScopeGuideCalculator::Calculate(c.text), c.guides);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ScopeGuideCalculation,
    ::testing::Values(
        GuideCase{"Empty", QString(), {}},
        GuideCase{"NoBlockStatements", u"x = 1\nPrint x\n"_s, {}},
        GuideCase{"IfInsideSub",
                  u"Sub Main()\n    If x Then\n        Print 1\n    End If\nEnd Sub"_s,
                  {{1, 5, 0}, {2, 4, 4}}},
        GuideCase{
            "EveryBlockKindWithItsCloser",
            u"Type T\nEnd Type\nFunction F()\nEnd Function\nWhile x\nWend\n"
            u"For i = 1 To 2\nNext i\nRepeat\nUntil x\nDo\nLoop\nSelect x\nEnd Select"_s,
            {{1, 2, 0}, {3, 4, 0}, {5, 6, 0}, {7, 8, 0}, {9, 10, 0}, {11, 12, 0}, {13, 14, 0}}},
        GuideCase{
            "KeywordsInAnyCase", u"sub s\n  while x\n  WEND\nend SUB"_s, {{1, 4, 0}, {2, 3, 2}}},
        // A closer ends the blocks left open inside the one it closes.
        GuideCase{"ForWithoutNextEndsAtEndSub",
                  u"Sub S()\n  For i = 1 To 3\n  Print i\nEnd Sub"_s,
                  {{1, 4, 0}, {2, 4, 2}}},
        GuideCase{"UnclosedBlocksEndAtTheLastLine",
                  u"Sub S()\n  For i = 1 To 3\n  Print i\n"_s,
                  {{1, 4, 0}, {2, 4, 2}}},
        GuideCase{"StrayCloserEndsEveryOpenBlock",
                  u"Sub S()\n  If x Then\n  Next\nEnd Sub"_s,
                  {{1, 3, 0}, {2, 3, 2}}},
        GuideCase{"EndAloneOrEndEnumClosesNothing",
                  u"Sub S()\n  End\n  Enum E\n    A\n  End Enum\nEnd Sub"_s,
                  {{1, 6, 0}}},
        GuideCase{"ElseIfElseAndCaseTakeNoPart",
                  u"If a Then\nElseIf b Then\nElse\nEnd If\nSelect x\nCase 1\nEnd Select"_s,
                  {{1, 4, 0}, {5, 7, 0}}},
        GuideCase{
            "RemBlocksAndCommentsOpenNothing",
            u"  Rem  \nSub Inside()\n  end rem\n' Sub Commented()\n  'If x Then\nWhile x\nWend"_s,
            {{6, 7, 0}}},
        GuideCase{"RemMustStandAloneOnItsLine", u"Rem note\nSub S()\nEnd Sub"_s, {{2, 3, 0}}},
        GuideCase{"EndRemWithTwoBlanksDoesNotCloseTheRemBlock",
                  u"Rem\nEnd  Rem\nSub S()\nEnd Sub\nEnd Rem\nWhile x\nWend"_s,
                  {{6, 7, 0}}},
        GuideCase{"LinesTheTokenizerRejectsAreSkipped",
                  u"Sub S()\n  If s$ = \"open Then\nEnd Sub"_s,
                  {{1, 3, 0}}},
        GuideCase{"OnlyTheFirstTokenOpens", u"x = 1: If y Then\nPrint 2"_s, {}},
        GuideCase{"TabCountsFourColumns",
                  u"Sub S()\n\tIf a Then\n\tEnd If\n    If b Then\n"
                  u"    End If\n \t While x\n \t Wend\nEnd Sub"_s,
                  {{1, 8, 0}, {2, 3, 4}, {4, 5, 4}, {6, 7, 6}}},
        GuideCase{"EveryLineBreakCounts",
                  u"Sub A()\r\nEnd Sub\rSub B()\n\r\nEnd Sub\r\n"_s,
                  {{1, 2, 0}, {3, 5, 0}}},
        GuideCase{"SortedByStartThenIndentation",
                  u"Sub S()\n  Do\n    Repeat\n    Until x\nEnd Sub\nSub T()\nEnd Sub"_s,
                  {{1, 5, 0}, {2, 5, 2}, {3, 4, 4}, {6, 7, 0}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ScopeGuideRecords, TextForms) {
    EXPECT_EQ((ScopeGuide{2, 7, 4}).toString(),
              u"ScopeGuide { StartLine = 2, EndLine = 7, IndentColumns = 4 }"_s);
    EXPECT_EQ((OpenBlock{BlockKind::Repeat, 3, 8}).toString(),
              u"OpenBlock { Kind = Repeat, StartLine = 3, IndentColumns = 8 }"_s);
    // A value without a name is written as its number.
    EXPECT_EQ(toString(BlockKind(42)), u"42"_s);
}

} // namespace
} // namespace Morvane
