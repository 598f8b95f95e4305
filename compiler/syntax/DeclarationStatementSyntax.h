/*
 * Defines the statement nodes that introduce names: constants, variables, record types,
 * enumerations and routines. Constants, variables and record types hold lists of declarators,
 * enumerations hold member nodes, and routines hold parameters and a body. Names are stored as
 * text, and the constructors neither look for duplicates nor resolve types, so that work falls to
 * code that walks the tree. Children are plain pointers or lists that the nodes do not delete.
 */
#pragma once

#include "DeclaratorSyntax.h"
#include "StatementSyntax.h"

namespace Morvane {

// One node holds all constants of a statement: Const A = 1, B = 2 gives a single node with two
// declarators, each with its own value and position.
class ConstStatementSyntax final : public SyntaxRecord<ConstStatementSyntax, StatementSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::ConstStatementSyntax;

    ConstStatementSyntax(SyntaxPosition position, SyntaxList<ConstantDeclaratorSyntax> constants)
        : SyntaxRecord(std::move(position))
        , Constants(constants) {}

    const SyntaxList<ConstantDeclaratorSyntax> Constants;

    auto ownFields() const { return std::tie(Constants); }
    static constexpr std::array OwnFieldNames{"Constants"};
};

// One node holds all variables of a statement. Dim a, b(10) gives two declarators, and type and
// dimensions must be read from each of them, since the statement stores neither.
class DimStatementSyntax final : public SyntaxRecord<DimStatementSyntax, StatementSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::DimStatementSyntax;

    DimStatementSyntax(SyntaxPosition position, SyntaxList<VariableDeclaratorSyntax> variables)
        : SyntaxRecord(std::move(position))
        , Variables(variables) {}

    const SyntaxList<VariableDeclaratorSyntax> Variables;

    auto ownFields() const { return std::tie(Variables); }
    static constexpr std::array OwnFieldNames{"Variables"};
};

// Type ... End Type; one field per name on the Field lines, in order.
class TypeDeclarationStatementSyntax final
    : public SyntaxRecord<TypeDeclarationStatementSyntax, StatementSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::TypeDeclarationStatementSyntax;

    TypeDeclarationStatementSyntax(SyntaxPosition position, QString name,
                                   SyntaxList<VariableDeclaratorSyntax> fields)
        : SyntaxRecord(std::move(position))
        , Name(std::move(name))
        , Fields(fields) {}

    const QString Name;
    // Uses the same declarator as Dim, so a field can carry a type clause and dimensions. Field
    // lines have no node of their own; only the LineNumber of each declarator still shows which
    // line a name came from.
    const SyntaxList<VariableDeclaratorSyntax> Fields;

    auto ownFields() const { return std::tie(Name, Fields); }
    static constexpr std::array OwnFieldNames{"Name", "Fields"};
};

// One Enum member line; Value is null unless written with "=".
class EnumMemberSyntax final : public SyntaxRecord<EnumMemberSyntax, PositionedSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::EnumMemberSyntax;

    EnumMemberSyntax(SyntaxPosition position, QString name, const ExpressionSyntax *value)
        : SyntaxRecord(std::move(position))
        , Name(std::move(name))
        , Value(value) {}

    const QString Name;
    // Null means that no value was written, not zero. The node stores no computed number, so code
    // that needs one must work it out while walking the members.
    const ExpressionSyntax *const Value;

    auto ownFields() const { return std::tie(Name, Value); }
    static constexpr std::array OwnFieldNames{"Name", "Value"};
};

// Members are nodes of their own kind and not declarators: unlike the fields of a Type, they have
// no type clause and no dimensions.
class EnumDeclarationStatementSyntax final
    : public SyntaxRecord<EnumDeclarationStatementSyntax, StatementSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::EnumDeclarationStatementSyntax;

    EnumDeclarationStatementSyntax(SyntaxPosition position, QString name,
                                   SyntaxList<EnumMemberSyntax> members)
        : SyntaxRecord(std::move(position))
        , Name(std::move(name))
        , Members(members) {}

    const QString Name;
    const SyntaxList<EnumMemberSyntax> Members;

    auto ownFields() const { return std::tie(Name, Members); }
    static constexpr std::array OwnFieldNames{"Name", "Members"};
};

// ReturnType is null without "As".
class FunctionDeclarationStatementSyntax final
    : public SyntaxRecord<FunctionDeclarationStatementSyntax, StatementSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::FunctionDeclarationStatementSyntax;

    FunctionDeclarationStatementSyntax(SyntaxPosition position, QString name,
                                       SyntaxList<ParameterSyntax> parameters,
                                       const TypeClauseSyntax *returnType, const BlockSyntax *body)
        : SyntaxRecord(std::move(position))
        , Name(std::move(name))
        , Parameters(parameters)
        , ReturnType(returnType)
        , Body(body) {}

    const QString Name;
    const SyntaxList<ParameterSyntax> Parameters;
    // Test for null before reading its Name. The missing clause is not replaced by a default type,
    // so the tree still shows whether one was written.
    const TypeClauseSyntax *const ReturnType;
    const BlockSyntax *const Body;

    auto ownFields() const { return std::tie(Name, Parameters, ReturnType, Body); }
    static constexpr std::array OwnFieldNames{"Name", "Parameters", "ReturnType", "Body"};
};

// A routine without a result: the fields of a function except ReturnType. The two classes share no
// base that holds name, parameters and body, so a field meant for both must be added to each, and
// code for both must handle two kinds.
class SubDeclarationStatementSyntax final
    : public SyntaxRecord<SubDeclarationStatementSyntax, StatementSyntax> {
public:
    static constexpr eSyntaxKind Kind = eSyntaxKind::SubDeclarationStatementSyntax;

    SubDeclarationStatementSyntax(SyntaxPosition position, QString name,
                                  SyntaxList<ParameterSyntax> parameters, const BlockSyntax *body)
        : SyntaxRecord(std::move(position))
        , Name(std::move(name))
        , Parameters(parameters)
        , Body(body) {}

    const QString Name;
    const SyntaxList<ParameterSyntax> Parameters;
    const BlockSyntax *const Body;

    auto ownFields() const { return std::tie(Name, Parameters, Body); }
    static constexpr std::array OwnFieldNames{"Name", "Parameters", "Body"};
};

} // namespace Morvane
