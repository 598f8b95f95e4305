/*
 * Feeds small programs to parseError and checks which labels and Gotos are refused, where, and in
 * what order. A Goto may reach a label in its own block or in one around it, before or after the
 * jump, but not one inside another block, in a sibling branch or across a routine's border. The
 * three tests read the message field of LabelCase differently: as a position and name, as the full
 * text, and as the start of the text.
 */
#include "ParseHelpers.h"

#include <gtest/gtest.h>

using namespace Morvane;
using namespace Qt::StringLiterals;

namespace {

struct LabelCase {
    const char16_t *source;
    const char16_t *message; // empty when the program is accepted
};

QString notAccessible(int line, int column, const QString &name) {
    return u"/m.mv:"_s + QString::number(line) + u':' + QString::number(column) +
           u": syntax error: label '"_s + name + u"' is not accessible from the current scope"_s;
}

} // namespace

TEST(LabelValidator, GotoReachesItsOwnAndEnclosingBlocksOnly) {
    // The error stands at the Goto, not at the label, and repeats the name as the Goto spells it:
    // Inside, although the label is written inside.
    const LabelCase cases[] = {
        {u"top:\nFor i = 1 To 2\n  Goto top\nNext", u""},
        {u"Goto later\nlater:", u""},
        {u"While a\n  If b Then\n    Goto out\n  End If\n  out:\nWend", u""},
        {u"Sub S()\n  Goto here\n  here:\nEnd Sub", u""},
        {u"Goto Inside\nWhile a\ninside:\nWend", u"1:1 Inside"},
        {u"If a Then\n  Goto other\nElse\n  other:\nEnd If", u"2:3 other"},
        {u"Goto nowhere", u"1:1 nowhere"},
        {u"Goto routine\nSub S()\nroutine:\nEnd Sub", u"1:1 routine"},
        {u"top:\nSub S()\n  Goto top\nEnd Sub", u"3:3 top"},
        {u"Select x\nCase 1\n  one:\nCase 2\n  Goto one\nEnd Select", u"5:3 one"},
        {u"Do\n  Goto inner\n  Repeat\n    inner:\n  Until a\nLoop", u"2:3 inner"},
    };
    for (const LabelCase &c : cases) {
        const QString source = QString::fromUtf16(c.source);
        const QString where = QString::fromUtf16(c.message);
        QString expected;
        if (!where.isEmpty()) {
            // "5:3 one" splits into "5:3" and "one", then into 5 and 3, and becomes "/m.mv:5:3:
            // syntax error: label 'one' is not accessible from the current scope".
            const QStringList parts = where.split(u' ');
            const QStringList position = parts[0].split(u':');
            expected = notAccessible(position[0].toInt(), position[1].toInt(), parts[1]);
        }
        EXPECT_EQ(parseError(source), expected) << source.toStdString();
    }
}

TEST(LabelValidator, LabelNamesAreUniquePerRoutineAndTopLevel) {
    // Blocks do not separate label names, though routines do. The later label is the one reported,
    // in its own spelling, so again: followed by AGAIN: inside an If fails at 3:3.
    const LabelCase cases[] = {
        {u"Sub A()\n  x:\nEnd Sub\nSub B()\n  x:\nEnd Sub\nx:", u""},
        {u"again:\nIf a Then\n  AGAIN:\nEnd If",
         u"/m.mv:3:3: syntax error: duplicate label 'AGAIN' in the same function, sub, or "
         u"top-level scope"},
        {u"Function F()\n  While a\n    x:\n  Wend\n  For i = 1 To 2\n    X:\n  Next\nEnd Function",
         u"/m.mv:6:5: syntax error: duplicate label 'X' in the same function, sub, or top-level "
         u"scope"},
    };
    for (const LabelCase &c : cases) {
        const QString source = QString::fromUtf16(c.source);
        EXPECT_EQ(parseError(source), QString::fromUtf16(c.message)) << source.toStdString();
    }
}

TEST(LabelValidator, ViolationsAreRaisedInWalkOrder) {
    // A routine is validated when the walk reaches it, before later top-level labels;
    // the root's Gotos only after its whole walk.
    const LabelCase cases[] = {
        {u"Goto missing\nSub S()\n  Goto gone\nEnd Sub\na:\na:", u"/m.mv:3:3"},
        {u"Goto missing\na:\na:", u"/m.mv:3:1"},
        {u"Goto first\nGoto second", u"/m.mv:1:1"},
    };
    for (const LabelCase &c : cases) {
        const QString source = QString::fromUtf16(c.source);
        // The added colon ends the column number, so "/m.mv:3:1" cannot match an error at column
        // 10.
        EXPECT_TRUE(parseError(source).startsWith(QString::fromUtf16(c.message) + u':'))
            << source.toStdString() << " -> " << parseError(source).toStdString();
    }
}
