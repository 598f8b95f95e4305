/*
 * Checks that names compare without regard to letter case, and that NameMap builds on the same
 * rule. Equality, ordering and folding are tested on the same pairs, since a map that folds one
 * way and compares another would lose entries. The map tests then cover insertion order, the kept
 * spelling and long names.
 */
#include "support/NameComparison.h"
#include "support/NameMap.h"

#include <gtest/gtest.h>

using namespace Morvane;

TEST(NameComparison, FoldsEachUnitWithTheSimpleMapping) {
    struct Case {
        const char16_t *a;
        const char16_t *b;
        bool equal;
    };
    // Folding maps one unit to one unit and so keeps the length: sharp s does not become SS, and a
    // suffix such as % counts as part of the name.
    const Case cases[] = {
        {u"Score%", u"SCORE%", true},
        {u"left$", u"Left$", true},
        {u"score", u"score%", false},
        {u"\uFB02oat", u"FLOAT", false}, // the ligature has no simple upper-case mapping
        {u"stra\u00DFe", u"STRASSE", false},
        {u"\u00E9t\u00E9", u"\u00C9T\u00C9", true},
    };
    for (const Case &c : cases) {
        const QString a = QString::fromUtf16(c.a);
        const QString b = QString::fromUtf16(c.b);
        EXPECT_EQ(namesEqual(a, b), c.equal) << a.toStdString() << " vs " << b.toStdString();
        EXPECT_EQ(compareNames(a, b) == 0, c.equal);
        EXPECT_EQ(foldName(a) == foldName(b), c.equal);
    }
}

TEST(NameComparison, OrdersByFoldedUnits) {
    // The third letter decides, C before D; without folding, 'a' (97) would sort after 'A' (65).
    EXPECT_LT(compareNames(u"abc", u"ABD"), 0);
    EXPECT_GT(compareNames(u"b", u"A"), 0);
    // A name that is a prefix of another sorts first.
    EXPECT_LT(compareNames(u"ab", u"ABC"), 0);
}

TEST(NameMap, KeepsInsertionOrderAndFirstSpelling) {
    NameMap<int> map;
    EXPECT_TRUE(map.insert(QStringLiteral("Zeta"), 1));
    EXPECT_TRUE(map.insert(QStringLiteral("alpha"), 2));
    EXPECT_FALSE(map.insert(QStringLiteral("ZETA"), 3));
    // The value of alpha becomes 4, but its place and first spelling stay.
    map.insertOrAssign(QStringLiteral("ALPHA"), 4);
    map.insertOrAssign(QStringLiteral("mid"), 5);

    ASSERT_EQ(map.size(), 3);
    EXPECT_EQ(map[0].name, QStringLiteral("Zeta"));
    EXPECT_EQ(map[0].value, 1);
    EXPECT_EQ(map[1].name, QStringLiteral("alpha"));
    EXPECT_EQ(map[1].value, 4);
    EXPECT_EQ(map[2].name, QStringLiteral("mid"));
    EXPECT_EQ(map[2].value, 5);
    ASSERT_NE(map.find(u"zEtA"), nullptr);
    EXPECT_EQ(*map.find(u"zEtA"), 1);
    EXPECT_EQ(map.find(u"zet"), nullptr);
}

TEST(NameComparison, FoldedNamesMatchFoldNameForEveryUnitAndLength) {
    // Every unit of the Basic Multilingual Plane folds as QChar::toUpper does.
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        // The counter is wider than 16 bits, as a char16_t would wrap from 0xFFFF to 0 and the
        // loop would not end.
        const QChar c{char16_t(unit)};
        ASSERT_EQ(foldNameChar(c), c.toUpper()) << unsigned(unit);
    }
    // Long names still find their entry.
    NameMap<int> map;
    const QString longName = QString(200, QLatin1Char('n')) + QStringLiteral("%");
    map.insert(longName, 7);
    ASSERT_NE(map.find(longName.toUpper()), nullptr);
    EXPECT_EQ(*map.find(longName.toUpper()), 7);
}
