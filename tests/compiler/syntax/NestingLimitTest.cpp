#include "ParseHelpers.h"

#include <gtest/gtest.h>

using namespace Morvane;
using namespace Qt::StringLiterals;

namespace {

constexpr int deepest = Parser::MaxNestingDepth;

// A form repeated `count` times, the count that still parses, and where the next one fails.
struct NestingCase {
    const char *name;
    QString (*source)(int count);
    int deepestCount;
    int failingLine;
    int failingColumn;
};

QString repeated(QStringView text, int count) {
    return text.toString().repeated(count);
}

QString nestingError(int line, int column) {
    return u"/m.mv:"_s + QString::number(line) + u':' + QString::number(column) +
           u": syntax error: nesting is too deep"_s;
}

// Levels count as the syntax dump indents them. A statement of the program is two levels below
// it (its list, then the element); "x% = ..." has its value a level below the assignment.
const NestingCase cases[] = {
    // The count-th minus is level 2 + count, its operand one more.
    {"negations", [](int count) { return u"x% = "_s + QString(count, u'-') + u"1"_s; }, deepest - 3,
     1, deepest + 4},
    {"parentheses",
     [](int count) { return u"x% = "_s + QString(count, u'(') + u"1"_s + QString(count, u')'); },
     deepest - 3, 1, deepest + 4},
    // Each link pushes the chain so far a level down; the last "+" goes too deep.
    {"sum", [](int count) { return u"x% = 1"_s + repeated(u" + 1", count - 1); }, deepest - 2, 1,
     4 * (deepest - 1)},
    // An argument is two levels below its call: the list, then the element.
    {"calls",
     [](int count) {
         return u"x% = "_s + repeated(u"Abs(", count) + u"1"_s + QString(count, u')');
     },
     (deepest - 3) / 2, 1, 4 * ((deepest - 3) / 2 + 1) + 6},
    {"member accesses", [](int count) { return u"x% = p"_s + repeated(u".q", count); }, deepest - 3,
     1, 2 * deepest + 1},
    // A body statement is three levels below its block's statement: the body, its list, the
    // element. The statement inside the deepest Do is the first to go too deep.
    {"Do blocks",
     [](int count) {
         return u"done:\n"_s + repeated(u"Do\n", count) + u"Goto done\n"_s +
                repeated(u"Loop\n", count);
     },
     (deepest - 2) / 3, (deepest - 2) / 3 + 3, 1},
};

} // namespace

TEST(NestingLimit, TheDeepestLevelParsesAndTheNextFailsWhereItIsReached) {
    for (const NestingCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseError(c.source(c.deepestCount)).toStdString(), "");
        EXPECT_EQ(parseError(c.source(c.deepestCount + 1)).toStdString(),
                  nestingError(c.failingLine, c.failingColumn).toStdString());
    }
}

// Far past the limit the parse fails as fast, at the same place; nothing is walked first.
TEST(NestingLimit, InputFarTooDeepFailsAtTheFirstLevelTooDeep) {
    EXPECT_EQ(parseError(cases[0].source(100000)).toStdString(),
              nestingError(1, deepest + 4).toStdString());
    EXPECT_EQ(parseError(cases[2].source(30000)).toStdString(),
              nestingError(1, 4 * (deepest - 1)).toStdString());
    QString blocks = u"x% = 1\n"_s + repeated(u"If x% = 1 Then\n", 10000) + u"x% = 2\n"_s +
                     repeated(u"End If\n", 10000);
    EXPECT_TRUE(parseError(blocks).endsWith(u"syntax error: nesting is too deep"_s));
}
