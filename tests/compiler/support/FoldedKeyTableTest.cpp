/*
 * Fills tables keyed by folded names and checks that lookup, refused insertion and replacement
 * behave the same at small and large sizes. The names come from nameAt, so a loop index gives both
 * the key and the expected value, and looking them up in upper case shows that folding happens in
 * the key.
 */
#include "support/FoldedKeyTable.h"
#include "support/NameComparison.h"
#include "support/NameMap.h"

#include <gtest/gtest.h>

using namespace Morvane;

namespace {

FoldedNameKey keyOf(const QString &name) {
    return FoldedNameKey(foldName(name));
}

QString nameAt(int i) {
    return QStringLiteral("name") + QString::number(i);
}

} // namespace

// Small tables search their list and large ones an index; both must answer alike, also for
// the entries made before the index existed.
TEST(FoldedKeyTable, FindsEveryEntryBelowAndAboveTheIndexedSize) {
    for (const int count : {1, 31, 32, 33, 200}) {
        FoldedKeyTable<int> table;
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(table.insert(keyOf(nameAt(i)), i)) << count;
        for (int i = 0; i < count; ++i) {
            const int *value = table.find(keyOf(nameAt(i).toUpper()));
            ASSERT_NE(value, nullptr) << count << ' ' << i;
            EXPECT_EQ(*value, i);
        }
        EXPECT_EQ(table.find(keyOf(nameAt(count))), nullptr) << count;
        // A refused insert must leave the stored value alone. This is checked before the
        // replacements below, because with count 1 the name replaced there is this same entry.
        EXPECT_FALSE(table.insert(keyOf(nameAt(0)), -1)) << count;
        EXPECT_EQ(*table.find(keyOf(nameAt(0))), 0) << count;
        table.insertOrAssign(keyOf(nameAt(count - 1)), -2);
        // This name is new, so the table grows by one: count 32 ends with 33 entries.
        table.insertOrAssign(keyOf(nameAt(count)), -3);
        EXPECT_EQ(*table.find(keyOf(nameAt(count - 1))), -2) << count;
        EXPECT_EQ(*table.find(keyOf(nameAt(count))), -3) << count;
    }
}

TEST(FoldedKeyTable, NameMapKeepsInsertionOrderAndIgnoresCaseWhenLarge) {
    NameMap<int> map;
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(map.insert(nameAt(i), i));
    EXPECT_FALSE(map.insert(QStringLiteral("NAME7"), 0));
    map.insertOrAssign(QStringLiteral("Name50"), 500);
    ASSERT_EQ(map.size(), 100);
    for (int i = 0; i < 100; ++i) {
        // Entry 50 still reads "name50", although it was assigned through "Name50".
        EXPECT_EQ(map.entries()[std::size_t(i)].first, nameAt(i));
        EXPECT_TRUE(map.contains(nameAt(i).toUpper()));
    }
    EXPECT_EQ(*map.find(u"NAME50"), 500);
    EXPECT_EQ(*map.findFolded(foldName(u"name99")), 99);
    EXPECT_FALSE(map.contains(u"name100"));
}
