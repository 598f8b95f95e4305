#include "semantics/SemanticNameTable.h"

#include <gtest/gtest.h>

using namespace Morvane;
using namespace Qt::StringLiterals;

namespace {

QString numberedName(int number) {
    return u"name"_s + QString::number(number);
}

} // namespace

// Past a few dozen names the table searches an index instead of its list: both must find
// every name in any letter case, refuse a second insertion and keep the insertion order.
TEST(SemanticNameTable, FindsNamesIgnoringCaseBelowAndAboveTheIndexedSize) {
    for (const int count : {3, 15, 16, 17, 200}) {
        SemanticNameTable<int> table;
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
TEST(SemanticNameTable, FoldsUnitsBeyondAsciiAsNamesCompare) {
    SemanticNameTable<int> table;
    ASSERT_TRUE(table.insert(u"sum"_s, 1));
    ASSERT_TRUE(table.insert(u"caf\u00e9"_s, 2));
    EXPECT_NE(table.find(u"\u017fUM"_s), nullptr); // long s folds to S
    EXPECT_NE(table.find(u"CAF\u00c9"_s), nullptr);
    EXPECT_EQ(table.find(u"CAFE"_s), nullptr);
    EXPECT_FALSE(table.insert(u"\u017fum"_s, 3));
}

// A suffix-variant entry keys the name without its last unit.
TEST(SemanticNameTable, AnEntryMayKeyAPrefixOfItsName) {
    SemanticNameTable<int> table;
    const QString name = u"Total%"_s;
    const SemanticNameKey base(QStringView(name).chopped(1));
    table.append(base.hash(), name, name.size() - 1, 7);
    ASSERT_NE(table.find(u"TOTAL"_s), nullptr);
    EXPECT_EQ(table.find(u"total%"_s), nullptr);
    EXPECT_EQ(table.begin()->name, name);
}
