/*
 * Models the statements that contain other statements: the conditional, the loops and the
 * selection. Each passes its source location to its base and keeps conditions as expressions and
 * bodies as blocks, so nesting in the source becomes nesting of nodes. Fields are const, so a tree
 * is built from the inside out, children before the statement that takes them. Optional parts are
 * null pointers or empty lists, which a reader has to test before following. In each class
 * ownFields and OwnFieldNames list the same fields in the same order and have to change together.
 */
#pragma once

#include "BoundCaseItem.h"
#include "BoundStatement.h"
#include "syntax/eDoLoopConditionKind.h"
#include "syntax/eDoLoopConditionPlacement.h"

namespace Morvane {

// The constructor takes no source location, unlike those of the statements; the clause is reached
// through the If that holds it.
class BoundElseIfClause final : public BoundRecord<BoundElseIfClause, BoundNode> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundElseIfClause;

    BoundElseIfClause(std::shared_ptr<const BoundExpression> condition,
                      std::shared_ptr<const BoundBlockStatement> body)
        : Condition(std::move(condition))
        , Body(std::move(body)) {}

    const std::shared_ptr<const BoundExpression> Condition;
    const std::shared_ptr<const BoundBlockStatement> Body;

    auto ownFields() const { return std::tie(Condition, Body); }
    static constexpr std::array OwnFieldNames{"Condition", "Body"};
};

// ElseBlock is null without an Else part.
class BoundIfStatement final : public BoundRecord<BoundIfStatement, BoundStatement> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundIfStatement;

    BoundIfStatement(BoundSourceLocation location, std::shared_ptr<const BoundExpression> condition,
                     std::shared_ptr<const BoundBlockStatement> thenBlock,
                     BoundList<BoundElseIfClause> elseIfClauses,
                     std::shared_ptr<const BoundBlockStatement> elseBlock)
        : BoundRecord(std::move(location))
        , Condition(std::move(condition))
        , ThenBlock(std::move(thenBlock))
        , ElseIfClauses(std::move(elseIfClauses))
        , ElseBlock(std::move(elseBlock)) {}

    const std::shared_ptr<const BoundExpression> Condition;
    const std::shared_ptr<const BoundBlockStatement> ThenBlock;
    // If a, ElseIf b, ElseIf c puts a in Condition and b and c in two clauses here. The list is
    // empty when there is no ElseIf.
    const BoundList<BoundElseIfClause> ElseIfClauses;
    const std::shared_ptr<const BoundBlockStatement> ElseBlock;

    // std::tie makes a tuple of references into this node, not copies, so the result must not
    // outlive the node.
    auto ownFields() const { return std::tie(Condition, ThenBlock, ElseIfClauses, ElseBlock); }
    // The array takes its length from the names listed, so leaving one out shortens it without an
    // error on this line.
    static constexpr std::array OwnFieldNames{"Condition", "ThenBlock", "ElseIfClauses",
                                              "ElseBlock"};
};

// The condition is tested ahead of each pass, so the body may run zero times.
class BoundWhileStatement final : public BoundRecord<BoundWhileStatement, BoundStatement> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundWhileStatement;

    BoundWhileStatement(BoundSourceLocation location,
                        std::shared_ptr<const BoundExpression> condition,
                        std::shared_ptr<const BoundBlockStatement> body)
        : BoundRecord(std::move(location))
        , Condition(std::move(condition))
        , Body(std::move(body)) {}

    const std::shared_ptr<const BoundExpression> Condition;
    const std::shared_ptr<const BoundBlockStatement> Body;

    auto ownFields() const { return std::tie(Condition, Body); }
    static constexpr std::array OwnFieldNames{"Condition", "Body"};
};

// StepValue is null without Step.
class BoundForStatement final : public BoundRecord<BoundForStatement, BoundStatement> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundForStatement;

    BoundForStatement(BoundSourceLocation location, std::shared_ptr<const DeclaredSymbol> variable,
                      std::shared_ptr<const BoundExpression> startValue,
                      std::shared_ptr<const BoundExpression> endValue,
                      std::shared_ptr<const BoundExpression> stepValue,
                      std::shared_ptr<const BoundBlockStatement> body)
        : BoundRecord(std::move(location))
        , Variable(std::move(variable))
        , StartValue(std::move(startValue))
        , EndValue(std::move(endValue))
        , StepValue(std::move(stepValue))
        , Body(std::move(body)) {}

    // A symbol, not an expression, so the counter is a named variable and cannot be an array
    // element or a field.
    const std::shared_ptr<const DeclaredSymbol> Variable;
    const std::shared_ptr<const BoundExpression> StartValue;
    const std::shared_ptr<const BoundExpression> EndValue;
    // A missing step stays null instead of being filled with a literal, so whoever reads the node
    // has to supply the default.
    const std::shared_ptr<const BoundExpression> StepValue;
    const std::shared_ptr<const BoundBlockStatement> Body;

    auto ownFields() const { return std::tie(Variable, StartValue, EndValue, StepValue, Body); }
    static constexpr std::array OwnFieldNames{"Variable", "StartValue", "EndValue", "StepValue",
                                              "Body"};
};

// The mirror of While: the condition is tested after the body, so the body runs at least once, and
// the loop ends when the condition is true.
class BoundRepeatStatement final : public BoundRecord<BoundRepeatStatement, BoundStatement> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundRepeatStatement;

    BoundRepeatStatement(BoundSourceLocation location,
                         std::shared_ptr<const BoundBlockStatement> body,
                         std::shared_ptr<const BoundExpression> untilCondition)
        : BoundRecord(std::move(location))
        , Body(std::move(body))
        , UntilCondition(std::move(untilCondition)) {}

    const std::shared_ptr<const BoundBlockStatement> Body;
    const std::shared_ptr<const BoundExpression> UntilCondition;

    auto ownFields() const { return std::tie(Body, UntilCondition); }
    static constexpr std::array OwnFieldNames{"Body", "UntilCondition"};
};

// Condition is null exactly when placement and kind are None.
class BoundDoLoopStatement final : public BoundRecord<BoundDoLoopStatement, BoundStatement> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundDoLoopStatement;

    BoundDoLoopStatement(BoundSourceLocation location,
                         std::shared_ptr<const BoundBlockStatement> body,
                         eDoLoopConditionPlacement conditionPlacement,
                         eDoLoopConditionKind conditionKind,
                         std::shared_ptr<const BoundExpression> condition)
        : BoundRecord(std::move(location))
        , Body(std::move(body))
        , ConditionPlacement(conditionPlacement)
        , ConditionKind(conditionKind)
        , Condition(std::move(condition)) {}

    const std::shared_ptr<const BoundBlockStatement> Body;
    // Placement, kind and Condition describe one choice and must agree: a plain Do ... Loop has
    // None, None and null, while a tested loop has a non-null Condition. The constructor stores
    // them as given, so the caller keeps the rule.
    const eDoLoopConditionPlacement ConditionPlacement;
    const eDoLoopConditionKind ConditionKind;
    const std::shared_ptr<const BoundExpression> Condition;

    auto ownFields() const { return std::tie(Body, ConditionPlacement, ConditionKind, Condition); }
    static constexpr std::array OwnFieldNames{"Body", "ConditionPlacement", "ConditionKind",
                                              "Condition"};
};

// DefaultCase is null without Case Else.
class BoundSelectStatement final : public BoundRecord<BoundSelectStatement, BoundStatement> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundSelectStatement;

    BoundSelectStatement(BoundSourceLocation location,
                         std::shared_ptr<const BoundExpression> expression,
                         BoundList<BoundCaseClause> cases,
                         std::shared_ptr<const BoundBlockStatement> defaultCase)
        : BoundRecord(std::move(location))
        , Expression(std::move(expression))
        , Cases(std::move(cases))
        , DefaultCase(std::move(defaultCase)) {}

    // Held once for the whole Select; the clauses hold only what it is compared with.
    const std::shared_ptr<const BoundExpression> Expression;
    const BoundList<BoundCaseClause> Cases;
    // Case Else lands here and adds no clause: Case 1, Case 2 To 4 and Case Else give two entries
    // in Cases and a non-null DefaultCase.
    const std::shared_ptr<const BoundBlockStatement> DefaultCase;

    auto ownFields() const { return std::tie(Expression, Cases, DefaultCase); }
    static constexpr std::array OwnFieldNames{"Expression", "Cases", "DefaultCase"};
};

} // namespace Morvane
