/*
 * Runs short sources through the parser and checks either the whole error message or the tree that
 * comes out. Failing sources go as tables through expectErrors, which compares the text with its
 * file, line and column, so an error that moves by one column fails its case. Accepted sources go
 * through parseSource, and statementAs picks a top-level statement by index and gives it its
 * concrete type. Nested expressions are reached with syntaxCast or compared as dumped lines
 * without positions. The last tests cover node equality and how long a tree lives.
 */
#include "ParseHelpers.h"
#include "SyntaxPrinting.h"
#include "syntax/SyntaxTree.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Morvane;
using namespace Qt::StringLiterals;

namespace {

struct ErrorCase {
    const char16_t *source;
    const char16_t *message;
};

// parseError gives an empty string for a source that parses, so a case that is wrongly accepted
// fails here too. Parsing stops at the first error, hence one message for a source with several
// mistakes.
void expectErrors(const std::vector<ErrorCase> &cases) {
    for (const ErrorCase &c : cases) {
        const QString source = QString::fromUtf16(c.source);
        EXPECT_EQ(parseError(source), QString::fromUtf16(c.message)) << source.toStdString();
    }
}

// Gives the top-level statement at the index as a T. The reference points into the program's tree,
// so the program must stay alive while it is used. Statements are counted, not lines: blank lines
// and the lines inside a block take no index.
template <typename T>
const T &statementAs(const ProgramSyntax &program, std::size_t index) {
    const auto &statement = program.Statements->at(index);
    // This is EXPECT and not ASSERT because a fatal assertion returns without a value, which a
    // function with a result cannot do. The caller must therefore name the type that really stands
    // at the index.
    EXPECT_EQ(statement->kind(), T::Kind) << statement->toString().toStdString();
    return static_cast<const T &>(*statement);
}

} // namespace

// When two blocks are open at the end, the inner one is reported: the If at 3:5, not the While
// around it. A token that is missing at the end of a line is placed one column past it, so "Sub
// Main" fails at column 9. A clause after Else or Case Else is refused at the clause itself, and a
// Do loop with a condition at both ends is refused at its Loop.
TEST(Parser, BrokenLinesFailWithTheirWholeMessage) {
    expectErrors({
        {u"If x Then y = 1", u"/m.mv:1:11: syntax error: unexpected token 'y'"},
        {u"Select Case x", u"/m.mv:1:8: syntax error: expected expression, found 'Case'"},
        {u"Do While a\nLoop Until b",
         u"/m.mv:2:1: syntax error: condition already specified for 'Do' loop"},
        {u"For i = 1 To 3\nNext j", u"/m.mv:2:6: syntax error: expected 'i'"},
        {u"Sub Main\nEnd Sub", u"/m.mv:1:9: syntax error: expected '('"},
        {u"Foo(1, 2,)", u"/m.mv:1:10: syntax error: expected expression, found ')'"},
        {u"x = 1\nWhile a\n    If b Then\n        y = 2\n    z = 3",
         u"/m.mv:3:5: syntax error: expected 'End If'"},
        {u"If a Then\nElse\nElseIf b Then\nEnd If",
         u"/m.mv:3:1: syntax error: unexpected 'ElseIf'"},
        {u"Select x\nCase Else\nCase 1\nEnd Select", u"/m.mv:3:1: syntax error: unexpected 'Case'"},
        {u"Rem x", u"/m.mv:1:1: syntax error: expected expression, found 'Rem'"},
        {u"Sub Main()\nstart:\nIf a Then\nSTART:\nEnd If\nEnd Sub",
         u"/m.mv:4:1: syntax error: duplicate label 'START' in the same function, sub, or "
         u"top-level scope"},
        {u"Goto inner\nWhile a\ninner:\nWend",
         u"/m.mv:1:1: syntax error: label 'inner' is not accessible from the current scope"},
    });
}

// A closer is named in full only where End is followed by a word that closes some block. "End"
// alone and "End While" fall through to the expression rule instead, since a While loop ends with
// Wend. Inside an open Sub, "End Function" is reported as the stray line it is, at 2:1, and not as
// a missing 'End Sub' at 1:1.
TEST(Parser, StrayClosersAndMiddleLinesFail) {
    expectErrors({
        {u"Wend", u"/m.mv:1:1: syntax error: unexpected 'Wend'"},
        {u"Loop", u"/m.mv:1:1: syntax error: unexpected 'Loop'"},
        {u"  Next", u"/m.mv:1:3: syntax error: unexpected 'Next'"},
        {u"Until x", u"/m.mv:1:1: syntax error: unexpected 'Until'"},
        {u"ElseIf x Then", u"/m.mv:1:1: syntax error: unexpected 'ElseIf'"},
        {u"Else", u"/m.mv:1:1: syntax error: unexpected 'Else'"},
        {u"Case 1", u"/m.mv:1:1: syntax error: unexpected 'Case'"},
        {u"Field a", u"/m.mv:1:1: syntax error: unexpected 'Field'"},
        {u"End If", u"/m.mv:1:1: syntax error: unexpected 'End If'"},
        {u"End Select", u"/m.mv:1:1: syntax error: unexpected 'End Select'"},
        {u"End Function", u"/m.mv:1:1: syntax error: unexpected 'End Function'"},
        {u"End Sub", u"/m.mv:1:1: syntax error: unexpected 'End Sub'"},
        {u"End Type", u"/m.mv:1:1: syntax error: unexpected 'End Type'"},
        {u"End Enum", u"/m.mv:1:1: syntax error: unexpected 'End Enum'"},
        {u"End", u"/m.mv:1:1: syntax error: expected expression, found 'End'"},
        {u"End While", u"/m.mv:1:1: syntax error: expected expression, found 'End'"},
        {u"Sub Main()\nEnd Function", u"/m.mv:2:1: syntax error: unexpected 'End Function'"},
        {u"If a Then\nEnd If x", u"/m.mv:2:8: syntax error: unexpected token 'x'"},
    });
}

// The input ends too early in these cases, and the error goes back to where the block began, with
// its indentation counted: Select in the first case stands at 2:3. Middle lines do not move it, so
// an If left open after its Else is still reported at the If. A closed inner block does not count
// either, which leaves the Sub at 1:1 to blame.
TEST(Parser, MissingClosersPointAtTheOpeningLine) {
    expectErrors({
        {u"x = 1\n  Select x\n  Case 1", u"/m.mv:2:3: syntax error: expected 'End Select'"},
        {u"Select x", u"/m.mv:1:1: syntax error: expected 'End Select'"},
        {u"Do\nx = 1", u"/m.mv:1:1: syntax error: expected 'Loop'"},
        {u"For i = 1 To 2", u"/m.mv:1:1: syntax error: expected 'Next'"},
        {u"Repeat", u"/m.mv:1:1: syntax error: expected 'Until'"},
        {u"While a\nx = 1", u"/m.mv:1:1: syntax error: expected 'Wend'"},
        {u"Function F()", u"/m.mv:1:1: syntax error: expected 'End Function'"},
        {u"Sub S()\n  If a Then\n  End If", u"/m.mv:1:1: syntax error: expected 'End Sub'"},
        {u"Type T\nField a", u"/m.mv:1:1: syntax error: expected 'End Type'"},
        {u"Enum E\nA", u"/m.mv:1:1: syntax error: expected 'End Enum'"},
        {u"If a Then\nElseIf b Then\nElse", u"/m.mv:1:1: syntax error: expected 'End If'"},
    });
}

// A missing part is placed one column past the end of the line: "If" fails at 3 and "Case 1 To" at
// 10. In "Sub S(a(,)" the only closing parenthesis ends the array part of a, so the parameter list
// still lacks its own at column 11. Lines with an '=' outside brackets are judged as assignments,
// which is why "Foo x = 1" and "a(1) = 2" miss an '=' rather than being refused as calls.
TEST(Parser, LineFormsRejectWhatTheyDoNotAllow) {
    expectErrors({
        {u"If Then", u"/m.mv:1:4: syntax error: expected expression, found 'Then'"},
        {u"If", u"/m.mv:1:3: syntax error: expected condition"},
        {u"If a\nEnd If", u"/m.mv:1:5: syntax error: expected 'Then'"},
        {u"While", u"/m.mv:1:6: syntax error: expected condition"},
        {u"Select", u"/m.mv:1:7: syntax error: expected expression"},
        {u"Select x\ny = 1\nEnd Select",
         u"/m.mv:2:1: syntax error: expected 'Case' or 'End Select'"},
        {u"Select x\nCase\nEnd Select", u"/m.mv:2:5: syntax error: expected expression"},
        {u"Select x\nCase 1 To\nEnd Select", u"/m.mv:2:10: syntax error: expected expression"},
        {u"Repeat\nUntil", u"/m.mv:2:6: syntax error: expected expression"},
        {u"Type T\nDim a\nEnd Type", u"/m.mv:2:1: syntax error: expected 'Field' or 'End Type'"},
        {u"Enum E\n1\nEnd Enum",
         u"/m.mv:2:1: syntax error: expected enum member name or 'End Enum'"},
        {u"Enum E\nA = 1 2\nEnd Enum", u"/m.mv:2:7: syntax error: unexpected token '2'"},
        {u"For 1 = 1 To 2\nNext", u"/m.mv:1:5: syntax error: expected identifier"},
        {u"For i = 1 2\nNext", u"/m.mv:1:11: syntax error: expected 'To'"},
        {u"Function F() As\nEnd Function", u"/m.mv:1:16: syntax error: expected identifier"},
        {u"Sub S(a(,)\nEnd Sub", u"/m.mv:1:11: syntax error: expected ')'"},
        {u"Dim a(1", u"/m.mv:1:8: syntax error: expected ')'"},
        {u"Const c", u"/m.mv:1:8: syntax error: expected '='"},
        {u"Goto", u"/m.mv:1:5: syntax error: expected identifier"},
        {u"Return 1 2", u"/m.mv:1:10: syntax error: unexpected token '2'"},
        {u"start: x", u"/m.mv:1:8: syntax error: unexpected token 'x'"},
        {u"x = 1 +", u"/m.mv:1:8: syntax error: expected expression"},
        {u"x = (1", u"/m.mv:1:7: syntax error: expected ')'"},
        {u"x = a[1", u"/m.mv:1:8: syntax error: expected ']'"},
        {u"x = New", u"/m.mv:1:8: syntax error: expected identifier"},
        {u"x = a.", u"/m.mv:1:7: syntax error: expected identifier"},
        {u"Foo x = 1", u"/m.mv:1:5: syntax error: expected '='"},
        {u"a(1) = 2", u"/m.mv:1:2: syntax error: expected '='"},
        {u"Foo(1) + 2", u"/m.mv:1:8: syntax error: expected routine or system function call"},
        {u"  (Foo)", u"/m.mv:1:4: syntax error: expected routine or system function call"},
        {u"Foo (1), 2", u"/m.mv:1:8: syntax error: unexpected token ','"},
        {u"Cls 1 2", u"/m.mv:1:7: syntax error: unexpected token '2'"},
        {u"Foo 1 2", u"/m.mv:1:7: syntax error: unexpected token '2'"},
    });
}

TEST(Parser, LoaderErrorsComeFirstAndLabelErrorsLast) {
    expectErrors({
        {u"Wend\nx = \"open", u"/m.mv:2:5: syntax error: unterminated string literal"},
        {u"Goto nowhere\nWend", u"/m.mv:2:1: syntax error: unexpected 'Wend'"},
    });
}

TEST(Parser, PrecedenceAndAssociativity) {
    struct Case {
        QString source;
        QStringList shape;
    };
    // Builds the two dump lines of an identifier. With the indent of two spaces, label Target and
    // name x they are "  Target: IdentifierExpressionSyntax" and "    Name: "x"", the second one
    // level deeper.
    const auto identifierLines = [](const QString &indent, const QString &label,
                                    const QString &name) {
        return QStringList{indent + label + u": IdentifierExpressionSyntax"_s,
                           indent + u"  Name: \""_s + name + u'"'};
    };
    // Does the same for a literal. The value is passed as text and printed without quotes, so this
    // fits numbers, which print as 2 and not 2.0.
    const auto literalLines = [](const QString &indent, const QString &label,
                                 const QString &value) {
        return QStringList{indent + label + u": LiteralExpressionSyntax"_s,
                           indent + u"  Value: "_s + value};
    };
    // The node handed to the dumper has no field name, so its own type name stands in the label's
    // place.
    const QString top = u"AssignmentStatementSyntax: AssignmentStatementSyntax"_s;
    const QStringList x = identifierLines(u"  "_s, u"Target"_s, u"x"_s);
    // Unary operators bind tighter than the binary ones here: -2 ^ 2 is (-2) ^ 2, so 4 and not -4,
    // and Not a = b is (Not a) = b. Equal operators group to the left, Power included: 2 ^ 3 ^ 2
    // is (2 ^ 3) ^ 2, so 64 and not 512. And binds tighter than Or. The long case reads ((a *
    // (-b)) + (c Mod 2)) <= d. An '=' inside parentheses or brackets is a comparison, and the one
    // outside them assigns.
    const Case cases[] = {
        {u"x = -2 ^ 2"_s,
         QStringList{top} + x +
             QStringList{u"  Value: BinaryExpressionSyntax"_s, u"    Left: UnaryExpressionSyntax"_s,
                         u"      Operator: Negate"_s} +
             literalLines(u"      "_s, u"Operand"_s, u"2"_s) +
             QStringList{u"    Operator: Power"_s} + literalLines(u"    "_s, u"Right"_s, u"2"_s)},
        {u"x = Not a = b"_s,
         QStringList{top} + x +
             QStringList{u"  Value: BinaryExpressionSyntax"_s, u"    Left: UnaryExpressionSyntax"_s,
                         u"      Operator: Not"_s} +
             identifierLines(u"      "_s, u"Operand"_s, u"a"_s) +
             QStringList{u"    Operator: Equal"_s} +
             identifierLines(u"    "_s, u"Right"_s, u"b"_s)},
        {u"x = 2 ^ 3 ^ 2"_s, QStringList{top} + x +
                                 QStringList{u"  Value: BinaryExpressionSyntax"_s,
                                             u"    Left: BinaryExpressionSyntax"_s} +
                                 literalLines(u"      "_s, u"Left"_s, u"2"_s) +
                                 QStringList{u"      Operator: Power"_s} +
                                 literalLines(u"      "_s, u"Right"_s, u"3"_s) +
                                 QStringList{u"    Operator: Power"_s} +
                                 literalLines(u"    "_s, u"Right"_s, u"2"_s)},
        {u"x = a Or b And c"_s,
         QStringList{top} + x + QStringList{u"  Value: BinaryExpressionSyntax"_s} +
             identifierLines(u"    "_s, u"Left"_s, u"a"_s) +
             QStringList{u"    Operator: Or"_s, u"    Right: BinaryExpressionSyntax"_s} +
             identifierLines(u"      "_s, u"Left"_s, u"b"_s) +
             QStringList{u"      Operator: And"_s} +
             identifierLines(u"      "_s, u"Right"_s, u"c"_s)},
        {u"x = a - b - c"_s, QStringList{top} + x +
                                 QStringList{u"  Value: BinaryExpressionSyntax"_s,
                                             u"    Left: BinaryExpressionSyntax"_s} +
                                 identifierLines(u"      "_s, u"Left"_s, u"a"_s) +
                                 QStringList{u"      Operator: Subtract"_s} +
                                 identifierLines(u"      "_s, u"Right"_s, u"b"_s) +
                                 QStringList{u"    Operator: Subtract"_s} +
                                 identifierLines(u"    "_s, u"Right"_s, u"c"_s)},
        {u"Foo(a = b)"_s,
         QStringList{u"ExpressionStatementSyntax: ExpressionStatementSyntax"_s,
                     u"  Expression: InvocationExpressionSyntax"_s} +
             identifierLines(u"    "_s, u"Target"_s, u"Foo"_s) +
             QStringList{u"    Arguments: [1]"_s, u"      [0]: BinaryExpressionSyntax"_s} +
             identifierLines(u"        "_s, u"Left"_s, u"a"_s) +
             QStringList{u"        Operator: Equal"_s} +
             identifierLines(u"        "_s, u"Right"_s, u"b"_s)},
        {u"a[b = c] = 1"_s,
         QStringList{top, u"  Target: IndexExpressionSyntax"_s} +
             identifierLines(u"    "_s, u"Target"_s, u"a"_s) +
             QStringList{u"    Indices: [1]"_s, u"      [0]: BinaryExpressionSyntax"_s} +
             identifierLines(u"        "_s, u"Left"_s, u"b"_s) +
             QStringList{u"        Operator: Equal"_s} +
             identifierLines(u"        "_s, u"Right"_s, u"c"_s) +
             literalLines(u"  "_s, u"Value"_s, u"1"_s)},
        {u"x = a * -b + c Mod 2 <= d"_s,
         QStringList{top} + x +
             QStringList{u"  Value: BinaryExpressionSyntax"_s,
                         u"    Left: BinaryExpressionSyntax"_s,
                         u"      Left: BinaryExpressionSyntax"_s} +
             identifierLines(u"        "_s, u"Left"_s, u"a"_s) +
             QStringList{u"        Operator: Multiply"_s, u"        Right: UnaryExpressionSyntax"_s,
                         u"          Operator: Negate"_s} +
             identifierLines(u"          "_s, u"Operand"_s, u"b"_s) +
             QStringList{u"      Operator: Add"_s, u"      Right: BinaryExpressionSyntax"_s} +
             identifierLines(u"        "_s, u"Left"_s, u"c"_s) +
             QStringList{u"        Operator: Mod"_s} +
             literalLines(u"        "_s, u"Right"_s, u"2"_s) +
             QStringList{u"    Operator: LessOrEqual"_s} +
             identifierLines(u"    "_s, u"Right"_s, u"d"_s)},
    };
    for (const Case &c : cases) {
        const auto program = parseSource(c.source);
        // Positions are left out, so a case states structure alone and its spacing can change
        // without touching the expected lines.
        const QStringList shape = shapeLines(*program->Statements->front());
        EXPECT_EQ(shape, c.shape) << c.source.toStdString() << "\n"
                                  << shape.join(u'\n').toStdString();
    }
}

TEST(Parser, PostfixChainsTakeTheirTargetsPosition) {
    // The tree hangs the other way round from the text: the last postfix is the outermost node.
    // The first value is therefore the call (3), its target the index [1], then .len, and
    // innermost Left$(s, 2). The ASSERT after each cast stops the test before a failed cast is
    // dereferenced.
    const auto program = parseSource(u"x = Left$(s, 2).len[1](3)\ny = a\\b.c"_s);
    const auto &first = statementAs<AssignmentStatementSyntax>(*program, 0);
    const auto call = syntaxCast<InvocationExpressionSyntax>(first.Value);
    ASSERT_TRUE(call);
    // The call opens its parenthesis much further right, yet it takes the column where the whole
    // chain starts, the L of Left$.
    EXPECT_EQ(call->ColumnNumber, 5);
    const auto index = syntaxCast<IndexExpressionSyntax>(call->Target);
    ASSERT_TRUE(index);
    const auto member = syntaxCast<MemberAccessExpressionSyntax>(index->Target);
    ASSERT_TRUE(member);
    EXPECT_EQ(member->MemberName, u"len"_s);
    const auto systemCall = syntaxCast<SystemFunctionCallExpressionSyntax>(member->Target);
    ASSERT_TRUE(systemCall);
    // The $ written in the source belongs to the function's written name; the enumerator does
    // without it.
    EXPECT_EQ(systemCall->Function, eSystemFunction::Left);
    EXPECT_EQ(systemCall->Arguments->size(), 2u);

    // The doubled backslash is one backslash in the source, a\b.c, and it accesses a member just
    // as the dot does. The outer node is c and its target is b.
    const auto &second = statementAs<AssignmentStatementSyntax>(*program, 1);
    const auto outer = syntaxCast<MemberAccessExpressionSyntax>(second.Value);
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->MemberName, u"c"_s);
    EXPECT_EQ(outer->ColumnNumber, 5);
    EXPECT_EQ(syntaxCast<MemberAccessExpressionSyntax>(outer->Target)->MemberName, u"b"_s);

    const auto parenthesized = parseSource(u"x = ( 1 )"_s);
    const auto &assignment = statementAs<AssignmentStatementSyntax>(*parenthesized, 0);
    EXPECT_EQ(assignment.Value->kind(), eSyntaxKind::ParenthesizedExpressionSyntax);
    // A parenthesized expression takes the position of what it encloses: the parenthesis is at
    // column 5, the 1 at column 7. This is also why "  (Foo)" above fails at column 4 and not 3.
    EXPECT_EQ(assignment.Value->ColumnNumber, 7);
}

TEST(Parser, CallStatementsInCommandAndParenthesisedForm) {
    // A call may be written as a command, with bare arguments after the name, or with parentheses.
    // Both give the same kinds of node, so later code need not tell them apart.
    const auto program = parseSource(u"  Foo 1, 2,\nCls\nDrawText \"a\", 1\nFoo()\nRnd!(3)"_s);
    const auto &command = statementAs<ExpressionStatementSyntax>(*program, 0);
    // The statement takes column 1 although the line is indented by two spaces; the call inside it
    // keeps the column of Foo, 3. Assignments differ here, as the next test shows.
    EXPECT_EQ(command.ColumnNumber, 1);
    const auto invocation = syntaxCast<InvocationExpressionSyntax>(command.Expression);
    ASSERT_TRUE(invocation);
    EXPECT_EQ(invocation->ColumnNumber, 3);
    // The comma at the end of the command form adds no argument. In parentheses the same comma is
    // an error, as "Foo(1, 2,)" shows above.
    EXPECT_EQ(invocation->Arguments->size(), 2u);
    EXPECT_EQ(*invocation->Target, IdentifierExpressionSyntax({testFileName(), 1, 3}, u"Foo"_s));

    const auto cls = syntaxCast<SystemFunctionCallExpressionSyntax>(
        statementAs<ExpressionStatementSyntax>(*program, 1).Expression);
    ASSERT_TRUE(cls);
    EXPECT_EQ(cls->Function, eSystemFunction::Cls);
    // A call without arguments has an empty list, not a null one, so the list can be read without
    // a check.
    EXPECT_TRUE(cls->Arguments->empty());

    const auto drawText = syntaxCast<SystemFunctionCallExpressionSyntax>(
        statementAs<ExpressionStatementSyntax>(*program, 2).Expression);
    ASSERT_TRUE(drawText);
    EXPECT_EQ(drawText->Arguments->size(), 2u);

    const auto empty = syntaxCast<InvocationExpressionSyntax>(
        statementAs<ExpressionStatementSyntax>(*program, 3).Expression);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->Arguments->empty());

    const auto rnd = syntaxCast<SystemFunctionCallExpressionSyntax>(
        statementAs<ExpressionStatementSyntax>(*program, 4).Expression);
    ASSERT_TRUE(rnd);
    EXPECT_EQ(rnd->Function, eSystemFunction::Rnd);
}

TEST(Parser, StatementsTakeThePositionOfTheirFirstToken) {
    const auto program = parseSource(u"x = 1\n\n    y.z = 2\n  For i = 1 To 3 Step 2\n"
                                     u"  Next I\n   Return"_s);
    EXPECT_EQ(statementAs<AssignmentStatementSyntax>(*program, 0).position(),
              (SyntaxPosition{testFileName(), 1, 1}));
    const auto &indented = statementAs<AssignmentStatementSyntax>(*program, 1);
    EXPECT_EQ(indented.position(), (SyntaxPosition{testFileName(), 3, 5}));
    EXPECT_EQ(indented.Target->kind(), eSyntaxKind::MemberAccessExpressionSyntax);

    const auto &loop = statementAs<ForStatementSyntax>(*program, 2);
    EXPECT_EQ(loop.position(), (SyntaxPosition{testFileName(), 4, 3}));
    EXPECT_EQ(*loop.Variable, IdentifierExpressionSyntax({testFileName(), 4, 7}, u"i"_s));
    ASSERT_TRUE(loop.StepValue);
    // With the indent counted, Step covers columns 18 to 21, so its value 2 stands at 23.
    EXPECT_EQ(loop.StepValue->ColumnNumber, 23);

    const auto &bareReturn = statementAs<ReturnStatementSyntax>(*program, 3);
    EXPECT_EQ(bareReturn.ColumnNumber, 4);
    // A Return without a value leaves the expression null instead of supplying a default.
    EXPECT_FALSE(bareReturn.Expression);
}

TEST(Parser, DeclarationsKeepTheirParts) {
    const auto program =
        parseSource(u"Dim a(), b(2, 3) As Integer, c\n"
                    u"Const n% = 3, s As String = \"x\"\n"
                    u"Function F#(p, q(), r(,,) As Float) As Double\nEnd Function\n"
                    u"Type T\n\n  Field a, b(4)\n  Field c As String\nEnd Type\n"
                    u"Enum E\n  A\n  B = 5\nEnd Enum"_s);

    const auto &dim = statementAs<DimStatementSyntax>(*program, 0);
    ASSERT_EQ(dim.Variables->size(), 3u);
    const auto &a = *dim.Variables->at(0);
    // The flag marks empty parentheses, an array whose size is not given. It separates a() from
    // the plain c, as both have an empty dimension list; b(2, 3) is known by its two dimensions
    // and leaves the flag unset.
    EXPECT_TRUE(a.IsExplicitArray);
    EXPECT_TRUE(a.Dimensions->empty());
    const auto &b = *dim.Variables->at(1);
    EXPECT_FALSE(b.IsExplicitArray);
    EXPECT_EQ(b.Dimensions->size(), 2u);
    ASSERT_TRUE(b.TypeClause);
    // The clause stands at the type name, column 21, and not at the As in column 18.
    EXPECT_EQ(*b.TypeClause, TypeClauseSyntax({testFileName(), 1, 21}, u"Integer"_s));
    const auto &c = *dim.Variables->at(2);
    EXPECT_FALSE(c.IsExplicitArray);
    EXPECT_TRUE(c.Dimensions->empty());
    EXPECT_FALSE(c.TypeClause);
    // Both lists are empty, so they can differ only as objects: the two variables do not share one
    // list.
    EXPECT_NE(a.Dimensions, c.Dimensions);

    const auto &constants = statementAs<ConstStatementSyntax>(*program, 1);
    ASSERT_EQ(constants.Constants->size(), 2u);
    // The suffix stays part of the name, here and in F# below.
    EXPECT_EQ(constants.Constants->at(0)->Name, u"n%"_s);
    EXPECT_EQ(constants.Constants->at(1)->TypeClause->Name, u"String"_s);

    const auto &function = statementAs<FunctionDeclarationStatementSyntax>(*program, 2);
    EXPECT_EQ(function.Name, u"F#"_s);
    ASSERT_EQ(function.Parameters->size(), 3u);
    // The rank is 0 without parentheses and otherwise one more than the number of commas: q() has
    // 1 and r(,,) has 3.
    EXPECT_EQ(function.Parameters->at(0)->ArrayRank, 0);
    EXPECT_EQ(function.Parameters->at(1)->ArrayRank, 1);
    EXPECT_EQ(function.Parameters->at(2)->ArrayRank, 3);
    EXPECT_EQ(function.Parameters->at(2)->TypeClause->Name, u"Float"_s);
    EXPECT_EQ(function.ReturnType->Name, u"Double"_s);

    const auto &type = statementAs<TypeDeclarationStatementSyntax>(*program, 3);
    ASSERT_EQ(type.Fields->size(), 3u);
    EXPECT_EQ(type.Fields->at(1)->Dimensions->size(), 1u);
    EXPECT_EQ(type.Fields->at(2)->position(), (SyntaxPosition{testFileName(), 8, 9}));

    const auto &enumeration = statementAs<EnumDeclarationStatementSyntax>(*program, 4);
    ASSERT_EQ(enumeration.Members->size(), 2u);
    // A member without a value keeps a null one; the parser does not number the members.
    EXPECT_FALSE(enumeration.Members->at(0)->Value);
    EXPECT_EQ(enumeration.Members->at(1)->position(), (SyntaxPosition{testFileName(), 12, 3}));
    ASSERT_TRUE(enumeration.Members->at(1)->Value);
}

TEST(Parser, BlocksCollectTheirParts) {
    const auto program = parseSource(
        u"If a Then\n  x = 1\nElseIf b Then\nElseIf c Then\n  y = 2\nElse\n  z = 3\nEnd If\n"
        u"Select v\n  Case 1, 2 To 3\n    w = 1\n  Case 4\n  Case Else\n    w = 2\nEnd Select\n"
        u"Do Until done\nLoop\nDo\nLoop While more\nDo\nLoop\nRepeat\nUntil x"_s);

    const auto &ifStatement = statementAs<IfStatementSyntax>(*program, 0);
    EXPECT_EQ(ifStatement.ThenBlock->Statements->size(), 1u);
    // The ElseIf clauses lie side by side in one list instead of nesting in one another, and the
    // first one has no body lines, which is allowed.
    ASSERT_EQ(ifStatement.ElseIfClauses->size(), 2u);
    EXPECT_EQ(ifStatement.ElseIfClauses->at(1)->position(), (SyntaxPosition{testFileName(), 4, 1}));
    EXPECT_EQ(ifStatement.ElseIfClauses->at(1)->Body->Statements->size(), 1u);
    ASSERT_TRUE(ifStatement.ElseBlock);
    EXPECT_EQ(ifStatement.ElseBlock->Statements->size(), 1u);

    const auto &select = statementAs<SelectStatementSyntax>(*program, 1);
    // Case Else is not among the cases but is held apart as DefaultCase, so the two entries are
    // "Case 1, 2 To 3" and "Case 4".
    ASSERT_EQ(select.Cases->size(), 2u);
    const auto &items = *select.Cases->at(0)->Items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->kind(), eSyntaxKind::CaseValueSyntax);
    EXPECT_EQ(items[1]->kind(), eSyntaxKind::CaseRangeSyntax);
    // A range stands at its lower bound, the 2 at column 11.
    EXPECT_EQ(items[1]->position(), (SyntaxPosition{testFileName(), 10, 11}));
    EXPECT_EQ(select.Cases->at(0)->position(), (SyntaxPosition{testFileName(), 10, 3}));
    // Case 4 is followed directly by Case Else, so it has a body with no statements rather than no
    // body.
    EXPECT_TRUE(select.Cases->at(1)->Body->Statements->empty());
    ASSERT_TRUE(select.DefaultCase);
    EXPECT_EQ(select.DefaultCase->Statements->size(), 1u);

    struct Loop {
        eDoLoopConditionPlacement placement;
        eDoLoopConditionKind kind;
    };
    // The order matches the three Do loops of the source, which are statements 2 to 4 after the If
    // and the Select; the Repeat follows as statement 5.
    const Loop loops[] = {
        {eDoLoopConditionPlacement::Top, eDoLoopConditionKind::Until},
        {eDoLoopConditionPlacement::Bottom, eDoLoopConditionKind::While},
        {eDoLoopConditionPlacement::None, eDoLoopConditionKind::None},
    };
    for (std::size_t i = 0; i < std::size(loops); ++i) {
        const auto &loop = statementAs<DoLoopStatementSyntax>(*program, 2 + i);
        EXPECT_EQ(loop.ConditionPlacement, loops[i].placement) << i;
        EXPECT_EQ(loop.ConditionKind, loops[i].kind) << i;
        // The condition is null exactly when the kind is None, so either one tells whether the
        // loop has a condition.
        EXPECT_EQ(bool(loop.Condition), loops[i].kind != eDoLoopConditionKind::None) << i;
    }
    EXPECT_EQ(statementAs<RepeatStatementSyntax>(*program, 5).UntilCondition->kind(),
              eSyntaxKind::IdentifierExpressionSyntax);
}

TEST(Parser, LiteralsKeepTheirKindOfValue) {
    const auto program = parseSource(u"x = &H10\ny = 16\nz = False\nw = \"s\""_s);
    // Both levels are cast, but statementAs checks only the assignment. Use this just for
    // statements whose value is a literal. The value is returned as a copy.
    const auto valueOf = [&](std::size_t index) {
        return static_cast<const LiteralExpressionSyntax &>(
                   *statementAs<AssignmentStatementSyntax>(*program, index).Value)
            .Value;
    };
    // Both numbers are 16, but the hexadecimal form is held as an integer and the decimal one as a
    // double, even without a decimal point.
    EXPECT_EQ(valueOf(0), LiteralValue(qint64(16)));
    EXPECT_EQ(valueOf(1), LiteralValue(16.0));
    EXPECT_EQ(valueOf(2), LiteralValue(false));
    EXPECT_EQ(valueOf(3), LiteralValue(u"s"_s));
}

TEST(Parser, TwoParsesOfOneTextGiveUnequalRoots) {
    const QString source = u"x = 1"_s;
    const auto first = parseSource(source);
    const auto second = parseSource(source);
    // A root equals itself but not the root of a second parse, while the statements below it
    // compare by content. To compare two parses, compare their statements and not the programs.
    EXPECT_EQ(*first, *first);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(*first->Statements->front(), *second->Statements->front());
}

// A part kept by a pointer that shares the program's tree stays whole after the program is
// released.
TEST(Parser, PartsOfATreeOutliveTheProgram) {
    auto program = parseSource(QStringLiteral("x = 1 + 2\nIf x > 1 Then\n    DebugPrint \"a\"\n"
                                              "End If\n"));
    // The tree's own pointers do not keep it alive. This constructor makes a pointer to the last
    // statement that shares ownership with program, so holding one part holds the whole tree.
    const std::shared_ptr<const StatementSyntax> last(program, program->Statements->back());
    // The dump is taken while the program is still held, to have something to compare with after
    // the release.
    const QStringList expected = dumpLines(*last);
    program.reset();
    EXPECT_EQ(dumpLines(*last), expected);
}

// A tree is made on a worker thread and read and released on another.
TEST(Parser, ATreeMadeOnOneThreadIsReleasedOnAnother) {
    // Declared outside the worker, so the tree outlives the thread that made it.
    std::shared_ptr<const ProgramSyntax> program;
    QStringList expected;
    std::thread worker([&] {
        program =
            parseSource(QStringLiteral("Dim a%(3)\nFor i = 0 To 2\n    a[i] = i * 2\nNext\n"));
        expected = dumpLines(*program);
    });
    // The join must come before the reads below: it ends the worker's writes to program and
    // expected, which are not guarded otherwise.
    worker.join();
    EXPECT_EQ(dumpLines(*program), expected);
    // Drops the last owner here, on this thread and after the worker has ended, which is the
    // release under test.
    program.reset();
}
