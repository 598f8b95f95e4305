/*
 * Defines the typed expression nodes: leaves such as literals and variables, references to
 * routines, and nodes that combine other expressions. A node is given its type when it is built
 * and does not work it out from its operands, so the code that builds it must have settled the
 * type first. BoundExpression holds the type part, and each node adds its own fields. Calls come
 * in two forms: a general one whose callee is an expression, and one for system functions whose
 * callee is an enumerator. Fields are const, so a change means building a new node.
 */
#pragma once

#include "BoundRecord.h"
#include "DeclaredSymbol.h"
#include "EnumSymbol.h"
#include "FieldSymbol.h"
#include "RoutineSymbol.h"
#include "eSemanticType.h"
#include "syntax/eBinaryOperator.h"
#include "syntax/eSystemFunction.h"
#include "syntax/eUnaryOperator.h"

#include <optional>

namespace Morvane {

// A typed expression. UserDefinedTypeName names the enumeration or user type of an Enum or
// UserDefined value. Symbols are the semantic model's own records, shared, not copied.
class BoundExpression : public BoundNode {
public:
    // The type of the value the expression yields; for calls and operators that is the result
    // type, not the type of an operand.
    const eSemanticType Type;
    const std::optional<QString> UserDefinedTypeName;

protected:
    // Protected, so an expression is built only through a concrete node, which passes both parts
    // of the type up.
    BoundExpression(eSemanticType type, std::optional<QString> userDefinedTypeName)
        : Type(type)
        , UserDefinedTypeName(std::move(userDefinedTypeName)) {}

    // The base's share of the fields, kept apart from ownFields so that the nodes need not repeat
    // the type. The names below follow the same order.
    auto inheritedFields() const { return std::tie(Type, UserDefinedTypeName); }
    static constexpr std::array InheritedFieldNames{"Type", "UserDefinedTypeName"};
};

class BoundLiteralExpression final : public BoundRecord<BoundLiteralExpression, BoundExpression> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundLiteralExpression;

    BoundLiteralExpression(eSemanticType type, std::optional<QString> userDefinedTypeName,
                           LiteralValue value, eSemanticType literalType)
        : BoundRecord(type, std::move(userDefinedTypeName))
        , Value(std::move(value))
        , LiteralType(literalType) {}

    const LiteralValue Value;
    // Held apart from Type, so the node can record the literal's own type beside the type of the
    // expression even where the two differ.
    const eSemanticType LiteralType;

    auto ownFields() const { return std::tie(Value, LiteralType); }
    static constexpr std::array OwnFieldNames{"Value", "LiteralType"};
};

class BoundVariableExpression final : public BoundRecord<BoundVariableExpression, BoundExpression> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundVariableExpression;

    BoundVariableExpression(eSemanticType type, std::optional<QString> userDefinedTypeName,
                            std::shared_ptr<const DeclaredSymbol> symbol)
        : BoundRecord(type, std::move(userDefinedTypeName))
        , Symbol(std::move(symbol)) {}

    // Shared, so several uses of one variable can point to the same record. An implicit variable
    // has a symbol too, made by Binder::Scope::Resolve without a position, so a reader must not
    // count on a Dim line for each symbol.
    const std::shared_ptr<const DeclaredSymbol> Symbol;

    auto ownFields() const { return std::tie(Symbol); }
    static constexpr std::array OwnFieldNames{"Symbol"};
};

// Names a routine without calling it. When it is the Target of a BoundInvocationExpression it is
// the callee, and the arguments belong to that outer node.
class BoundRoutineReferenceExpression final
    : public BoundRecord<BoundRoutineReferenceExpression, BoundExpression> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundRoutineReferenceExpression;

    BoundRoutineReferenceExpression(eSemanticType type, std::optional<QString> userDefinedTypeName,
                                    std::shared_ptr<const RoutineSymbol> symbol)
        : BoundRecord(type, std::move(userDefinedTypeName))
        , Symbol(std::move(symbol)) {}

    const std::shared_ptr<const RoutineSymbol> Symbol;

    auto ownFields() const { return std::tie(Symbol); }
    static constexpr std::array OwnFieldNames{"Symbol"};
};

// Names a system function without calling it, by enumerator and with no RoutineSymbol. The call
// form, BoundSystemFunctionCallExpression, stores the enumerator directly and does not wrap this
// node.
class BoundSystemFunctionReferenceExpression final
    : public BoundRecord<BoundSystemFunctionReferenceExpression, BoundExpression> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundSystemFunctionReferenceExpression;

    BoundSystemFunctionReferenceExpression(eSemanticType type,
                                           std::optional<QString> userDefinedTypeName,
                                           eSystemFunction function)
        : BoundRecord(type, std::move(userDefinedTypeName))
        , Function(function) {}

    const eSystemFunction Function;

    auto ownFields() const { return std::tie(Function); }
    static constexpr std::array OwnFieldNames{"Function"};
};

// Target.Field; MemberName is computed from the field and takes no part in equality.
class BoundMemberAccessExpression final
    : public BoundRecord<BoundMemberAccessExpression, BoundExpression> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundMemberAccessExpression;

    BoundMemberAccessExpression(eSemanticType type, std::optional<QString> userDefinedTypeName,
                                std::shared_ptr<const BoundExpression> target,
                                std::shared_ptr<const FieldSymbol> field)
        : BoundRecord(type, std::move(userDefinedTypeName))
        , Target(std::move(target))
        , Field(std::move(field)) {}

    // Can be an access itself, so accesses nest: a.b.c is an access of c whose Target is the
    // access of b on the variable a.
    const std::shared_ptr<const BoundExpression> Target;
    const std::shared_ptr<const FieldSymbol> Field;

    // Reads the name through Field at each call, so there is no second copy to keep in step; a
    // null Field gives an empty string.
    QString MemberName() const { return Field ? Field->Name : QString(); }

    auto ownFields() const { return std::tie(Target, Field); }
    static constexpr std::array OwnFieldNames{"Target", "Field"};

    // Adds the name to the text form only. It could not join ownFields as it stands, since
    // std::tie needs an object to refer to and MemberName() returns a temporary.
    void appendComputedMembers(RecordText &text) const { text.field(u"MemberName", MemberName()); }
};

// Target[Indices]; the result is the array's element type.
class BoundIndexExpression final : public BoundRecord<BoundIndexExpression, BoundExpression> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundIndexExpression;

    // The result type comes after the operands here, as in the calls and operators below, while
    // the nodes for literals and names take it first.
    BoundIndexExpression(std::shared_ptr<const BoundExpression> target,
                         BoundList<BoundExpression> indices, eSemanticType resultType,
                         std::optional<QString> resultUserDefinedTypeName)
        : BoundRecord(resultType, std::move(resultUserDefinedTypeName))
        , Target(std::move(target))
        , Indices(std::move(indices)) {}

    const std::shared_ptr<const BoundExpression> Target;
    // One expression per index: m[i, j + 1] has two, the second a BoundBinaryExpression.
    const BoundList<BoundExpression> Indices;

    auto ownFields() const { return std::tie(Target, Indices); }
    static constexpr std::array OwnFieldNames{"Target", "Indices"};
};

class BoundNewExpression final : public BoundRecord<BoundNewExpression, BoundExpression> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundNewExpression;

    BoundNewExpression(eSemanticType type, std::optional<QString> userDefinedTypeName,
                       QString typeName)
        : BoundRecord(type, std::move(userDefinedTypeName))
        , TypeName(std::move(typeName)) {}

    // A plain name, not a symbol, so a reader that needs more about the type has to look it up by
    // name.
    const QString TypeName;

    auto ownFields() const { return std::tie(TypeName); }
    static constexpr std::array OwnFieldNames{"TypeName"};
};

class BoundEnumMemberExpression final
    : public BoundRecord<BoundEnumMemberExpression, BoundExpression> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundEnumMemberExpression;

    BoundEnumMemberExpression(eSemanticType type, std::optional<QString> userDefinedTypeName,
                              std::shared_ptr<const EnumSymbol> enumSymbol,
                              std::shared_ptr<const EnumMemberSymbol> member)
        : BoundRecord(type, std::move(userDefinedTypeName))
        , Enum(std::move(enumSymbol))
        , Member(std::move(member)) {}

    const std::shared_ptr<const EnumSymbol> Enum;
    // Has to be a member of the enumeration in Enum; the constructor pairs the two as given.
    const std::shared_ptr<const EnumMemberSymbol> Member;

    auto ownFields() const { return std::tie(Enum, Member); }
    static constexpr std::array OwnFieldNames{"Enum", "Member"};
};

// A call of a user routine or an external C routine, or of any other callee.
class BoundInvocationExpression final
    : public BoundRecord<BoundInvocationExpression, BoundExpression> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundInvocationExpression;

    BoundInvocationExpression(std::shared_ptr<const BoundExpression> target,
                              BoundList<BoundExpression> arguments, eSemanticType resultType,
                              std::optional<QString> resultUserDefinedTypeName)
        : BoundRecord(resultType, std::move(resultUserDefinedTypeName))
        , Target(std::move(target))
        , Arguments(std::move(arguments)) {}

    const std::shared_ptr<const BoundExpression> Target;
    const BoundList<BoundExpression> Arguments;

    auto ownFields() const { return std::tie(Target, Arguments); }
    static constexpr std::array OwnFieldNames{"Target", "Arguments"};
};

// Arguments holds the written arguments with the defaults the binder supplied.
class BoundSystemFunctionCallExpression final
    : public BoundRecord<BoundSystemFunctionCallExpression, BoundExpression> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundSystemFunctionCallExpression;

    BoundSystemFunctionCallExpression(eSystemFunction function,
                                      BoundList<BoundExpression> arguments,
                                      eSemanticType resultType,
                                      std::optional<QString> resultUserDefinedTypeName)
        : BoundRecord(resultType, std::move(resultUserDefinedTypeName))
        , Function(function)
        , Arguments(std::move(arguments)) {}

    const eSystemFunction Function;
    // The count can exceed what was written: one written argument and one supplied default give
    // two entries. A reader can take the list as complete and needs no default rules of its own.
    const BoundList<BoundExpression> Arguments;

    auto ownFields() const { return std::tie(Function, Arguments); }
    static constexpr std::array OwnFieldNames{"Function", "Arguments"};
};

class BoundUnaryExpression final : public BoundRecord<BoundUnaryExpression, BoundExpression> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundUnaryExpression;

    BoundUnaryExpression(eUnaryOperator op, std::shared_ptr<const BoundExpression> operand,
                         eSemanticType resultType, std::optional<QString> resultUserDefinedTypeName)
        : BoundRecord(resultType, std::move(resultUserDefinedTypeName))
        , Operator(op)
        , Operand(std::move(operand)) {}

    const eUnaryOperator Operator;
    const std::shared_ptr<const BoundExpression> Operand;

    auto ownFields() const { return std::tie(Operator, Operand); }
    static constexpr std::array OwnFieldNames{"Operator", "Operand"};
};

// Nesting carries precedence: a + b * c is an addition whose Right is the product, while (a + b) *
// c is a product whose Left is the sum. Code that writes the operators out must keep that
// grouping.
class BoundBinaryExpression final : public BoundRecord<BoundBinaryExpression, BoundExpression> {
public:
    static constexpr eBoundNodeKind Kind = eBoundNodeKind::BoundBinaryExpression;

    // The result type is a separate argument because it can differ from that of both operands, as
    // when two strings are compared.
    BoundBinaryExpression(std::shared_ptr<const BoundExpression> left, eBinaryOperator op,
                          std::shared_ptr<const BoundExpression> right, eSemanticType resultType,
                          std::optional<QString> resultUserDefinedTypeName)
        : BoundRecord(resultType, std::move(resultUserDefinedTypeName))
        , Left(std::move(left))
        , Operator(op)
        , Right(std::move(right)) {}

    const std::shared_ptr<const BoundExpression> Left;
    const eBinaryOperator Operator;
    const std::shared_ptr<const BoundExpression> Right;

    // Left and Right are not interchangeable for operators such as subtraction, so their order is
    // part of the node's meaning.
    auto ownFields() const { return std::tie(Left, Operator, Right); }
    static constexpr std::array OwnFieldNames{"Left", "Operator", "Right"};
};

} // namespace Morvane
