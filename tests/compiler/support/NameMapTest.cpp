#include "support/NameMap.h"

#include <gtest/gtest.h>

using namespace Morvane;
using namespace Qt::StringLiterals;

namespace {

QString numberedName(int number) {
    return u"name"_s + QString::number(number);
}

QString nameAt(int i) {
    return QStringLiteral("name") + QString::number(i);
}

} // namespace

// Past a few dozen names the table searches an index instead of its list: both must find
// every name in any letter case, refuse a second insertion and keep the insertion order.
TEST(NameMap, FindsNamesIgnoringCaseBelowAndAboveTheIndexedSize) {
    for (const int count : {3, 15, 16, 17, 200}) {
        NameMap<int> table;
        for (int number = 0; number < count; ++number)
            ASSERT_TRUE(table.insert(numberedName(number), number));
        for (int number = 0; number < count; ++number) {
            const int *value = table.find(numberedName(number).toUpper());
            ASSERT_NE(value, nullptr) << count << ' ' << number;
            EXPECT_EQ(*value, number);
            EXPECT_FALSE(table.insert(u"NAME"_s + QString::number(number), -1));
        }
        EXPECT_FALSE(table.contains(numberedName(count)));
        EXPECT_FALSE(table.contains(u"name"_s));
        EXPECT_FALSE(table.contains(QString()));
        EXPECT_EQ(table.size(), count);
        int expected = 0;
        for (const auto &entry : table)
            EXPECT_EQ(entry.value, expected++);
    }
}

// Names compare by the simple upper-case mapping of each unit, also beyond ASCII, where two
// different units may fold to one letter.
TEST(NameMap, FoldsUnitsBeyondAsciiAsNamesCompare) {
    NameMap<int> table;
    ASSERT_TRUE(table.insert(u"sum"_s, 1));
    ASSERT_TRUE(table.insert(u"caf\u00e9"_s, 2));
    EXPECT_NE(table.find(u"\u017fUM"_s), nullptr); // long s folds to S
    EXPECT_NE(table.find(u"CAF\u00c9"_s), nullptr);
    EXPECT_EQ(table.find(u"CAFE"_s), nullptr);
    EXPECT_FALSE(table.insert(u"\u017fum"_s, 3));
}

// A suffix-variant entry keys the name without its last unit.
TEST(NameMap, AnEntryMayKeyAPrefixOfItsName) {
    NameMap<int> table;
    const QString name = u"Total%"_s;
    const NameKey base(QStringView(name).chopped(1));
    table.append(base.hash(), name, name.size() - 1, 7);
    ASSERT_NE(table.find(u"TOTAL"_s), nullptr);
    EXPECT_EQ(table.find(u"total%"_s), nullptr);
    EXPECT_EQ(table.begin()->name, name);
}

// Small tables search their list and large ones an index; both must answer alike, also for
// the entries made before the index existed.
TEST(NameMap, FindsAndReplacesEveryEntryBelowAndAboveTheIndexedSize) {
    for (const int count : {1, 31, 32, 33, 200}) {
        NameMap<int> table;
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(table.insert((nameAt(i)), i)) << count;
        for (int i = 0; i < count; ++i) {
            const int *value = table.find((nameAt(i).toUpper()));
            ASSERT_NE(value, nullptr) << count << ' ' << i;
            EXPECT_EQ(*value, i);
        }
        EXPECT_EQ(table.find((nameAt(count))), nullptr) << count;
        EXPECT_FALSE(table.insert((nameAt(0)), -1)) << count;
        EXPECT_EQ(*table.find((nameAt(0))), 0) << count;
        table.insertOrAssign((nameAt(count - 1)), -2);
        table.insertOrAssign((nameAt(count)), -3);
        EXPECT_EQ(*table.find((nameAt(count - 1))), -2) << count;
        EXPECT_EQ(*table.find((nameAt(count))), -3) << count;
    }
}

TEST(NameMap, KeepsInsertionOrderAndIgnoresCaseWhenLarge) {
    NameMap<int> map;
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(map.insert(nameAt(i), i));
    EXPECT_FALSE(map.insert(QStringLiteral("NAME7"), 0));
    map.insertOrAssign(QStringLiteral("Name50"), 500);
    ASSERT_EQ(map.size(), 100);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(map[std::size_t(i)].name, nameAt(i));
        EXPECT_TRUE(map.contains(nameAt(i).toUpper()));
    }
    EXPECT_EQ(*map.find(u"NAME50"), 500);
    EXPECT_EQ(*map.find(NameKey(u"name99")), 99);
    EXPECT_FALSE(map.contains(u"name100"));
}
