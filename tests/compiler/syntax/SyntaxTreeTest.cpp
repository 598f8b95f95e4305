/*
 * Pins down how syntax nodes compare, hash and print. The helpers allocate nodes and lists in one
 * arena that lives for the whole run, so the plain pointers they return stay valid in every test.
 * The tests build small trees by hand, mostly at one shared position, so that a comparison turns
 * on the single field that was varied.
 */
#include "syntax/SyntaxTree.h"
#include "SyntaxPrinting.h"
#include "syntax/SyntaxArena.h"

#include <gtest/gtest.h>

using namespace Morvane;
using namespace Qt::StringLiterals;

namespace {

const SyntaxPosition At{u"/games/demo.mv"_s, 3, 5};

// The nodes the tests make, kept for the whole run.
SyntaxArena handMadeNodes;

// Every call makes a new node, even for a name used before, so equality between two results shows
// comparison by value and not by address.
const IdentifierExpressionSyntax *identifier(const QString &name, const SyntaxPosition &at = At) {
    return handMadeNodes.make<IdentifierExpressionSyntax>(at, name);
}

// Two calls give two distinct lists, even when both are empty. Parents that are meant to compare
// equal must therefore share one list.
template <typename T>
SyntaxList<T> listOf(std::initializer_list<const T *> elements = {}) {
    return handMadeNodes.makeList<T>(elements);
}

const BlockSyntax *emptyBlock() {
    return handMadeNodes.make<BlockSyntax>(listOf<StatementSyntax>());
}

} // namespace

TEST(SyntaxTree, NodesCompareByKindAndFields) {
    EXPECT_EQ(*identifier(u"x"_s), *identifier(u"x"_s));
    EXPECT_EQ(identifier(u"x"_s)->hashValue(), identifier(u"x"_s)->hashValue());
    EXPECT_NE(*identifier(u"x"_s), *identifier(u"X"_s));
    EXPECT_NE(*identifier(u"x"_s), *identifier(u"x"_s, {u"/games/demo.mv"_s, 3, 6}));

    // Both nodes hold the same position and the same text. The casts make the comparison run on
    // the base type, where only the kind tells them apart.
    const LabelStatementSyntax label(At, u"start"_s);
    const GotoStatementSyntax jump(At, u"start"_s);
    EXPECT_NE(static_cast<const SyntaxNode &>(label), static_cast<const SyntaxNode &>(jump));

    // The numbers are equal, but one is held as an integer and the other as a double, and that
    // alone makes the literals differ.
    const LiteralExpressionSyntax hex(At, qint64(16));
    const LiteralExpressionSyntax decimal(At, 16.0);
    EXPECT_NE(hex, decimal);
    EXPECT_EQ(decimal, LiteralExpressionSyntax(At, 16.0));
}

TEST(SyntaxTree, NestedNodesCompareByValueAndListsByIdentity) {
    const auto arguments = listOf<ExpressionSyntax>({identifier(u"a"_s)});
    const InvocationExpressionSyntax call(At, identifier(u"Foo"_s), arguments);
    EXPECT_EQ(call, InvocationExpressionSyntax(At, identifier(u"Foo"_s), arguments));
    EXPECT_NE(call, InvocationExpressionSyntax(At, identifier(u"Foo"_s),
                                               listOf<ExpressionSyntax>({identifier(u"a"_s)})));

    const auto statements = listOf<StatementSyntax>();
    const ProgramSyntax program(statements);
    EXPECT_EQ(program, program);
    EXPECT_EQ(program, ProgramSyntax(statements));
    EXPECT_NE(program, ProgramSyntax(listOf<StatementSyntax>()));
}

TEST(SyntaxTree, AbsentOptionalDiffersFromEmptyBlock) {
    // Condition, block and clauses are shared by all the statements here, so only the else part
    // can decide the result.
    const auto condition = identifier(u"x"_s);
    const auto thenBlock = emptyBlock();
    const auto clauses = listOf<ElseIfClauseSyntax>();
    const IfStatementSyntax withoutElse(At, condition, thenBlock, clauses, nullptr);
    const auto elseStatements = listOf<StatementSyntax>();
    const IfStatementSyntax withEmptyElse(At, condition, thenBlock, clauses,
                                          handMadeNodes.make<BlockSyntax>(elseStatements));
    EXPECT_NE(withoutElse, withEmptyElse);
    EXPECT_EQ(withEmptyElse, IfStatementSyntax(At, condition, thenBlock, clauses,
                                               handMadeNodes.make<BlockSyntax>(elseStatements)));
}

TEST(SyntaxTree, WhileBodyIsANewBlockOverTheSameList) {
    // Both bodies refer to the loop's own list, which is why two separate blocks still compare
    // equal.
    const WhileStatementSyntax loop(At, identifier(u"x"_s), listOf<StatementSyntax>());
    const BlockSyntax first = loop.Body();
    const BlockSyntax second = loop.Body();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.Statements, loop.Statements);
}

TEST(SyntaxTree, TextFormListsFieldsByName) {
    EXPECT_EQ(identifier(u"x"_s)->toString(),
              u"IdentifierExpressionSyntax { FileName = /games/demo.mv, LineNumber = 3, "
              u"ColumnNumber = 5, Name = x }"_s);

    // A null child prints as nothing, which leaves two spaces between the equals sign and the
    // closing brace.
    const ReturnStatementSyntax bareReturn(At, nullptr);
    EXPECT_EQ(bareReturn.toString(), u"ReturnStatementSyntax { FileName = /games/demo.mv, "
                                     u"LineNumber = 3, ColumnNumber = 5, Expression =  }"_s);

    const UnaryExpressionSyntax negation(At, eUnaryOperator::Negate,
                                         handMadeNodes.make<LiteralExpressionSyntax>(At, true));
    EXPECT_EQ(negation.toString(),
              u"UnaryExpressionSyntax { FileName = /games/demo.mv, LineNumber = 3, ColumnNumber = "
              u"5, Operator = Negate, Operand = LiteralExpressionSyntax { FileName = "
              u"/games/demo.mv, LineNumber = 3, ColumnNumber = 5, Value = True } }"_s);

    const VariableDeclaratorSyntax declarator(At, u"grid"_s, nullptr, listOf<ExpressionSyntax>(),
                                              true);
    EXPECT_EQ(declarator.toString(),
              u"VariableDeclaratorSyntax { FileName = /games/demo.mv, LineNumber = 3, "
              u"ColumnNumber = 5, Name = grid, TypeClause = , Dimensions = List(0), "
              u"IsExplicitArray = True }"_s);

    // The text form includes Body although it is derived from Statements. Lists show only their
    // element count.
    const WhileStatementSyntax loop(At, identifier(u"x"_s), listOf<StatementSyntax>());
    EXPECT_TRUE(loop.toString().endsWith(
        u"Statements = List(0), Body = BlockSyntax { Statements = List(0) } }"_s));
}
