/*
 * Fills variable tables with dotted names and checks the text shown for a looked-up path,
 * including its members, and the normalization of such paths. Names are compared without regard to
 * case, and a trailing type suffix may be missing or extra on either side.
 */
#include "debug/PausedVariableTable.h"

#include <gtest/gtest.h>

using namespace Morvane;
using namespace Qt::Literals::StringLiterals;

namespace {

PausedVariableTable tableOf(std::initializer_list<std::pair<QString, QString>> entries) {
    NameMap<QString> map;
    for (const auto &[name, value] : entries)
        map.insertOrAssign(name, value);
    PausedVariableTable table;
    table.assign(std::move(map));
    return table;
}

QString displayOf(const PausedVariableTable &table, const QString &path) {
    QString display = u"unchanged"_s;
    return table.tryGetDisplay(path, display) ? display : u"<none: "_s + display + u">"_s;
}

TEST(PausedVariableTable, ShowsMembersAsAnIndentedTreeInNameOrder) {
    // Entries are given out of order to show the sorting. The name players starts with player but
    // has no dot after it, so it is not a member.
    const PausedVariableTable table = tableOf({{u"player"_s, u"Player"_s},
                                               {u"player.y"_s, u"4"_s},
                                               {u"player.x"_s, u"3"_s},
                                               {u"player.inv.count"_s, u"2"_s},
                                               {u"player.inv"_s, u"Inventory"_s},
                                               {u"players"_s, u"7"_s}});
    EXPECT_EQ(displayOf(table, u"player"_s), u"player = Player\r\n"
                                             "  inv = Inventory\r\n"
                                             "    count = 2\r\n"
                                             "  x = 3\r\n"
                                             "  y = 4"_s);
    EXPECT_EQ(displayOf(table, u"PLAYER.Inv"_s), u"Inv = Inventory\r\n  count = 2"_s);
    EXPECT_EQ(displayOf(table, u"player.x%"_s), u"x = 3"_s);
}

TEST(PausedVariableTable, MembersWithoutTheirParentAreNotShown) {
    // There is no a.b, so a.b.c has no line to hang under and is left out, while a.d still
    // appears.
    const PausedVariableTable table =
        tableOf({{u"a"_s, u"A"_s}, {u"a.b.c"_s, u"1"_s}, {u"a.d"_s, u"2"_s}});
    EXPECT_EQ(displayOf(table, u"a"_s), u"a = A\r\n  d = 2"_s);
}

TEST(PausedVariableTable, LookupsThatFindNothingGiveTheEmptyText) {
    const PausedVariableTable table = tableOf({{u"score"_s, u"1"_s}});
    // A known parent is not enough: score.x fails although score exists.
    for (const QString &path : {u""_s, u"  "_s, u"%"_s, u"other"_s, u"score.x"_s})
        EXPECT_EQ(displayOf(table, path), u"<none: >"_s) << path.toStdString();
    EXPECT_EQ(displayOf(PausedVariableTable(), u"score"_s), u"<none: >"_s);
}

TEST(PausedVariableTable, SuffixedKeysAreFoundByTheirPlainName) {
    // The suffix may be on the stored key or on the path asked for; both times the stored spelling
    // is shown.
    const PausedVariableTable table = tableOf({{u"name$"_s, u"\"Ada\""_s}, {u"A.B"_s, u"1"_s}});
    EXPECT_EQ(displayOf(table, u"name"_s), u"name$ = \"Ada\""_s);
    EXPECT_EQ(displayOf(table, u"a.b$"_s), u"B = 1"_s);
}

TEST(NormalizeDebugLookupPath, TrimsPiecesAndDropsSuffixes) {
    // A path is split at its dots, and each piece is trimmed and loses its trailing suffix
    // characters. Pieces left empty vanish, so "%.a" gives a. A suffix character inside a piece
    // stays, as in "a%b".
    const std::pair<QString, QString> cases[] = {
        {u""_s, u""_s},
        {u"   "_s, u""_s},
        {u"Score%"_s, u"Score"_s},
        {u" a . b$ "_s, u"a.b"_s},
        {u"a..b"_s, u"a.b"_s},
        {u"x!#$%"_s, u"x"_s},
        {u"%.a"_s, u"a"_s},
        {u"a%b"_s, u"a%b"_s},
        {u"..."_s, u""_s},
    };
    for (const auto &[path, normal] : cases)
        EXPECT_EQ(NormalizeDebugLookupPath(path), normal) << path.toStdString();
}

} // namespace
