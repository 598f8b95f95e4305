/*
 * Runs the tokenizer over single lines of source and compares tokens, errors and word tables with
 * values written by hand. Two parameterised tables drive tokenizeAll, which throws on bad input,
 * and tokenizeUntilError, which returns the tokens read so far together with the error. Further
 * tests pull tokens one at a time from a TokenStream, then check the word tables and the printing
 * and equality of tokens. Token offsets count from zero, while the columns in errors count from
 * one.
 */
#include "syntax/Tokenizer.h"
#include "TestPrinters.h"

#include "syntax/TokenTables.h"

#include "support/Errors.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <limits>

using namespace Morvane;

namespace {

// The rejection test spells this name and the line number below into its expected messages as
// "<test>:3:", so all of them change together.
const QString testFile = QStringLiteral("<test>");
constexpr int testLine = 3;

Token identifier(const char16_t *text, int offset) {
    return Token{eTokenType::Identifier, QString::fromUtf16(text), offset};
}
// Decimal literals are held as doubles even without a fraction: the 1 in "x = 1" is expected as
// number(1, 4).
Token number(double value, int offset) {
    return Token{eTokenType::Number, value, offset};
}
// Shares the Number type with decimal literals but holds a 64-bit integer, so hex(16, 0) and
// number(16, 0) are not equal.
Token hex(qint64 value, int offset) {
    return Token{eTokenType::Number, value, offset};
}
// Takes the content of the literal with the outer quotes gone and doubled quotes reduced to one.
// The offset is that of the opening quote.
Token string(const char16_t *text, int offset) {
    return Token{eTokenType::String, QString::fromUtf16(text), offset};
}
Token op(const char16_t *text, int offset) {
    return Token{eTokenType::Operator, QString::fromUtf16(text), offset};
}
Token keyword(eKeyword value, int offset) {
    return Token{eTokenType::Keyword, value, offset};
}
// The value carries no suffix, yet the suffix still takes up room in the line: in "Mid$(s, 2)" the
// function stands at 0 and the parenthesis at 4.
Token function(eSystemFunction value, int offset) {
    return Token{eTokenType::SystemFunction, value, offset};
}
Token boolean(eBooleanValue value, int offset) {
    return Token{eTokenType::Boolean, value, offset};
}

// One token per line, so that a failed string comparison shows which token differs.
QString tokensText(const std::vector<Token> &tokens) {
    QStringList parts;
    for (const Token &token : tokens)
        parts << token.toString();
    return parts.join(u'\n');
}

// One input line and the complete token sequence it must give. An empty sequence means that the
// line yields nothing, as with blanks and comments.
struct TokenCase {
    const char16_t *text;
    std::vector<Token> expected;
};

class TokenizerReads : public testing::TestWithParam<TokenCase> {};

TEST_P(TokenizerReads, TheTokensOfTheLine) {
    const TokenCase &c = GetParam();
    const std::vector<Token> tokens =
        Tokenizer::tokenizeAll(QString::fromUtf16(c.text), testFile, testLine);
    // The printed forms come first because they fail readably. The tokens themselves are compared
    // afterwards, so that the stored type of a value counts too.
    EXPECT_EQ(tokensText(tokens).toStdString(), tokensText(c.expected).toStdString());
    EXPECT_EQ(tokens, c.expected);
}

// The largest value a hexadecimal literal may have. The rejected cases start one above it, at
// &H8000000000000000.
const qint64 int64Max = std::numeric_limits<qint64>::max();

// Offsets count UTF-16 units, so the equals sign after "größe " stands at 6. A number takes one
// decimal point: "1.5.3" gives 1.5 and then 0.3 at offset 3. The largest decimal integer passes
// the range check, but as a double it rounds to 2^63. A function name that lacks its suffix is an
// ordinary identifier unless a parenthesis follows, so "mid = 3" is accepted. With a different
// suffix, as in "Left# (1)", it stays an identifier even before a parenthesis.
INSTANTIATE_TEST_SUITE_P(
    Tokenizer, TokenizerReads,
    testing::Values(
        // Blank lines and comments.
        TokenCase{u"", {}}, TokenCase{u" \t ", {}}, TokenCase{u"   ' only a comment", {}},
        TokenCase{u"x\t=\u00A01", {identifier(u"x", 0), op(u"=", 2), number(1, 4)}},
        // Strings: apostrophes inside, doubled quotes, comments after them.
        TokenCase{u"x = \"it's\"", {identifier(u"x", 0), op(u"=", 2), string(u"it's", 4)}},
        TokenCase{u"s = \"a\"\"\"\"b\" ' say \"hi\"",
                  {identifier(u"s", 0), op(u"=", 2), string(u"a\"\"b", 4)}},
        TokenCase{u"\"\"\"\"", {string(u"\"", 0)}}, TokenCase{u"\"\"", {string(u"", 0)}},
        TokenCase{u"\"a\"'\"b\"", {string(u"a", 0)}},
        // Operators.
        TokenCase{u"a<=b", {identifier(u"a", 0), op(u"<=", 1), identifier(u"b", 3)}},
        TokenCase{u"a< =b", {identifier(u"a", 0), op(u"<", 1), op(u"=", 3), identifier(u"b", 4)}},
        TokenCase{u"a=<b", {identifier(u"a", 0), op(u"=", 1), op(u"<", 2), identifier(u"b", 3)}},
        TokenCase{u"a<>b>=c",
                  {identifier(u"a", 0), op(u"<>", 1), identifier(u"b", 3), op(u">=", 4),
                   identifier(u"c", 6)}},
        TokenCase{u"( ) * + , - . / : < = > [ \\ ] ^",
                  {op(u"(", 0), op(u")", 2), op(u"*", 4), op(u"+", 6), op(u",", 8), op(u"-", 10),
                   op(u".", 12), op(u"/", 14), op(u":", 16), op(u"<", 18), op(u"=", 20),
                   op(u">", 22), op(u"[", 24), op(u"\\", 26), op(u"]", 28), op(u"^", 30)}},
        // Decimal literals.
        TokenCase{u".5", {number(0.5, 0)}}, TokenCase{u"1.", {number(1, 0)}},
        TokenCase{u"1.5.3", {number(1.5, 0), number(0.3, 3)}},
        TokenCase{u"1e5", {number(1, 0), identifier(u"e5", 1)}},
        TokenCase{u"x.5", {identifier(u"x", 0), number(0.5, 1)}},
        TokenCase{u"a.b", {identifier(u"a", 0), op(u".", 1), identifier(u"b", 2)}},
        TokenCase{u"007 + 2.50", {number(7, 0), op(u"+", 4), number(2.5, 6)}},
        TokenCase{u"9223372036854775807", {number(9223372036854775807.0, 0)}},
        TokenCase{u"-3", {op(u"-", 0), number(3, 1)}},
        // Hexadecimal literals, up to the 64-bit limit.
        TokenCase{u"&HFF", {hex(255, 0)}}, TokenCase{u"&h7FFFFFFFFFFFFFFF", {hex(int64Max, 0)}},
        TokenCase{u"&H00000000000000000001", {hex(1, 0)}},
        TokenCase{u"&hffG", {hex(255, 0), identifier(u"G", 4)}},
        TokenCase{u"x=&H0", {identifier(u"x", 0), op(u"=", 1), hex(0, 2)}},
        // Words: Booleans, keywords, system functions with and without suffixes.
        TokenCase{u"TRUE false",
                  {boolean(eBooleanValue::True, 0), boolean(eBooleanValue::False, 5)}},
        TokenCase{u"rem Import elseif",
                  {keyword(eKeyword::Rem, 0), keyword(eKeyword::Import, 4),
                   keyword(eKeyword::ElseIf, 11)}},
        TokenCase{u"Mid$(s, 2)",
                  {function(eSystemFunction::Mid, 0), op(u"(", 4), identifier(u"s", 5), op(u",", 6),
                   number(2, 8), op(u")", 9)}},
        TokenCase{u"MID$(s, 2)",
                  {function(eSystemFunction::Mid, 0), op(u"(", 4), identifier(u"s", 5), op(u",", 6),
                   number(2, 8), op(u")", 9)}},
        TokenCase{u"mid$ (s, 2)",
                  {function(eSystemFunction::Mid, 0), op(u"(", 5), identifier(u"s", 6), op(u",", 7),
                   number(2, 9), op(u")", 10)}},
        TokenCase{u"mid = 3", {identifier(u"mid", 0), op(u"=", 4), number(3, 6)}},
        TokenCase{u"Left", {identifier(u"Left", 0)}},
        TokenCase{u"Left# (1)", {identifier(u"Left#", 0), op(u"(", 6), number(1, 7), op(u")", 8)}},
        TokenCase{u"rndfloat#() Rnd!()",
                  {function(eSystemFunction::RndFloat, 0), op(u"(", 9), op(u")", 10),
                   function(eSystemFunction::Rnd, 12), op(u"(", 16), op(u")", 17)}},
        TokenCase{u"cls", {function(eSystemFunction::Cls, 0)}},
        TokenCase{u"a$b _x x_1% _",
                  {identifier(u"a$b", 0), identifier(u"_x", 4), identifier(u"x_1%", 7),
                   identifier(u"_", 12)}},
        TokenCase{u"größe = 1", {identifier(u"größe", 0), op(u"=", 6), number(1, 8)}}));

// A line that must fail, with the error expected and the tokens that must still be delivered
// before it.
struct ErrorCase {
    const char16_t *text;
    // One-based start of the failing token, not the place where the fault is noticed: for an
    // unclosed string it is the opening quote.
    int column;
    // Only the part after the "file:line:column: " prefix, which the test adds itself.
    const char16_t *message;
    std::vector<Token> before;
};

class TokenizerRejects : public testing::TestWithParam<ErrorCase> {};

TEST_P(TokenizerRejects, TheFailingTokenAfterTheOnesBeforeIt) {
    const ErrorCase &c = GetParam();
    const TokenizeOutcome outcome =
        Tokenizer::tokenizeUntilError(QString::fromUtf16(c.text), testFile, testLine);
    // Stops the test here if there is no error, since the lines below dereference it.
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->Message().toStdString(),
              (QStringLiteral("<test>:3:") + QString::number(c.column) + QStringLiteral(": ") +
               QString::fromUtf16(c.message))
                  .toStdString());
    EXPECT_EQ(outcome.error->FileName(), testFile);
    EXPECT_EQ(outcome.error->LineNumber(), testLine);
    EXPECT_EQ(outcome.error->ColumnNumber(), c.column);
    EXPECT_EQ(outcome.tokens, c.before);
    // The same line must also fail through the throwing entry point, which hands back no partial
    // result.
    EXPECT_THROW(Tokenizer::tokenizeAll(QString::fromUtf16(c.text), testFile, testLine),
                 SyntaxErrorException);
}

// A function name without its required suffix is an error when a parenthesis follows, even after
// white space, and the message repeats the spelling of the source, as in 'LEFT$'. In the line x =
// "ab"" the last two quotes count as one escaped quote, so the literal is never closed. Both
// integer limits are probed one past the largest accepted value: &H8000000000000000 and
// 9223372036854775808.
INSTANTIATE_TEST_SUITE_P(
    Tokenizer, TokenizerRejects,
    testing::Values(
        ErrorCase{u"mid (s, 2)", 1, u"syntax error: expected 'mid$'", {}},
        ErrorCase{u"x = LEFT\t(a)",
                  5,
                  u"syntax error: expected 'LEFT$'",
                  {identifier(u"x", 0), op(u"=", 2)}},
        ErrorCase{u"y = rndfloat(1)",
                  5,
                  u"syntax error: expected 'rndfloat#'",
                  {identifier(u"y", 0), op(u"=", 2)}},
        ErrorCase{u"\"abc", 1, u"syntax error: unterminated string literal", {}},
        ErrorCase{u"x = \"ab\"\"",
                  5,
                  u"syntax error: unterminated string literal",
                  {identifier(u"x", 0), op(u"=", 2)}},
        ErrorCase{u"a;b", 2, u"syntax error: unexpected character ';'", {identifier(u"a", 0)}},
        ErrorCase{u"x & y", 3, u"syntax error: unexpected character '&'", {identifier(u"x", 0)}},
        ErrorCase{u"#", 1, u"syntax error: unexpected character '#'", {}},
        ErrorCase{u"{", 1, u"syntax error: unexpected character '{'", {}},
        ErrorCase{u"1 ?", 3, u"syntax error: unexpected character '?'", {number(1, 0)}},
        ErrorCase{u"&H ", 1, u"syntax error: expected hexadecimal digits after '&H'", {}},
        ErrorCase{u"x=&hg",
                  3,
                  u"syntax error: expected hexadecimal digits after '&H'",
                  {identifier(u"x", 0), op(u"=", 1)}},
        ErrorCase{u"&H8000000000000000",
                  1,
                  u"syntax error: hexadecimal integer literal is too large",
                  {}},
        ErrorCase{u"1 + &H10000000000000000",
                  5,
                  u"syntax error: hexadecimal integer literal is too large",
                  {number(1, 0), op(u"+", 2)}},
        ErrorCase{u"x = 9223372036854775808",
                  5,
                  u"syntax error: integer literal is too large",
                  {identifier(u"x", 0), op(u"=", 2)}},
        ErrorCase{u"99999999999999999999999", 1, u"syntax error: integer literal is too large", {}},
        ErrorCase{u"x = \u0661\u0662",
                  5,
                  u"syntax error: integer literal is too large",
                  {identifier(u"x", 0), op(u"=", 2)}},
        ErrorCase{u"1\u0662.5", 1, u"syntax error: integer literal is too large", {}}));

// QString treats null and empty strings as equal, so the comparisons in the table above cannot
// tell them apart. Only isNull() can.
TEST(Tokenizer, AnEmptyStringLiteralIsNotAnAbsentString) {
    const std::vector<Token> tokens = Tokenizer::tokenizeAll(QStringLiteral("\"\""), testFile, 1);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_FALSE(tokens[0].text().isNull());
}

TEST(Tokenizer, ReadsLazilyAndRaisesOnlyForTheRequestedToken) {
    // The line holds two faults, the semicolon and the unclosed string, but creating the stream
    // reports neither.
    TokenStream stream = Tokenizer::Tokenize(QStringLiteral("a ; \"open"), testFile, testLine);
    EXPECT_EQ(stream.next(), identifier(u"a", 0));
    EXPECT_THROW(stream.next(), SyntaxErrorException);
    // An error ends the stream: the unclosed string after the semicolon is neither read nor
    // reported.
    EXPECT_EQ(stream.next(), std::nullopt);

    // A caller that stops early never sees the error further along.
    TokenStream early = Tokenizer::Tokenize(QStringLiteral("ok ; \"open"), testFile, testLine);
    // The stream is dropped after one token, so the semicolon is not reached and nothing is
    // thrown.
    EXPECT_EQ(early.next(), identifier(u"ok", 0));
}

// The stream is created outside the try block, so an argument check made that early would escape
// the helper and fail the test. The helper returns the name of the rejected parameter.
TEST(Tokenizer, ValidatesItsArgumentsAtTheFirstRequest) {
    const auto parameterOf = [](const QString &text, const QString &fileName, int lineNumber) {
        TokenStream stream = Tokenizer::Tokenize(text, fileName, lineNumber);
        try {
            stream.next();
        } catch (const ArgumentError &error) {
            // A rejected argument ends the stream just as a syntax error does: the next request
            // gives nothing instead of throwing again.
            EXPECT_EQ(stream.next(), std::nullopt);
            return error.parameterName();
        }
        // Reached only when the first request succeeds. The text in parentheses cannot be mistaken
        // for a parameter name.
        return QStringLiteral("(no error)");
    };
    // A null text is rejected, whereas the empty text in the last check is a valid line without
    // tokens. For the file name, null, empty and blank are all refused.
    EXPECT_EQ(parameterOf(QString(), testFile, 1), QStringLiteral("text"));
    EXPECT_EQ(parameterOf(QStringLiteral("x"), QString(), 1), QStringLiteral("fileName"));
    EXPECT_EQ(parameterOf(QStringLiteral("x"), QStringLiteral(""), 1), QStringLiteral("fileName"));
    EXPECT_EQ(parameterOf(QStringLiteral("x"), QStringLiteral(" \t"), 1),
              QStringLiteral("fileName"));
    // Line numbers start at 1, so 0 is the nearest value that must be refused.
    EXPECT_EQ(parameterOf(QStringLiteral("x"), testFile, 0), QStringLiteral("lineNumber"));
    EXPECT_EQ(parameterOf(QStringLiteral(""), testFile, 1), QStringLiteral("(no error)"));
}

TEST(Tokenizer, HexDigitsAndTheirValue) {
    for (QChar c : QStringLiteral("0123456789abcdefABCDEF"))
        EXPECT_TRUE(Tokenizer::IsHexDigit(c)) << int(c.unicode());
    // The ASCII characters are direct neighbours of the accepted ranges, such as '/' before '0'
    // and '@' before 'A'. The two escapes are digits in Unicode but not hexadecimal digits here.
    for (QChar c : QStringLiteral("gG/:@`\u0661\uFF10 "))
        EXPECT_FALSE(Tokenizer::IsHexDigit(c)) << int(c.unicode());

    EXPECT_EQ(Tokenizer::ParseHexInteger(u"7fffFFFFffffFFFF", testFile, 1, 1), int64Max);
    // Twenty digits are fine because leading zeros do not count towards the limit. The value
    // decides, not the length.
    EXPECT_EQ(Tokenizer::ParseHexInteger(u"0000000000000000000A", testFile, 1, 1), 10);
    try {
        // The value is 2^63, one too many. File, line and column are passed in by the caller and
        // must appear unchanged in the message.
        Tokenizer::ParseHexInteger(u"8000000000000000", QStringLiteral("f.mv"), 4, 9);
        // Reached only if nothing was thrown, which would otherwise let the test pass unnoticed.
        FAIL() << "expected a syntax error";
    } catch (const SyntaxErrorException &error) {
        EXPECT_EQ(
            error.Message(),
            QStringLiteral("f.mv:4:9: syntax error: hexadecimal integer literal is too large"));
    }
}

TEST(TokenTables, HoldTheVocabularyIgnoringCase) {
    EXPECT_EQ(booleanWordTable().size(), 2);
    EXPECT_EQ(keywordTable().size(), KeywordCount);
    EXPECT_EQ(systemFunctionTable().size(), SystemFunctionCount);
    // A lookup gives a pointer to the value, or null for an unknown word, so dereferencing is
    // right only where the word must exist.
    EXPECT_EQ(*keywordTable().find(u"eNd"), eKeyword::End);
    EXPECT_EQ(*systemFunctionTable().find(u"TRIM$"), eSystemFunction::Trim);
    // The table is keyed by the written name including its suffix, so the bare name finds nothing.
    EXPECT_EQ(systemFunctionTable().find(u"Trim"), nullptr);
    EXPECT_EQ(systemFunctionTable()[0].name, QStringLiteral("Cls"));
    EXPECT_EQ(systemFunctionTable()[SystemFunctionCount - 1].name, QStringLiteral("Trim$"));
}

// The map leads from the bare name to the suffix that must follow it, so "Left$" becomes the key
// Left with the value "$". Names written without a suffix, such as Cls, get no entry.
TEST(TokenTables, RequiredSuffixesComeFromTheSuffixedWrittenNames) {
    const NameMap<QString> suffixes = Tokenizer::BuildRequiredSystemFunctionSuffixes();
    // This number has to be adjusted whenever a suffixed function is added or removed.
    EXPECT_EQ(suffixes.size(), 25);
    EXPECT_EQ(suffixes[0].name, QStringLiteral("AppDir"));
    EXPECT_EQ(suffixes[0].value, QStringLiteral("$"));
    EXPECT_EQ(*suffixes.find(u"left"), QStringLiteral("$"));
    EXPECT_EQ(*suffixes.find(u"RndFloat"), QStringLiteral("#"));
    EXPECT_EQ(*suffixes.find(u"RndDouble"), QStringLiteral("!"));
    EXPECT_EQ(*suffixes.find(u"Rnd"), QStringLiteral("!"));
    EXPECT_EQ(*suffixes.find(u"JoyAxis"), QStringLiteral("#"));
    EXPECT_EQ(suffixes.find(u"Cls"), nullptr);

    EXPECT_EQ(requiredSystemFunctionSuffix(u"TRIM"), QStringLiteral("$"));
    // A name without an entry gives a null string, which is how a caller learns that no suffix is
    // required.
    EXPECT_TRUE(requiredSystemFunctionSuffix(u"Str").isNull());
}

// Values print in their stored form and not as typed: left$ becomes Left, &H10 becomes 16, and the
// string appears without quotation marks. Offsets still refer to the source: left$ fills 0 to 4,
// so after the space the string starts at 6.
TEST(Token, TextFormQuotesValuesByKind) {
    const std::vector<Token> tokens = Tokenizer::tokenizeAll(
        QStringLiteral("left$ \"a b\" .5 &H10 true Import x <>"), testFile, 1);
    EXPECT_EQ(tokensText(tokens),
              QStringLiteral("Token { Type = SystemFunction, Value = Left, Offset = 0 }\n"
                             "Token { Type = String, Value = a b, Offset = 6 }\n"
                             "Token { Type = Number, Value = 0.5, Offset = 12 }\n"
                             "Token { Type = Number, Value = 16, Offset = 15 }\n"
                             "Token { Type = Boolean, Value = True, Offset = 20 }\n"
                             "Token { Type = Keyword, Value = Import, Offset = 25 }\n"
                             "Token { Type = Identifier, Value = x, Offset = 32 }\n"
                             "Token { Type = Operator, Value = <>, Offset = 34 }"));
}

TEST(Token, EqualityComparesTypeValueAndOffset) {
    EXPECT_EQ(number(16, 0), number(16, 0));
    // Positive and negative zero are equal as doubles, so they must have the same hash.
    EXPECT_EQ(qHash(number(0.0, 2)), qHash(number(-0.0, 2)));
    EXPECT_EQ(qHash(keyword(eKeyword::Rem, 1)), qHash(keyword(eKeyword::Rem, 1)));
    // Same token type and same number, but one is stored as a double and the other as an integer.
    EXPECT_NE(number(16, 0), hex(16, 0));
    // Tokens keep and compare the exact spelling, although the word tables ignore case.
    EXPECT_NE(identifier(u"a", 0), identifier(u"A", 0));
    EXPECT_NE(identifier(u"a", 0), identifier(u"a", 1));
    // The same word at the same offset still differs when it was classified differently.
    EXPECT_NE(identifier(u"Rem", 0), keyword(eKeyword::Rem, 0));
}

} // namespace
