/*
 * Checks the text scanning that finds the call around the caret, counts its arguments, measures
 * tokens and tells strings and comments from code. Most tests run a table of snippets; in the call
 * table a bar marks the caret, which is cut out before scanning. The scanners take plain text and
 * offsets with an exclusive end, so no editor is needed. Several cases leave a string or call
 * unfinished, as it is while someone types.
 */
#include "CaretText.h"

#include "workbench/typing/InvocationScanner.h"
#include "workbench/typing/StringLiteralScan.h"

#include "syntax/Tokenizer.h"

#include <gtest/gtest.h>

#include <string>

using namespace Morvane;

namespace {

// "name index @offset" of the call the caret ("|") is in, or "none".
std::string contextAt(const char *marked) {
    const auto [text, caret] = Testing::withCaret(marked);
    std::optional<InvocationContext> context;
    if (!TryGetInvocationContext(text, caret, context))
        return "none";
    // For a call without parentheses the number after @ is the offset just past the name, 8 in
    // "DrawText 1, 2, |". With the caret touching the name it is the name's last character, 7 in
    // "DrawText|".
    return context->Name.toStdString() + ' ' + std::to_string(context->ParameterIndex) + " @" +
           std::to_string(context->OpenParenthesisOffset);
}

TEST(InvocationScanner, FindsTheInnermostOpenCall) {
    // Commas inside nested calls, brackets, plain parentheses and strings do not move the outer
    // index: "DrawText(Left$(s, 1), |" gives 1. An open string or a comment hides a call only up
    // to the end of its line, so the DrawText on the next line is found at 20.
    const struct {
        const char *text;
        const char *context;
    } cases[] = {
        {"DrawText(|", "DrawText 0 @8"},
        {"DrawText(f, 10, |", "DrawText 2 @8"},
        {"DrawText(Left$(s, 1), |", "DrawText 1 @8"},
        {"DrawText(Left$(s, |", "Left$ 1 @14"},
        {"x = Max (a, |", "Max 1 @8"},
        {"DrawText(\"a\"\"b\", \"c,d\", |", "DrawText 2 @8"},
        {"DrawText(grid[1, 2], |", "DrawText 1 @8"},
        {"DrawText((1, 2), |", "DrawText 1 @8"},
        {"DrawText(f, Abs(2), |", "DrawText 2 @8"},
        {"x = Foo(1, 2) + |", "none"},
        {"DrawText(f, _\n    10, |", "DrawText 2 @8"},
        {"x = 1 ' DrawText(|", "none"},
        {"' DrawText(\nDrawText(a, |", "DrawText 1 @20"},
        {"DrawText(\"open, |", "none"},
        {"Print \"open\nDrawText(1, |", "DrawText 1 @20"},
        {"|DrawText(", "none"},
        {"DrawText 1, 2, |", "DrawText 2 @8"},
        {"DrawText f, Abs(x, |", "Abs 1 @15"},
        {"DrawText f, Max(x, y), |", "DrawText 2 @8"},
        {"DrawText f, a[1, 2], |", "DrawText 2 @8"},
        {"DrawText \"a\"\"b\", \"c,d\", |", "DrawText 2 @8"},
        {"DrawText|", "DrawText 0 @7"},
        {"x = 1\n  Cls |", "Cls 0 @11"},
        {"DrawText (|", "DrawText 0 @9"},
        {"Speed 1, |", "none"},
        {"DrawText \"open, |", "none"},
        {"DrawText 1, &H|", "none"},
        {"' DrawText 1, |", "none"},
        {"", "none"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(contextAt(c.text), c.context);
    }
}

TEST(InvocationScanner, CountsTopLevelCommas) {
    const QString text = QStringLiteral("a, (b, c), [d, e], \"f, \"\"g\"\", h\", i");
    // The four counted commas follow a, the parentheses, the brackets and the string. Starting at
    // 3 skips the first one and leaves three.
    EXPECT_EQ(CountTopLevelCommas(text, 0, int(text.size())), 4);
    EXPECT_EQ(CountTopLevelCommas(text, 3, int(text.size())), 3);
    // An empty range counts nothing although a comma stands at 5, and a start behind the end is
    // treated as empty too.
    EXPECT_EQ(CountTopLevelCommas(text, 5, 5), 0);
    EXPECT_EQ(CountTopLevelCommas(text, 9, 2), 0);
    // A stray closer never makes the depth negative.
    EXPECT_EQ(CountTopLevelCommas(QStringLiteral(") ], a, b"), 0, 9), 2);
}

TEST(InvocationScanner, WhiteSpaceAndTokenLengths) {
    const QString text = QStringLiteral("Foo \t (");
    EXPECT_TRUE(HasOnlyWhitespace(text, 3, 6));
    EXPECT_FALSE(HasOnlyWhitespace(text, 2, 6));
    EXPECT_TRUE(HasOnlyWhitespace(text, 6, 3));

    const QString line = QStringLiteral("Left$ \"ab\" 12 <= If name%");
    const std::vector<Token> tokens = Tokenizer::tokenizeAll(line, QStringLiteral("<input>"), 1);
    ASSERT_EQ(tokens.size(), 6u);
    std::vector<int> lengths;
    for (const Token &token : tokens)
        lengths.push_back(GetTokenDisplayLength(token, line));
    // Lengths are those in the source line: the string token counts its quotes, so "ab" is 4, and
    // a type suffix belongs to the name, so name% is 5.
    EXPECT_EQ(lengths, (std::vector<int>{5, 4, 2, 2, 2, 5}));
    EXPECT_EQ(GetIdentifierTokenLength(line, 20), 5);
    EXPECT_EQ(GetIdentifierTokenLength(line, 5), 0);
    EXPECT_EQ(GetIdentifierTokenLength(line, -1), 0);
    EXPECT_EQ(GetIdentifierTokenLength(line, 99), 0);
}

TEST(StringLiteralScan, OpenStringsAndComments) {
    // The two answers differ only inside a comment. A doubled quote keeps the string open, an
    // apostrophe within a string starts no comment, and a line break ends both.
    const struct {
        const char *text;
        bool inString;
        bool inStringOrComment;
    } cases[] = {
        {"x = \"ab", true, true},
        {"x = \"ab\"", false, false},
        {"x = \"a\"\"b", true, true},
        {"x = \"a\"\"\"", false, false},
        {"x = \"it's", true, true},
        {"x = 1 ' say \"hi", false, true},
        {"' x = \"", false, true},
        {"x = \"'\" + y", false, false},
        {"x = 1 ' note\ny = \"", true, true},
        {"x = 1 ' note\ny = 2", false, false},
        {"x = \"open\ny = 2", false, false},
        {"", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(IsInsideOpenStringLiteral(text, int(text.size())), c.inString);
        EXPECT_EQ(IsInsideStringLiteralOrComment(text, int(text.size())), c.inStringOrComment);
    }
    // The end is clamped to the text.
    EXPECT_TRUE(IsInsideOpenStringLiteral(QStringLiteral("\"a"), 99));
    EXPECT_FALSE(IsInsideOpenStringLiteral(QStringLiteral("\"a"), -3));
    // The opening quote is at 4, so an end of 4 leaves it out and an end of 5 takes it in.
    EXPECT_FALSE(IsInsideOpenStringLiteral(QStringLiteral("x = \"a\" + y"), 4));
    EXPECT_TRUE(IsInsideOpenStringLiteral(QStringLiteral("x = \"a\" + y"), 5));
}

} // namespace
