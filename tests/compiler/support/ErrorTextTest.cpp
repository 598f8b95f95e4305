/*
 * Checks the texts that users get to see: the composed message of a syntax error, the printed
 * names of keywords and system functions, and the digits of numbers. The values are built
 * directly, so nothing is parsed here and the tests share no state.
 */
#include "support/EnumNames.h"
#include "support/NumberText.h"
#include "syntax/SyntaxErrorException.h"
#include "syntax/eKeyword.h"
#include "syntax/eSystemFunction.h"

#include <gtest/gtest.h>

using namespace Morvane;

TEST(SyntaxErrorException, ComposesPositionPrefix) {
    const SyntaxErrorException error(QStringLiteral("C:\\games\\demo.mv"), 3, 7,
                                     QStringLiteral("syntax error: expected expression"));
    EXPECT_EQ(error.Message(),
              QStringLiteral("C:\\games\\demo.mv:3:7: syntax error: expected expression"));
    EXPECT_EQ(error.FileName(), QStringLiteral("C:\\games\\demo.mv"));
    EXPECT_EQ(error.LineNumber(), 3);
    EXPECT_EQ(error.ColumnNumber(), 7);

    // Position 0:0 is printed as given, neither left out nor raised to 1.
    const SyntaxErrorException atZero(QStringLiteral("<editor>"), 0, 0,
                                      QStringLiteral("syntax error: x"));
    EXPECT_EQ(atZero.Message(), QStringLiteral("<editor>:0:0: syntax error: x"));
}

TEST(EnumNames, OutOfRangeValuesPrintTheirDigits) {
    EXPECT_EQ(toString(eKeyword::Import), QStringLiteral("Import"));
    EXPECT_EQ(toString(eKeyword::While), QStringLiteral("While"));
    // A value without an enumerator falls back to its decimal digits, sign included, so -1 gives
    // "-1".
    EXPECT_EQ(toString(static_cast<eKeyword>(34)), QStringLiteral("34"));
    EXPECT_EQ(toString(static_cast<eKeyword>(-1)), QStringLiteral("-1"));
    EXPECT_EQ(toString(eSystemFunction::Cls), QStringLiteral("Cls"));
    EXPECT_EQ(toString(eSystemFunction::Trim), QStringLiteral("Trim"));
    // toString gives the bare name, while writtenName adds the suffix used in source code: Trim
    // against Trim$.
    EXPECT_EQ(writtenName(eSystemFunction::Trim), QStringLiteral("Trim$"));
    EXPECT_EQ(writtenName(eSystemFunction::RndFloat), QStringLiteral("RndFloat#"));
    EXPECT_EQ(static_cast<int>(eSystemFunction::Trim), 210);
}

TEST(NumberText, ShortestRoundTripForm) {
    // A whole number prints without a decimal point.
    EXPECT_EQ(shortestNumberText(3.0), QStringLiteral("3"));
    EXPECT_EQ(shortestNumberText(0.5), QStringLiteral("0.5"));
    EXPECT_EQ(shortestNumberText(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(shortestNumberText(255.0), QStringLiteral("255"));
}
