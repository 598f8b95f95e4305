/*
 * Checks that equal texts share one stored copy that is independent of the string passed in, and
 * that null and empty stay distinct.
 */
#include "support/PermanentText.h"

#include <gtest/gtest.h>

using namespace Morvane;
using namespace Qt::StringLiterals;

TEST(PermanentText, StoresEachTextOnceAndOutlivesItsSource) {
    QString source = u"/games/demo/main.mv"_s;
    const QString first = permanentText(source);
    source[1] = u'G';
    source.clear();
    const QString second = permanentText(u"/games/demo/main.mv"_s);
    EXPECT_EQ(first, u"/games/demo/main.mv"_s);
    // Equal data pointers show shared storage, which comparing the texts could not.
    EXPECT_EQ(first.constData(), second.constData());
    EXPECT_NE(permanentText(u"/games/demo/other.mv"_s).constData(), first.constData());
}

TEST(PermanentText, KeepsEmptyAndNullTextsAsTheyAre) {
    EXPECT_TRUE(permanentText(QString()).isNull());
    const QString empty = permanentText(u""_s);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isNull());
}
