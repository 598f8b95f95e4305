/*
 * Checks the formatter at three levels: whole texts through FormatDocumentText, the rule that
 * decides from a line's tokens whether it opens or closes a block, and the helper that writes the
 * indentation. The text cases are a table of input and expected output, and each result is
 * formatted again to show that it no longer changes. The rule is tested on single tokenized lines,
 * where one line can both close a block and open the next.
 */
#include "workbench/typing/CodeFormatter.h"
#include "workbench/typing/FormatterBlockRule.h"

#include "syntax/Tokenizer.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

using namespace Morvane;

namespace {

// The line end goes between the texts and not after the last, so a trailing empty text is what
// gives the result a final line end.
QString lines(std::initializer_list<const char *> texts, const char *lineEnd = "\n") {
    QStringList joined;
    for (const char *text : texts)
        joined.append(QString::fromUtf8(text));
    return joined.join(QString::fromUtf8(lineEnd));
}

// Cases that name no settings are formatted with two spaces per level.
struct FormatCase {
    const char *name;
    QString input;
    QString expected;
    bool useTabs = false;
    int indentSize = 2;
};

// GoogleTest uses this to show the case's name in place of the raw bytes of the struct.
void PrintTo(const FormatCase &c, std::ostream *os) {
    *os << c.name;
}

class FormatDocumentTextCases : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatDocumentTextCases, Reindents) {
    const FormatCase &c = GetParam();
    const QString formatted = FormatDocumentText(c.input, c.useTabs, c.indentSize);
    // Compared as std::string so that a failure prints readable text.
    EXPECT_EQ(formatted.toStdString(), c.expected.toStdString());
    // Formatting is stable: a second run changes nothing.
    EXPECT_EQ(FormatDocumentText(formatted, c.useTabs, c.indentSize).toStdString(),
              formatted.toStdString());
}

// In the first case "If a Then" raises the depth to 1, so "x = 1" gets two spaces; "ElseIf" drops
// back to 0 and raises it again for the next line. Enum members get no extra depth, and closers
// without an opener stay at 0. Inside a Rem block words like "If" and "Wend" do not count, lines
// lose their own indentation, and an empty line gets the block's two spaces, while an empty line
// elsewhere stays empty. Indent sizes 0 and 20 both fall back to four spaces.
const FormatCase formatCases[] = {
    {"IfElseIfElse",
     lines({"If a Then", "x = 1", "   ElseIf b Then", "x = 2", "Else", "x = 3", "End If"}),
     lines({"If a Then", "  x = 1", "ElseIf b Then", "  x = 2", "Else", "  x = 3", "End If"})},
    {"NestedBlocksAtAnyIndentation",
     lines({"      Function F(n)", "For i = 1 To n", "While n > 0", "n = n - 1", "Wend",
            "    Next i", "Return n", "End Function"}),
     lines({"Function F(n)", "  For i = 1 To n", "    While n > 0", "      n = n - 1", "    Wend",
            "  Next i", "  Return n", "End Function"})},
    {"SelectCase", lines({"Select k", "Case 1", "a = 1", "Case 2", "a = 2", "End Select"}),
     lines({"Select k", "Case 1", "  a = 1", "Case 2", "  a = 2", "End Select"})},
    {"EnumMembersKeepTheEnumsDepth",
     lines({"Sub S()", "Enum Colour", "Red", "Green", "End Enum", "End Sub"}),
     lines({"Sub S()", "  Enum Colour", "  Red", "  Green", "  End Enum", "End Sub"})},
    {"LoopsOfEveryKind",
     lines({"Repeat", "x = x + 1", "Until x > 3", "Do", "x = x - 1", "Loop", "Type T", "Field a",
            "End Type"}),
     lines({"Repeat", "  x = x + 1", "Until x > 3", "Do", "  x = x - 1", "Loop", "Type T",
            "  Field a", "End Type"})},
    {"StrayClosersStayAtColumnZero", lines({"  End If", "Next", "x = 1", "End", "  End Rem"}),
     lines({"End If", "Next", "x = 1", "End", "End Rem"})},
    {"OneLineIfChangesNoDepth", lines({"If a Then b = 1", "  c = 2"}),
     lines({"If a Then b = 1", "c = 2"})},
    {"CommentsAndEmptyLines",
     lines({"For i = 1 To 3", "' count", "", "   ", "Print i ' show", "Next"}),
     lines({"For i = 1 To 3", "  ' count", "", "", "  Print i ' show", "Next"})},
    {"RemBlockKeepsItsDepthAndText",
     lines({"While a", "rem", "  If x Then", "", "   Wend stays", "END REM", "b = 1", "Wend"}),
     lines({"While a", "  rem", "  If x Then", "  ", "  Wend stays", "  END REM", "  b = 1",
            "Wend"})},
    {"RemWithTextIsAnOrdinaryLine", lines({"While a", "Rem x", "Wend", "Rem  ", "Wend"}),
     lines({"While a", "  Rem x", "Wend", "Rem", "Wend"})},
    {"UnterminatedStringKeepsTheDepth", lines({"For i = 1 To 2", "Print \"open", "Next i"}),
     lines({"For i = 1 To 2", "  Print \"open", "Next i"})},
    {"CarriageReturnsBecomeLineFeeds", lines({"If a Then", "b = 1", "End If", ""}, "\r\n"),
     lines({"If a Then", "  b = 1", "End If", ""})},
    {"LoneCarriageReturns", lines({"While a", "b = 1", "Wend"}, "\r"),
     lines({"While a", "  b = 1", "Wend"})},
    {"Tabs", lines({"If a Then", "    b = 1", "End If"}), lines({"If a Then", "\tb = 1", "End If"}),
     true},
    {"IndentSizeZeroGivesFourSpaces", lines({"While a", "b = 1", "Wend"}),
     lines({"While a", "    b = 1", "Wend"}), false, 0},
    {"IndentSizeTwentyGivesFourSpaces", lines({"While a", "b = 1", "Wend"}),
     lines({"While a", "    b = 1", "Wend"}), false, 20},
    {"TrailingWhiteSpaceGoes", lines({"x = 1   ", "\ty = 2\t"}), lines({"x = 1", "y = 2"})},
    {"EmptyText", QString(), QString()},
};

// Case names become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Formatter, FormatDocumentTextCases, ::testing::ValuesIn(formatCases),
                         [](const auto &info) { return std::string(info.param.name); });

std::vector<Token> tokensOf(const char *line) {
    return Tokenizer::tokenizeAll(QString::fromUtf8(line), QStringLiteral("<test>"), 1);
}

TEST(FormatterBlockRule, FirstKeywordDecides) {
    // "ElseIf", "Else" and "Case" do both: they end the branch above and begin their own. An If
    // with a statement after Then is complete on its line and does neither. "Enum" and "End Enum"
    // do neither, which is why enum members keep their depth, and an "If" inside a string is no
    // keyword.
    const struct {
        const char *line;
        bool opens;
        bool closes;
    } cases[] = {
        {"If a Then", true, false},     {"If a Then b = 1", false, false},
        {"ElseIf a Then", true, true},  {"Else", true, true},
        {"Case 1", true, true},         {"For i = 1 To 3", true, false},
        {"Next i", false, true},        {"End If", false, true},
        {"End Type", false, true},      {"End Enum", false, false},
        {"End Rem", false, false},      {"End", false, false},
        {"Enum E", false, false},       {"x = 1", false, false},
        {"Print \"If\"", false, false}, {"' comment", false, false},
    };
    for (const auto &c : cases) {
        // Names the line in a failure message, since the loop shares the same two checks.
        SCOPED_TRACE(c.line);
        const std::vector<Token> tokens = tokensOf(c.line);
        EXPECT_EQ(FormatterLineOpensBlock(tokens), c.opens);
        EXPECT_EQ(FormatterLineClosesBlock(tokens), c.closes);
    }
}

TEST(AppendIndented, WritesTheUnitDepthTimesBeforeTheLine) {
    QString builder = QStringLiteral(">");
    // The helper appends to the given string and returns that same object, so the addresses are
    // compared and not just the text.
    EXPECT_EQ(&AppendIndented(builder, u"x", 2, u"\t"), &builder);
    AppendIndented(builder, u"y", 0, u"  ");
    // A negative depth counts as 0, so "z" follows "y" without spaces.
    AppendIndented(builder, u"z", -1, u"  ");
    EXPECT_EQ(builder, QStringLiteral(">\t\txyz"));
}

} // namespace
