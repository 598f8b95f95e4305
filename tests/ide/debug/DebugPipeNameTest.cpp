/*
 * Checks that a debug pipe name is eight lower-case hex digits derived from the identifier's
 * bytes, and that two fresh names differ.
 */
#include "debug/DebugPipeName.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <numeric>

using namespace Morvane;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(DebugPipeName, IsTheHashOfTheIdentifierBytes) {
    QByteArray counting(16, '\0');
    std::iota(counting.begin(), counting.end(), char(0));
    EXPECT_EQ(debugPipeName(QByteArray(16, '\0')), u"bdcb7f05"_s);
    EXPECT_EQ(debugPipeName(counting), u"9af0357d"_s);
    // The byte 0xff is -1 as a signed char and 255 as an unsigned one, so this input tells the two
    // readings apart.
    EXPECT_EQ(debugPipeName(QByteArray(16, '\xff')), u"b003bff5"_s) << "bytes count unsigned";
    EXPECT_EQ(debugPipeName({}), u"00001505"_s) << "zero-padded to eight digits";
}

TEST(DebugPipeName, FreshNamesAreEightLowerCaseHexDigits) {
    const QString first = newDebugPipeName();
    EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{8}$"_s).match(first).hasMatch())
        << first.toStdString();
    EXPECT_NE(newDebugPipeName(), first);
}

} // namespace
