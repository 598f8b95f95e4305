/*
 * Represents Const and Dim lines as statements that hold one node for each declared name. The
 * statement takes the source location; the declarators take none and pair a symbol with its value
 * or its array dimensions. Dim a, b(10), c() becomes one BoundDimStatement with three
 * declarations, whose Dimensions hold zero, one and zero expressions.
 */
#pragma once

#include "BoundStatement.h"

namespace Morvane {

// One declarator of a Const line with its model symbol.
class BoundConstantDeclaration final : public BoundRecord<BoundConstantDeclaration, BoundNode> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundConstantDeclaration;

    BoundConstantDeclaration(std::shared_ptr<const DeclaredSymbol> symbol,
                             std::shared_ptr<const BoundExpression> value)
        : Symbol(std::move(symbol))
        , Value(std::move(value)) {}

    const std::shared_ptr<const DeclaredSymbol> Symbol;
    // An expression node, not a bare value, so it carries its own type.
    const std::shared_ptr<const BoundExpression> Value;

    auto ownFields() const { return std::tie(Symbol, Value); }
    static constexpr std::array OwnFieldNames{"Symbol", "Value"};
};

// One declarator of a Dim line; Dimensions is empty for a scalar and for "()".
class BoundVariableDeclaration final : public BoundRecord<BoundVariableDeclaration, BoundNode> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundVariableDeclaration;

    BoundVariableDeclaration(std::shared_ptr<const DeclaredSymbol> symbol,
                             BoundList<BoundExpression> dimensions)
        : Symbol(std::move(symbol))
        , Dimensions(std::move(dimensions)) {}

    const std::shared_ptr<const DeclaredSymbol> Symbol;
    // An empty list does not tell a scalar from an array declared with "()", so a reader cannot
    // decide between the two from this field.
    const BoundList<BoundExpression> Dimensions;

    auto ownFields() const { return std::tie(Symbol, Dimensions); }
    static constexpr std::array OwnFieldNames{"Symbol", "Dimensions"};
};

// One node per line, not per name: Const A = 1, B = 2 gives a single statement with two entries in
// Constants.
class BoundConstStatement final : public BoundRecord<BoundConstStatement, BoundStatement> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundConstStatement;

    BoundConstStatement(BoundSourceLocation location, BoundList<BoundConstantDeclaration> constants)
        : BoundRecord(std::move(location))
        , Constants(std::move(constants)) {}

    const BoundList<BoundConstantDeclaration> Constants;

    auto ownFields() const { return std::tie(Constants); }
    static constexpr std::array OwnFieldNames{"Constants"};
};

// Implicit variables have no entry in such a statement; Binder::Scope::Resolve makes their symbols
// on first use.
class BoundDimStatement final : public BoundRecord<BoundDimStatement, BoundStatement> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundDimStatement;

    BoundDimStatement(BoundSourceLocation location, BoundList<BoundVariableDeclaration> variables)
        : BoundRecord(std::move(location))
        , Variables(std::move(variables)) {}

    const BoundList<BoundVariableDeclaration> Variables;

    auto ownFields() const { return std::tie(Variables); }
    static constexpr std::array OwnFieldNames{"Variables"};
};

} // namespace Morvane
