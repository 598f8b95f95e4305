/*
 * Checks how one line of source is split into coloured spans, given whether it starts inside a Rem
 * block and which routines and locals are known. The table-driven test turns the spans back into
 * pieces of text and compares them, and the block state at the line's end, with each case. Further
 * tests cover the scans for comments and open strings, and the text form and equality of the
 * result records.
 */
#include "editor/LineColorization.h"

#include <gtest/gtest.h>

#include <ostream>

namespace Morvane {

// Stands in the namespace of SyntaxKind, outside the unnamed one, because GoogleTest finds it by
// argument-dependent lookup; failures then show the kind's name and not a number.
void PrintTo(SyntaxKind kind, std::ostream *os) {
    *os << toString(kind).toStdString();
}

namespace {

using namespace Qt::StringLiterals;

// Spans count from the start of the document. An offset other than 0 exposes code that returns
// positions within the line instead.
constexpr int LineOffset = 100;

using Run = std::pair<QString, SyntaxKind>;
using Runs = std::vector<Run>;

// The coloured pieces of the line in span order.
Runs runsOf(const LineColorizationState &state, const QString &text) {
    Runs runs;
    // The pieces follow the order of the spans, which is not always that of the text: a trailing
    // comment comes before a string to its left. Empty spans are reported as failures.
    for (const SyntaxSpan &span : *state.Spans) {
        EXPECT_LT(span.StartOffset, span.EndOffset);
        runs.emplace_back(
            text.mid(span.StartOffset - LineOffset, span.EndOffset - span.StartOffset), span.Kind);
    }
    return runs;
}

// inBlock is the state handed over from the line before, and endsInBlock the one passed on to the
// next; name serves only to tell the cases apart in the output.
struct LineCase {
    const char *name;
    QString text;
    bool inBlock;
    Runs runs;
    bool endsInBlock;
};

void PrintTo(const LineCase &line, std::ostream *os) {
    *os << line.name;
}

class LineColorizationCases : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineColorizationCases, ColoursTheLineByItsTokens) {
    const LineCase &line = GetParam();
    // The names are stored capitalised while some cases write idle, so lookup must ignore case.
    // One Sub and one Function are needed because a Sub is also coloured as a statement without
    // parentheses, as in "idle rate, 2", while "Advance 3" leaves the Function uncoloured.
    RoutineKindMap kinds;
    kinds.insert(u"Idle"_s, eRoutineKind::Sub);
    kinds.insert(u"Advance"_s, eRoutineKind::Function);
    NameSet locals;
    locals.insert(u"rate"_s);

    const LineColorizationState state =
        CreateLineColorizationState(line.text, LineOffset, line.inBlock, kinds, locals);
    EXPECT_EQ(runsOf(state, line.text), line.runs);
    EXPECT_EQ(state.EndsInBlockComment, line.endsInBlock);
}

using K = SyntaxKind;

// Rem opens a block only when nothing follows it: "   rem" is a comment, but "Rem " with a
// trailing blank is a keyword and opens nothing. Inside a block the whole line, leading blanks
// included, is one comment until End Rem closes it; an empty line has no span yet keeps the block
// open. A Sub name before = is no call, and a keyword after a dot or backslash is a field. When a
// number is too large to read, what was coloured before it stays, here True, and the 1 after it
// gets no colour.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineColorizationCases,
    ::testing::Values(
        LineCase{"LowerCaseRemAfterBlanksOpensABlock",
                 u"   rem"_s,
                 false,
                 {{u"   rem"_s, K::Comment}},
                 true},
        LineCase{"RemWithATrailingBlankIsCode", u"Rem "_s, false, {{u"Rem"_s, K::Keyword}}, false},
        LineCase{"EndRemClosesTheBlockAsAComment",
                 u"  end rem"_s,
                 true,
                 {{u"  end rem"_s, K::Comment}},
                 false},
        LineCase{"EmptyLineInsideABlockKeepsItOpen", u""_s, true, {}, true},
        LineCase{"BlockLinesAreCommentsWhateverTheyHold",
                 u"x = \"open"_s,
                 true,
                 {{u"x = \"open"_s, K::Comment}},
                 true},
        LineCase{"EndRemOutsideABlockIsTwoKeywords",
                 u"End Rem"_s,
                 false,
                 {{u"End"_s, K::Keyword}, {u"Rem"_s, K::Keyword}},
                 false},
        LineCase{"ApostropheInAStringStartsNoComment",
                 u"s$ = \"it's\" ' note 'x"_s,
                 false,
                 {{u"' note 'x"_s, K::Comment}, {u"\"it's\""_s, K::String}},
                 false},
        LineCase{"EscapedQuotesStayInTheString",
                 u"s$ = \"a \"\"b\"\"\" + 1"_s,
                 false,
                 {{u"\"a \"\"b\"\"\""_s, K::String}, {u"1"_s, K::Number}},
                 false},
        LineCase{
            "UnterminatedStringRunsToTheLineEnd",
            u"x = Left$(1, \"abc ' d"_s,
            false,
            {{u"Left$"_s, K::SystemFunction}, {u"1"_s, K::Number}, {u"\"abc ' d"_s, K::String}},
            false},
        LineCase{"NumbersAsWritten",
                 u"x = &hFF + 1.25 - 7"_s,
                 false,
                 {{u"&hFF"_s, K::Number}, {u"1.25"_s, K::Number}, {u"7"_s, K::Number}},
                 false},
        LineCase{"BooleansAndKeywords",
                 u"If flag = True Then"_s,
                 false,
                 {{u"If"_s, K::Keyword}, {u"True"_s, K::Boolean}, {u"Then"_s, K::Keyword}},
                 false},
        LineCase{"RuntimeHelpersAndConstantsInAnyCase",
                 u"If keydown(key_space) Or KEY_A Then"_s,
                 false,
                 {{u"If"_s, K::Keyword},
                  {u"keydown"_s, K::SystemFunction},
                  {u"key_space"_s, K::RuntimeConstant},
                  {u"Or"_s, K::Keyword},
                  {u"KEY_A"_s, K::RuntimeConstant},
                  {u"Then"_s, K::Keyword}},
                 false},
        LineCase{"AKeywordAfterADotNamesAField",
                 u"If map.Type = layer\\type Then"_s,
                 false,
                 {{u"If"_s, K::Keyword}, {u"Then"_s, K::Keyword}},
                 false},
        LineCase{"UnknownNamesStayUncoloured", u"score = other"_s, false, {}, false},
        LineCase{"SubInItsDeclaration",
                 u"Sub Idle(delay)"_s,
                 false,
                 {{u"Sub"_s, K::Keyword}, {u"Idle"_s, K::UserRoutine}},
                 false},
        LineCase{"SubCalledAsAStatement",
                 u"  idle rate, 2"_s,
                 false,
                 {{u"idle"_s, K::UserRoutine}, {u"rate"_s, K::LocalVariable}, {u"2"_s, K::Number}},
                 false},
        LineCase{"SubAloneOnALine", u"Idle"_s, false, {{u"Idle"_s, K::UserRoutine}}, false},
        LineCase{"SubStatementWithAFractionArgument",
                 u"Idle .5"_s,
                 false,
                 {{u"Idle"_s, K::UserRoutine}, {u".5"_s, K::Number}},
                 false},
        LineCase{
            "AssignmentToASubNameIsNoCall", u"Idle = 3"_s, false, {{u"3"_s, K::Number}}, false},
        LineCase{"SubBeforeAParenthesisAfterBlanks",
                 u"x = Idle  (2)"_s,
                 false,
                 {{u"Idle"_s, K::UserRoutine}, {u"2"_s, K::Number}},
                 false},
        LineCase{"FunctionInItsDeclarationAndCall",
                 u"Function Advance(rate)"_s,
                 false,
                 {{u"Function"_s, K::Keyword},
                  {u"Advance"_s, K::UserRoutine},
                  {u"rate"_s, K::LocalVariable}},
                 false},
        LineCase{"FunctionWithoutParenthesesIsUncoloured",
                 u"Advance 3"_s,
                 false,
                 {{u"3"_s, K::Number}},
                 false},
        LineCase{"TokenizerErrorLeavesTheRestUncoloured",
                 u"x = True + 99999999999999999999999 + 1"_s,
                 false,
                 {{u"True"_s, K::Boolean}},
                 false}));

TEST(LineColorization, WithoutAnAnalysisNoRoutineOrLocalIsColoured) {
    // The same names are coloured in the cases above when the maps hold them, so here only the
    // empty maps can make the difference.
    const QString text = u"Sub Idle(rate): Idle rate"_s;
    const LineColorizationState state =
        CreateLineColorizationState(text, LineOffset, false, RoutineKindMap(), NameSet());
    for (const SyntaxSpan &span : *state.Spans) {
        EXPECT_NE(span.Kind, SyntaxKind::UserRoutine);
        EXPECT_NE(span.Kind, SyntaxKind::LocalVariable);
    }
}

TEST(LineColorization, CommentAndStringScans) {
    // Each case gives the text, the start of its comment and the start of its open string, with -1
    // for none. In "a""' the doubled quote is an escape, so the string from 0 never closes and the
    // apostrophe at 4 belongs to it. Four quotes in a row are a complete string that holds one
    // quote.
    const std::tuple<QString, int, int> cases[] = {
        {u""_s, -1, -1},        {u"x = 1 ' a"_s, 6, -1},   {u"\"'\" '"_s, 4, -1},
        {u"\"a\"\"'"_s, -1, 0}, {u"x \"a\" \"b"_s, -1, 6}, {u"\"\"\"\""_s, -1, -1},
    };
    for (const auto &[text, comment, unterminated] : cases) {
        EXPECT_EQ(FindCommentStart(text), comment) << text.toStdString();
        // 99 is no expected result, so the check below proves that the scan writes -1 even when it
        // returns false.
        int start = 99;
        EXPECT_EQ(TryFindUnterminatedStringStart(text, start), unterminated >= 0)
            << text.toStdString();
        EXPECT_EQ(start, unterminated) << text.toStdString();
    }
}

TEST(LineColorization, RecordsReadTheirFields) {
    EXPECT_EQ((SyntaxSpan{3, 7, SyntaxKind::RuntimeConstant}).toString(),
              u"SyntaxSpan { StartOffset = 3, EndOffset = 7, Kind = RuntimeConstant }"_s);
    // A lone Rem gives one comment span and leaves the block open, hence List(1) and True.
    const LineColorizationState state =
        CreateLineColorizationState(u"Rem"_s, 0, false, RoutineKindMap(), NameSet());
    EXPECT_EQ(state.toString(),
              u"LineColorizationState { Spans = List(1), EndsInBlockComment = True }"_s);
    LineColorizationState copy = state;
    EXPECT_EQ(copy, state);
    // Equality compares the Spans pointers and not the lists: the copy shares the list and is
    // equal, but a new list with the same elements makes it differ.
    copy.Spans = std::make_shared<const std::vector<SyntaxSpan>>(*state.Spans);
    EXPECT_NE(copy, state);
}

} // namespace
} // namespace Morvane
