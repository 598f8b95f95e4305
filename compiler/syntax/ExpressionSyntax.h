/*
 * Defines the expression nodes of the syntax tree, from literals and names up to calls and
 * operators. Larger expressions are built by nesting: a node points to its operands, targets or
 * arguments through the common base class, so any expression can stand in any of those places. The
 * nodes record what was written and hold no types or resolved symbols. Several kinds take the
 * position of their first part, so one source position can belong to a whole chain of nodes, and a
 * position alone does not identify a node.
 */
#pragma once

#include "SyntaxRecord.h"
#include "eBinaryOperator.h"
#include "eSystemFunction.h"
#include "eUnaryOperator.h"

namespace Morvane {

// Common base that lets a field such as Left or Target point to any kind of expression. It adds no
// data to the position.
class ExpressionSyntax : public PositionedSyntax {
protected:
    using PositionedSyntax::PositionedSyntax;
};

// A constant written in the source. All literals share this one Kind, so code that treats them
// differently must look into Value.
class LiteralExpressionSyntax final
    : public SyntaxRecord<LiteralExpressionSyntax, ExpressionSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::LiteralExpressionSyntax;

    LiteralExpressionSyntax(SyntaxPosition position, LiteralValue value)
        : SyntaxRecord(std::move(position))
        , Value(std::move(value)) {}

    const LiteralValue Value;

    auto ownFields() const { return std::tie(Value); }
    // One name still makes an array, deduced as std::array<const char *, 1>, so nodes with one
    // field and with several can be read the same way.
    static constexpr std::array OwnFieldNames{"Value"};
};

// A name as written, type suffix included.
class IdentifierExpressionSyntax final
    : public SyntaxRecord<IdentifierExpressionSyntax, ExpressionSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::IdentifierExpressionSyntax;

    IdentifierExpressionSyntax(SyntaxPosition position, QString name)
        : SyntaxRecord(std::move(position))
        , Name(std::move(name)) {}

    // The node does not say what the name refers to. Since the suffix is part of the text, a
    // lookup that ignores suffixes has to strip it first.
    const QString Name;

    auto ownFields() const { return std::tie(Name); }
    static constexpr std::array OwnFieldNames{"Name"};
};

// New TypeName; positioned at the New keyword.
class NewExpressionSyntax final : public SyntaxRecord<NewExpressionSyntax, ExpressionSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::NewExpressionSyntax;

    NewExpressionSyntax(SyntaxPosition position, QString typeName)
        : SyntaxRecord(std::move(position))
        , TypeName(std::move(typeName)) {}

    // Plain text and not a TypeClauseSyntax, so the type name has no position of its own; a
    // message about it can only point at New.
    const QString TypeName;

    auto ownFields() const { return std::tie(TypeName); }
    static constexpr std::array OwnFieldNames{"TypeName"};
};

// ( Expression ); takes the inner expression's position.
class ParenthesizedExpressionSyntax final
    : public SyntaxRecord<ParenthesizedExpressionSyntax, ExpressionSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::ParenthesizedExpressionSyntax;

    ParenthesizedExpressionSyntax(SyntaxPosition position, const ExpressionSyntax *expression)
        : SyntaxRecord(std::move(position))
        , Expression(expression) {}

    // Parentheses stay in the tree, so (a) is a wrapper around an identifier node and not an
    // identifier node itself. Code that looks for a certain kind of expression must step through
    // the wrapper.
    const ExpressionSyntax *const Expression;

    auto ownFields() const { return std::tie(Expression); }
    static constexpr std::array OwnFieldNames{"Expression"};
};

// Target.MemberName or Target\MemberName; takes the target's position.
class MemberAccessExpressionSyntax final
    : public SyntaxRecord<MemberAccessExpressionSyntax, ExpressionSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::MemberAccessExpressionSyntax;

    MemberAccessExpressionSyntax(SyntaxPosition position, const ExpressionSyntax *target,
                                 QString memberName)
        : SyntaxRecord(std::move(position))
        , Target(target)
        , MemberName(std::move(memberName)) {}

    const ExpressionSyntax *const Target;
    // Neither this nor another field tells whether "." or "\" was written, so code that must treat
    // them differently cannot do so from this node.
    const QString MemberName;

    auto ownFields() const { return std::tie(Target, MemberName); }
    static constexpr std::array OwnFieldNames{"Target", "MemberName"};
};

// Target[Indices]; takes the target's position.
class IndexExpressionSyntax final : public SyntaxRecord<IndexExpressionSyntax, ExpressionSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::IndexExpressionSyntax;

    IndexExpressionSyntax(SyntaxPosition position, const ExpressionSyntax *target,
                          SyntaxList<ExpressionSyntax> indices)
        : SyntaxRecord(std::move(position))
        , Target(target)
        , Indices(indices) {}

    // Chains nest through the target: a.b[1] is an index node whose Target is the member access b,
    // whose own Target is the identifier a. All three carry the position of a.
    const ExpressionSyntax *const Target;
    const SyntaxList<ExpressionSyntax> Indices;

    auto ownFields() const { return std::tie(Target, Indices); }
    static constexpr std::array OwnFieldNames{"Target", "Indices"};
};

// A system-function name not followed by an argument list.
class SystemFunctionReferenceExpressionSyntax final
    : public SyntaxRecord<SystemFunctionReferenceExpressionSyntax, ExpressionSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::SystemFunctionReferenceExpressionSyntax;

    SystemFunctionReferenceExpressionSyntax(SyntaxPosition position, eSystemFunction function)
        : SyntaxRecord(std::move(position))
        , Function(function) {}

    // Stores the enumerator and not the text, so the spelling used in the source is not kept.
    const eSystemFunction Function;

    auto ownFields() const { return std::tie(Function); }
    static constexpr std::array OwnFieldNames{"Function"};
};

// Target(Arguments) or a routine called in command form; takes the target's position.
class InvocationExpressionSyntax final
    : public SyntaxRecord<InvocationExpressionSyntax, ExpressionSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::InvocationExpressionSyntax;

    InvocationExpressionSyntax(SyntaxPosition position, const ExpressionSyntax *target,
                               SyntaxList<ExpressionSyntax> arguments)
        : SyntaxRecord(std::move(position))
        , Target(target)
        , Arguments(arguments) {}

    // The callee is an expression node with its own kind, so code that needs a routine name must
    // first check that this is an identifier.
    const ExpressionSyntax *const Target;
    // A call in command form fills this list just as one with parentheses does, and no field
    // records which form was used.
    const SyntaxList<ExpressionSyntax> Arguments;

    auto ownFields() const { return std::tie(Target, Arguments); }
    static constexpr std::array OwnFieldNames{"Target", "Arguments"};
};

// A system function called with arguments; positioned at its name.
class SystemFunctionCallExpressionSyntax final
    : public SyntaxRecord<SystemFunctionCallExpressionSyntax, ExpressionSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::SystemFunctionCallExpressionSyntax;

    SystemFunctionCallExpressionSyntax(SyntaxPosition position, eSystemFunction function,
                                       SyntaxList<ExpressionSyntax> arguments)
        : SyntaxRecord(std::move(position))
        , Function(function)
        , Arguments(arguments) {}

    // Stands in place of a target expression. Code that collects calls must therefore handle this
    // class as well as InvocationExpressionSyntax.
    const eSystemFunction Function;
    const SyntaxList<ExpressionSyntax> Arguments;

    auto ownFields() const { return std::tie(Function, Arguments); }
    static constexpr std::array OwnFieldNames{"Function", "Arguments"};
};

// A prefix operator; positioned at the operator.
class UnaryExpressionSyntax final : public SyntaxRecord<UnaryExpressionSyntax, ExpressionSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::UnaryExpressionSyntax;

    UnaryExpressionSyntax(SyntaxPosition position, eUnaryOperator op,
                          const ExpressionSyntax *operand)
        : SyntaxRecord(std::move(position))
        , Operator(op)
        , Operand(operand) {}

    const eUnaryOperator Operator;
    // The operand has its own position, while the node's points at the operator: in -a the node is
    // at the minus sign and Operand at a.
    const ExpressionSyntax *const Operand;

    auto ownFields() const { return std::tie(Operator, Operand); }
    static constexpr std::array OwnFieldNames{"Operator", "Operand"};
};

// An infix operator; positioned at the operator.
class BinaryExpressionSyntax final : public SyntaxRecord<BinaryExpressionSyntax, ExpressionSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::BinaryExpressionSyntax;

    // The arguments follow source order, but the position is that of the operator. To find where
    // the whole expression starts, follow Left, and go on through it while it is itself a binary
    // node.
    BinaryExpressionSyntax(SyntaxPosition position, const ExpressionSyntax *left,
                           eBinaryOperator op, const ExpressionSyntax *right)
        : SyntaxRecord(std::move(position))
        , Left(left)
        , Operator(op)
        , Right(right) {}

    // Nesting expresses the precedence in BinaryOperatorTable. In a + b * c, Multiply has 5 and
    // Add has 4, so Add is on top and b * c is its Right. Equal levels group to the left: a - b -
    // c has a - b as Left and c as Right.
    const ExpressionSyntax *const Left;
    const eBinaryOperator Operator;
    const ExpressionSyntax *const Right;

    auto ownFields() const { return std::tie(Left, Operator, Right); }
    static constexpr std::array OwnFieldNames{"Left", "Operator", "Right"};
};

} // namespace Morvane
