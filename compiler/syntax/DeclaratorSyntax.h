/*
 * Defines the parts that declarations are built from: type clauses, routine parameters, and the
 * declared names of variables and constants. The two declarator classes share a base that stores
 * the name, and each adds a type clause and its own data. The base publishes the name together
 * with the position as inherited fields, so a derived class lists only what it adds.
 */
#pragma once

#include "ExpressionSyntax.h"

namespace Morvane {

// As TypeName: a built-in type word or a user type name, as written; positioned at the name.
class TypeClauseSyntax final : public SyntaxRecord<TypeClauseSyntax, PositionedSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::TypeClauseSyntax;

    TypeClauseSyntax(SyntaxPosition position, QString name)
        : SyntaxRecord(std::move(position))
        , Name(std::move(name)) {}

    const QString Name;

    auto ownFields() const { return std::tie(Name); }
    static constexpr std::array OwnFieldNames{"Name"};
};

// A routine parameter; ArrayRank is 0 without parentheses, else 1 plus the commas between them.
class ParameterSyntax final : public SyntaxRecord<ParameterSyntax, PositionedSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::ParameterSyntax;

    ParameterSyntax(SyntaxPosition position, QString name, const TypeClauseSyntax *typeClause,
                    int arrayRank)
        : SyntaxRecord(std::move(position))
        , Name(std::move(name))
        , TypeClause(typeClause)
        , ArrayRank(arrayRank) {}

    const QString Name;
    const TypeClauseSyntax *const TypeClause;
    // For example, a plain a has rank 0, a() has 1, and a(,) has 2 because of its one comma.
    const int ArrayRank;

    auto ownFields() const { return std::tie(Name, TypeClause, ArrayRank); }
    static constexpr std::array OwnFieldNames{"Name", "TypeClause", "ArrayRank"};
};

// A declared name of a Dim, Field or Const line; positioned at the name.
class DeclaratorSyntax : public PositionedSyntax {
public:
    const QString Name;

protected:
    // Protected, so a declarator is created only as part of a derived class, whose SyntaxRecord
    // base passes position and name on to here.
    DeclaratorSyntax(SyntaxPosition position, QString name)
        : PositionedSyntax(std::move(position))
        , Name(std::move(name)) {}

    // Position first, then Name, in the order of InheritedFieldNames. A field added to this class
    // must go into both lists, since the ownFields of the derived classes do not cover it.
    auto inheritedFields() const { return std::tie(FileName, LineNumber, ColumnNumber, Name); }
    static constexpr std::array InheritedFieldNames{"FileName", "LineNumber", "ColumnNumber",
                                                    "Name"};
};

// IsExplicitArray holds exactly when the name is followed by empty parentheses "()".
class VariableDeclaratorSyntax final
    : public SyntaxRecord<VariableDeclaratorSyntax, DeclaratorSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::VariableDeclaratorSyntax;

    VariableDeclaratorSyntax(SyntaxPosition position, QString name,
                             const TypeClauseSyntax *typeClause,
                             SyntaxList<ExpressionSyntax> dimensions, bool isExplicitArray)
        : SyntaxRecord(std::move(position), std::move(name))
        , TypeClause(typeClause)
        , Dimensions(dimensions)
        , IsExplicitArray(isExplicitArray) {}

    const TypeClauseSyntax *const TypeClause;
    const SyntaxList<ExpressionSyntax> Dimensions;
    // Needed because Dim a and Dim a() both leave Dimensions without entries; only this flag tells
    // them apart. Dim a(10) has one entry in Dimensions and the flag is false.
    const bool IsExplicitArray;

    auto ownFields() const { return std::tie(TypeClause, Dimensions, IsExplicitArray); }
    static constexpr std::array OwnFieldNames{"TypeClause", "Dimensions", "IsExplicitArray"};
};

// Value is the expression as written, not a computed result. Name is missing from ownFields
// because the base already lists it among the inherited fields.
class ConstantDeclaratorSyntax final
    : public SyntaxRecord<ConstantDeclaratorSyntax, DeclaratorSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::ConstantDeclaratorSyntax;

    ConstantDeclaratorSyntax(SyntaxPosition position, QString name,
                             const TypeClauseSyntax *typeClause, const ExpressionSyntax *value)
        : SyntaxRecord(std::move(position), std::move(name))
        , TypeClause(typeClause)
        , Value(value) {}

    const TypeClauseSyntax *const TypeClause;
    const ExpressionSyntax *const Value;

    auto ownFields() const { return std::tie(TypeClause, Value); }
    static constexpr std::array OwnFieldNames{"TypeClause", "Value"};
};

} // namespace Morvane
