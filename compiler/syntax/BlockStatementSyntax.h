/*
 * Defines the syntax tree nodes for statements that contain other statements: conditionals, loops
 * and case selection. Each node is filled once by its constructor and has const members, so
 * changing the tree means building a new node. Children are reached through plain pointers and
 * lists that these classes do not delete, so the child nodes must outlive every use of their
 * parent. Besides its data, a node offers ownFields and OwnFieldNames, parallel lists of values
 * and names that give generic code access to the fields. Only the While node adds a member that is
 * computed instead of stored.
 */
#pragma once

#include "CaseItemSyntax.h"
#include "StatementSyntax.h"
#include "eDoLoopConditionKind.h"
#include "eDoLoopConditionPlacement.h"

namespace Morvane {

// ElseIf Condition Then and its body; positioned at the ElseIf line's first token.
class ElseIfClauseSyntax final : public SyntaxRecord<ElseIfClauseSyntax, PositionedSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::ElseIfClauseSyntax;

    // The position is moved into the base, so code added to this constructor must read the base's
    // members and not the parameter.
    ElseIfClauseSyntax(SyntaxPosition position, const ExpressionSyntax *condition,
                       const BlockSyntax *body)
        : SyntaxRecord(std::move(position))
        , Condition(condition)
        , Body(body) {}

    const ExpressionSyntax *const Condition;
    const BlockSyntax *const Body;

    // std::tie yields references to the members, not copies, so the tuple is usable only while
    // this node lives. Its order must match OwnFieldNames, because only the index links a value to
    // its name.
    auto ownFields() const { return std::tie(Condition, Body); }
    static constexpr std::array OwnFieldNames{"Condition", "Body"};
};

// ElseBlock is null without an Else line, which differs from an empty Else part.
class IfStatementSyntax final : public SyntaxRecord<IfStatementSyntax, StatementSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::IfStatementSyntax;

    IfStatementSyntax(SyntaxPosition position, const ExpressionSyntax *condition,
                      const BlockSyntax *thenBlock, SyntaxList<ElseIfClauseSyntax> elseIfClauses,
                      const BlockSyntax *elseBlock)
        : SyntaxRecord(std::move(position))
        , Condition(condition)
        , ThenBlock(thenBlock)
        , ElseIfClauses(elseIfClauses)
        , ElseBlock(elseBlock) {}

    const ExpressionSyntax *const Condition;
    const BlockSyntax *const ThenBlock;
    // ElseIf parts form a flat list instead of nested If nodes: If a, ElseIf b, ElseIf c, Else
    // gives one statement with Condition a, two clauses and a non-null ElseBlock.
    const SyntaxList<ElseIfClauseSyntax> ElseIfClauses;
    const BlockSyntax *const ElseBlock;

    auto ownFields() const { return std::tie(Condition, ThenBlock, ElseIfClauses, ElseBlock); }
    static constexpr std::array OwnFieldNames{"Condition", "ThenBlock", "ElseIfClauses",
                                              "ElseBlock"};
};

// While ... Wend keeps its statement list; Body is computed from it on every read.
class WhileStatementSyntax final : public SyntaxRecord<WhileStatementSyntax, StatementSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::WhileStatementSyntax;

    WhileStatementSyntax(SyntaxPosition position, const ExpressionSyntax *condition,
                         SyntaxList<StatementSyntax> statements)
        : SyntaxRecord(std::move(position))
        , Condition(condition)
        , Statements(statements) {}

    const ExpressionSyntax *const Condition;
    const SyntaxList<StatementSyntax> Statements;

    // Builds a new block on each call, so two calls give different objects; do not compare them by
    // address or point into a temporary.
    BlockSyntax Body() const { return BlockSyntax(Statements); }

    // Names the stored Statements and not Body, because std::tie needs lvalues and Body() returns
    // a temporary.
    auto ownFields() const { return std::tie(Condition, Statements); }
    static constexpr std::array OwnFieldNames{"Condition", "Statements"};

    // Reports Body beside the stored fields, so generic code finds the same member name here that
    // the For, Repeat and Do nodes have as a real field.
    void visitComputedMembers(const SyntaxMemberVisitor &visitor) const {
        // Kept in a local because the visitor gets a value made from its address. The block is
        // gone when this method returns, so a visitor must not keep a pointer to it.
        const BlockSyntax body = Body();
        visitor("Body", syntaxMemberValue(&body));
    }
};

// For Variable = StartValue To EndValue [Step StepValue] ... Next.
class ForStatementSyntax final : public SyntaxRecord<ForStatementSyntax, StatementSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::ForStatementSyntax;

    ForStatementSyntax(SyntaxPosition position, const IdentifierExpressionSyntax *variable,
                       const ExpressionSyntax *startValue, const ExpressionSyntax *endValue,
                       const ExpressionSyntax *stepValue, const BlockSyntax *body)
        : SyntaxRecord(std::move(position))
        , Variable(variable)
        , StartValue(startValue)
        , EndValue(endValue)
        , StepValue(stepValue)
        , Body(body) {}

    // An identifier node and not just text, so the loop variable has its own position, apart from
    // that of the statement.
    const IdentifierExpressionSyntax *const Variable;
    const ExpressionSyntax *const StartValue;
    const ExpressionSyntax *const EndValue;
    const ExpressionSyntax *const StepValue;
    const BlockSyntax *const Body;

    auto ownFields() const { return std::tie(Variable, StartValue, EndValue, StepValue, Body); }
    static constexpr std::array OwnFieldNames{"Variable", "StartValue", "EndValue", "StepValue",
                                              "Body"};
};

// The Repeat loop, with its ending condition stored after the body. While and For list their body
// last instead, so code must go by field name and not by index across loops.
class RepeatStatementSyntax final : public SyntaxRecord<RepeatStatementSyntax, StatementSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::RepeatStatementSyntax;

    RepeatStatementSyntax(SyntaxPosition position, const BlockSyntax *body,
                          const ExpressionSyntax *untilCondition)
        : SyntaxRecord(std::move(position))
        , Body(body)
        , UntilCondition(untilCondition) {}

    const BlockSyntax *const Body;
    const ExpressionSyntax *const UntilCondition;

    auto ownFields() const { return std::tie(Body, UntilCondition); }
    static constexpr std::array OwnFieldNames{"Body", "UntilCondition"};
};

// Condition is null exactly when placement and kind are None.
class DoLoopStatementSyntax final : public SyntaxRecord<DoLoopStatementSyntax, StatementSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::DoLoopStatementSyntax;

    // Stores the three condition arguments as given and checks nothing, so the caller must pass a
    // null condition together with None for both enums, and a non-null one otherwise.
    DoLoopStatementSyntax(SyntaxPosition position, const BlockSyntax *body,
                          eDoLoopConditionPlacement conditionPlacement,
                          eDoLoopConditionKind conditionKind, const ExpressionSyntax *condition)
        : SyntaxRecord(std::move(position))
        , Body(body)
        , ConditionPlacement(conditionPlacement)
        , ConditionKind(conditionKind)
        , Condition(condition) {}

    const BlockSyntax *const Body;
    // Body is the first field wherever the condition stands, so field order says nothing about
    // when the condition is tested; this value does.
    const eDoLoopConditionPlacement ConditionPlacement;
    const eDoLoopConditionKind ConditionKind;
    const ExpressionSyntax *const Condition;

    auto ownFields() const { return std::tie(Body, ConditionPlacement, ConditionKind, Condition); }
    static constexpr std::array OwnFieldNames{"Body", "ConditionPlacement", "ConditionKind",
                                              "Condition"};
};

// DefaultCase is null without a Case Else line.
class SelectStatementSyntax final : public SyntaxRecord<SelectStatementSyntax, StatementSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::SelectStatementSyntax;

    SelectStatementSyntax(SyntaxPosition position, const ExpressionSyntax *expression,
                          SyntaxList<CaseClauseSyntax> cases, const BlockSyntax *defaultCase)
        : SyntaxRecord(std::move(position))
        , Expression(expression)
        , Cases(cases)
        , DefaultCase(defaultCase) {}

    const ExpressionSyntax *const Expression;
    // The body of Case Else is not among these clauses but in DefaultCase, so code that walks only
    // Cases misses it.
    const SyntaxList<CaseClauseSyntax> Cases;
    const BlockSyntax *const DefaultCase;

    auto ownFields() const { return std::tie(Expression, Cases, DefaultCase); }
    static constexpr std::array OwnFieldNames{"Expression", "Cases", "DefaultCase"};
};

} // namespace Morvane
