/*
 * Pins the text form in which a parsed syntax tree is dumped: a line for each field, two more
 * spaces for each level, and lists shown as a count followed by indexed entries. Each test parses
 * a short program and compares the lines from dumpLines, which include file, line and column, or
 * from shapeLines, whose expected lines leave these out. Numbers follow the default locale, which
 * the fixture resets before each test.
 */
#include "ParseHelpers.h"
#include "SyntaxPrinting.h"
#include "syntax/SyntaxTree.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace Morvane;
using namespace Qt::StringLiterals;

namespace {

class SyntaxDumperTest : public ::testing::Test {
protected:
    // The default locale is shared by the whole process, so without this reset the German one set
    // in the last test could reach other tests of this fixture.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }

    // The reference points into the program, which must outlive it and hold at least one
    // statement, since front() on an empty list is undefined.
    static const StatementSyntax &firstStatement(const ProgramSyntax &program) {
        return *program.Statements->front();
    }
};

} // namespace

// The root has no field name, so its type stands on both sides of the colon. In "x = 1" the target
// starts at column 1 and the value at column 5.
TEST_F(SyntaxDumperTest, AssignmentDumpsEveryFieldLineByLine) {
    const auto program = parseSource(u"x = 1"_s);
    const QStringList expected{
        u"ProgramSyntax: ProgramSyntax"_s,
        u"  Statements: [1]"_s,
        u"    [0]: AssignmentStatementSyntax"_s,
        u"      FileName: \"/m.mv\""_s,
        u"      LineNumber: 1"_s,
        u"      ColumnNumber: 1"_s,
        u"      Target: IdentifierExpressionSyntax"_s,
        u"        FileName: \"/m.mv\""_s,
        u"        LineNumber: 1"_s,
        u"        ColumnNumber: 1"_s,
        u"        Name: \"x\""_s,
        u"      Value: LiteralExpressionSyntax"_s,
        u"        FileName: \"/m.mv\""_s,
        u"        LineNumber: 1"_s,
        u"        ColumnNumber: 5"_s,
        u"        Value: 1"_s,
    };
    EXPECT_EQ(dumpLines(*program), expected);
}

// A list without entries still prints its count, and the program node has no position fields.
TEST_F(SyntaxDumperTest, EmptyProgramDumpsTwoLines) {
    const auto program = parseSource(u"' nothing but a comment"_s);
    EXPECT_EQ(dumpLines(*program),
              (QStringList{u"ProgramSyntax: ProgramSyntax"_s, u"  Statements: [0]"_s}));
}

// The loop's statements appear twice, once as Statements and once inside Body. For the inner If,
// the missing Else is null, while the absent ElseIf clauses are a list of zero and the empty Then
// part is still a block.
TEST_F(SyntaxDumperTest, AbsentFieldsAreNullAndWhileShowsItsBody) {
    const auto program = parseSource(u"While a\n  If b Then\n  End If\nWend"_s);
    const QStringList expected{
        u"WhileStatementSyntax: WhileStatementSyntax"_s,
        u"  Condition: IdentifierExpressionSyntax"_s,
        u"    Name: \"a\""_s,
        u"  Statements: [1]"_s,
        u"    [0]: IfStatementSyntax"_s,
        u"      Condition: IdentifierExpressionSyntax"_s,
        u"        Name: \"b\""_s,
        u"      ThenBlock: BlockSyntax"_s,
        u"        Statements: [0]"_s,
        u"      ElseIfClauses: [0]"_s,
        u"      ElseBlock: null"_s,
        u"  Body: BlockSyntax"_s,
        u"    Statements: [1]"_s,
        u"      [0]: IfStatementSyntax"_s,
        u"        Condition: IdentifierExpressionSyntax"_s,
        u"          Name: \"b\""_s,
        u"        ThenBlock: BlockSyntax"_s,
        u"          Statements: [0]"_s,
        u"        ElseIfClauses: [0]"_s,
        u"        ElseBlock: null"_s,
    };
    EXPECT_EQ(shapeLines(firstStatement(*program)), expected);
}

TEST_F(SyntaxDumperTest, LiteralValuesInTheirOwnForm) {
    struct Case {
        QString source;
        QString valueLine;
    };
    // Fifteen digits are written out but 1000000000000000, with sixteen, becomes 1E+15. On the
    // small side 0.0001 stays plain and 0.00001 turns into 1E-05, with a two-digit exponent.
    // Doubled quotes in the source are printed as single ones, without escaping.
    const Case cases[] = {
        {u"x = True"_s, u"Value: True"_s},
        {u"x = \"Hi\""_s, u"Value: \"Hi\""_s},
        {u"x = \"say \"\"hi\"\"\""_s, u"Value: \"say \"hi\"\""_s},
        {u"x = &HFF"_s, u"Value: 255"_s},
        {u"x = 1.5"_s, u"Value: 1.5"_s},
        {u"x = .25"_s, u"Value: 0.25"_s},
        {u"x = 10000000"_s, u"Value: 10000000"_s},
        {u"x = 123456789012345"_s, u"Value: 123456789012345"_s},
        {u"x = 1000000000000000"_s, u"Value: 1E+15"_s},
        {u"x = 0.0001"_s, u"Value: 0.0001"_s},
        {u"x = 0.00001"_s, u"Value: 1E-05"_s},
        {u"x = 0.000012345"_s, u"Value: 1.2345E-05"_s},
    };
    for (const Case &c : cases) {
        const auto program = parseSource(c.source);
        // The cast is unchecked, so each source in the table has to be an assignment.
        const auto &assignment =
            static_cast<const AssignmentStatementSyntax &>(firstStatement(*program));
        // The literal's value is its last field, indented by one level below the node's own line.
        EXPECT_EQ(shapeLines(*assignment.Value).back(), u"  "_s + c.valueLine)
            << c.source.toStdString();
    }
}

TEST_F(SyntaxDumperTest, EnumeratorsBySystemFunctionAndOperatorName) {
    const auto program = parseSource(u"DrawText -x, y\nDo\nLoop Until x"_s);
    // The checks look for whole lines, so the indentation, and with it the depth of the field, has
    // to match too.
    const QStringList call = shapeLines(firstStatement(*program));
    EXPECT_TRUE(call.contains(u"    Function: DrawText"_s)) << call.join(u'\n').toStdString();
    EXPECT_TRUE(call.contains(u"        Operator: Negate"_s)) << call.join(u'\n').toStdString();

    // The Do loop is the second and last statement of the program.
    const QStringList loop = shapeLines(*program->Statements->back());
    EXPECT_TRUE(loop.contains(u"  ConditionPlacement: Bottom"_s));
    EXPECT_TRUE(loop.contains(u"  ConditionKind: Until"_s));
}

TEST_F(SyntaxDumperTest, NumbersUseTheCurrentLocalesSeparator) {
    // Set before parsing, so the test also shows that source text keeps its decimal point under a
    // locale that uses a comma. The dump changes the separator but adds no grouping: 1234.5
    // becomes 1234,5.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto program = parseSource(u"x = 1234.5"_s);
    const auto &assignment =
        static_cast<const AssignmentStatementSyntax &>(firstStatement(*program));
    EXPECT_EQ(shapeLines(*assignment.Value).back(), u"  Value: 1234,5"_s);
}
