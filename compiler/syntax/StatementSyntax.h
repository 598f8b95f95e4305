#pragma once

#include "ExpressionSyntax.h"

namespace Morvane {

// A statement: positioned at the first token of its first line.
class StatementSyntax : public PositionedSyntax {
protected:
    using PositionedSyntax::PositionedSyntax;
};

// A statement body; carries no position of its own.
class BlockSyntax final : public SyntaxRecord<BlockSyntax, SyntaxNode> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::BlockSyntax;

    explicit BlockSyntax(SyntaxList<StatementSyntax> statements)
        : Statements(statements) {}

    const SyntaxList<StatementSyntax> Statements;

    auto ownFields() const { return std::tie(Statements); }
    static constexpr std::array OwnFieldNames{"Statements"};
};

// A routine or system-function call on a line of its own; its column is always 1.
class ExpressionStatementSyntax final
    : public SyntaxRecord<ExpressionStatementSyntax, StatementSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::ExpressionStatementSyntax;

    ExpressionStatementSyntax(SyntaxPosition position, const ExpressionSyntax *expression)
        : SyntaxRecord(std::move(position))
        , Expression(expression) {}

    const ExpressionSyntax *const Expression;

    auto ownFields() const { return std::tie(Expression); }
    static constexpr std::array OwnFieldNames{"Expression"};
};

// Target = Value; positioned at the target.
class AssignmentStatementSyntax final
    : public SyntaxRecord<AssignmentStatementSyntax, StatementSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::AssignmentStatementSyntax;

    AssignmentStatementSyntax(SyntaxPosition position, const ExpressionSyntax *target,
                              const ExpressionSyntax *value)
        : SyntaxRecord(std::move(position))
        , Target(target)
        , Value(value) {}

    const ExpressionSyntax *const Target;
    const ExpressionSyntax *const Value;

    auto ownFields() const { return std::tie(Target, Value); }
    static constexpr std::array OwnFieldNames{"Target", "Value"};
};

// A label line; Name is the label without its colon.
class LabelStatementSyntax final : public SyntaxRecord<LabelStatementSyntax, StatementSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::LabelStatementSyntax;

    LabelStatementSyntax(SyntaxPosition position, QString name)
        : SyntaxRecord(std::move(position))
        , Name(std::move(name)) {}

    const QString Name;

    auto ownFields() const { return std::tie(Name); }
    static constexpr std::array OwnFieldNames{"Name"};
};

class GotoStatementSyntax final : public SyntaxRecord<GotoStatementSyntax, StatementSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::GotoStatementSyntax;

    GotoStatementSyntax(SyntaxPosition position, QString labelName)
        : SyntaxRecord(std::move(position))
        , LabelName(std::move(labelName)) {}

    const QString LabelName;

    auto ownFields() const { return std::tie(LabelName); }
    static constexpr std::array OwnFieldNames{"LabelName"};
};

// Return with an optional value; Expression is null for a bare Return.
class ReturnStatementSyntax final : public SyntaxRecord<ReturnStatementSyntax, StatementSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::ReturnStatementSyntax;

    ReturnStatementSyntax(SyntaxPosition position, const ExpressionSyntax *expression)
        : SyntaxRecord(std::move(position))
        , Expression(expression) {}

    const ExpressionSyntax *const Expression;

    auto ownFields() const { return std::tie(Expression); }
    static constexpr std::array OwnFieldNames{"Expression"};
};

} // namespace Morvane
