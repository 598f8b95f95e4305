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

    ElseIfClauseSyntax(SyntaxPosition position, std::shared_ptr<const ExpressionSyntax> condition,
                       std::shared_ptr<const BlockSyntax> body)
        : SyntaxRecord(std::move(position))
        , Condition(std::move(condition))
        , Body(std::move(body)) {}

    const std::shared_ptr<const ExpressionSyntax> Condition;
    const std::shared_ptr<const BlockSyntax> Body;

    auto ownFields() const { return std::tie(Condition, Body); }
    static constexpr std::array OwnFieldNames{"Condition", "Body"};
};

// ElseBlock is null without an Else line, which differs from an empty Else part.
class IfStatementSyntax final : public SyntaxRecord<IfStatementSyntax, StatementSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::IfStatementSyntax;

    IfStatementSyntax(SyntaxPosition position, std::shared_ptr<const ExpressionSyntax> condition,
                      std::shared_ptr<const BlockSyntax> thenBlock,
                      SyntaxList<ElseIfClauseSyntax> elseIfClauses,
                      std::shared_ptr<const BlockSyntax> elseBlock)
        : SyntaxRecord(std::move(position))
        , Condition(std::move(condition))
        , ThenBlock(std::move(thenBlock))
        , ElseIfClauses(std::move(elseIfClauses))
        , ElseBlock(std::move(elseBlock)) {}

    const std::shared_ptr<const ExpressionSyntax> Condition;
    const std::shared_ptr<const BlockSyntax> ThenBlock;
    const SyntaxList<ElseIfClauseSyntax> ElseIfClauses;
    const std::shared_ptr<const BlockSyntax> ElseBlock;

    auto ownFields() const { return std::tie(Condition, ThenBlock, ElseIfClauses, ElseBlock); }
    static constexpr std::array OwnFieldNames{"Condition", "ThenBlock", "ElseIfClauses",
                                              "ElseBlock"};
};

// While ... Wend keeps its statement list; Body is computed from it on every read.
class WhileStatementSyntax final : public SyntaxRecord<WhileStatementSyntax, StatementSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::WhileStatementSyntax;

    WhileStatementSyntax(SyntaxPosition position, std::shared_ptr<const ExpressionSyntax> condition,
                         SyntaxList<StatementSyntax> statements)
        : SyntaxRecord(std::move(position))
        , Condition(std::move(condition))
        , Statements(std::move(statements)) {}

    const std::shared_ptr<const ExpressionSyntax> Condition;
    const SyntaxList<StatementSyntax> Statements;

    std::shared_ptr<const BlockSyntax> Body() const {
        return std::make_shared<const BlockSyntax>(Statements);
    }

    auto ownFields() const { return std::tie(Condition, Statements); }
    static constexpr std::array OwnFieldNames{"Condition", "Statements"};

    void visitComputedMembers(const SyntaxMemberVisitor &visitor) const {
        const auto body = Body();
        visitor("Body", syntaxMemberValue(body));
    }
};

// For Variable = StartValue To EndValue [Step StepValue] ... Next.
class ForStatementSyntax final : public SyntaxRecord<ForStatementSyntax, StatementSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::ForStatementSyntax;

    ForStatementSyntax(SyntaxPosition position,
                       std::shared_ptr<const IdentifierExpressionSyntax> variable,
                       std::shared_ptr<const ExpressionSyntax> startValue,
                       std::shared_ptr<const ExpressionSyntax> endValue,
                       std::shared_ptr<const ExpressionSyntax> stepValue,
                       std::shared_ptr<const BlockSyntax> body)
        : SyntaxRecord(std::move(position))
        , Variable(std::move(variable))
        , StartValue(std::move(startValue))
        , EndValue(std::move(endValue))
        , StepValue(std::move(stepValue))
        , Body(std::move(body)) {}

    const std::shared_ptr<const IdentifierExpressionSyntax> Variable;
    const std::shared_ptr<const ExpressionSyntax> StartValue;
    const std::shared_ptr<const ExpressionSyntax> EndValue;
    const std::shared_ptr<const ExpressionSyntax> StepValue;
    const std::shared_ptr<const BlockSyntax> Body;

    auto ownFields() const { return std::tie(Variable, StartValue, EndValue, StepValue, Body); }
    static constexpr std::array OwnFieldNames{"Variable", "StartValue", "EndValue", "StepValue",
                                              "Body"};
};

class RepeatStatementSyntax final : public SyntaxRecord<RepeatStatementSyntax, StatementSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::RepeatStatementSyntax;

    RepeatStatementSyntax(SyntaxPosition position, std::shared_ptr<const BlockSyntax> body,
                          std::shared_ptr<const ExpressionSyntax> untilCondition)
        : SyntaxRecord(std::move(position))
        , Body(std::move(body))
        , UntilCondition(std::move(untilCondition)) {}

    const std::shared_ptr<const BlockSyntax> Body;
    const std::shared_ptr<const ExpressionSyntax> UntilCondition;

    auto ownFields() const { return std::tie(Body, UntilCondition); }
    static constexpr std::array OwnFieldNames{"Body", "UntilCondition"};
};

// Condition is null exactly when placement and kind are None.
class DoLoopStatementSyntax final : public SyntaxRecord<DoLoopStatementSyntax, StatementSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::DoLoopStatementSyntax;

    DoLoopStatementSyntax(SyntaxPosition position, std::shared_ptr<const BlockSyntax> body,
                          eDoLoopConditionPlacement conditionPlacement,
                          eDoLoopConditionKind conditionKind,
                          std::shared_ptr<const ExpressionSyntax> condition)
        : SyntaxRecord(std::move(position))
        , Body(std::move(body))
        , ConditionPlacement(conditionPlacement)
        , ConditionKind(conditionKind)
        , Condition(std::move(condition)) {}

    const std::shared_ptr<const BlockSyntax> Body;
    const eDoLoopConditionPlacement ConditionPlacement;
    const eDoLoopConditionKind ConditionKind;
    const std::shared_ptr<const ExpressionSyntax> Condition;

    auto ownFields() const { return std::tie(Body, ConditionPlacement, ConditionKind, Condition); }
    static constexpr std::array OwnFieldNames{"Body", "ConditionPlacement", "ConditionKind",
                                              "Condition"};
};

// DefaultCase is null without a Case Else line.
class SelectStatementSyntax final : public SyntaxRecord<SelectStatementSyntax, StatementSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::SelectStatementSyntax;

    SelectStatementSyntax(SyntaxPosition position,
                          std::shared_ptr<const ExpressionSyntax> expression,
                          SyntaxList<CaseClauseSyntax> cases,
                          std::shared_ptr<const BlockSyntax> defaultCase)
        : SyntaxRecord(std::move(position))
        , Expression(std::move(expression))
        , Cases(std::move(cases))
        , DefaultCase(std::move(defaultCase)) {}

    const std::shared_ptr<const ExpressionSyntax> Expression;
    const SyntaxList<CaseClauseSyntax> Cases;
    const std::shared_ptr<const BlockSyntax> DefaultCase;

    auto ownFields() const { return std::tie(Expression, Cases, DefaultCase); }
    static constexpr std::array OwnFieldNames{"Expression", "Cases", "DefaultCase"};
};

} // namespace Morvane
