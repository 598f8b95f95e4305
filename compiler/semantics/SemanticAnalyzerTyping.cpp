/*
 * Works out, without running anything, what type an expression has and how many array dimensions
 * it keeps. GetExpressionType switches on the node kind and hands the larger cases to helpers,
 * which call back into it for their operands, so a type is built from the leaves upward. Array
 * rank follows a separate path with its own recursion, because a TypePair carries no rank. Names
 * are resolved through the Scope passed in and through the analyzer's tables of enums, routines
 * and function results, which must hold a declaration before an expression using it is typed. An
 * expression that cannot be typed yields a default TypePair rather than an error.
 */
#include "SemanticAnalyzerState.h"

#include "BinaryResultType.h"
#include "IdentifierTypeFacts.h"
#include "SystemFunctionFacts.h"
#include "support/NameComparison.h"

#include <cmath>
#include <limits>

namespace Morvane {

namespace {

using TypePair = SemanticAnalyzer::State::TypePair;

// Chooses by the position of the alternative held in the variant, so the case numbers must follow
// the order in which LiteralValue lists its alternatives. Index 2, for example, is the integer
// alternative.
TypePair literalType(const LiteralValue &value) {
    switch (value.index()) {
    case 0:
        return TypePair{eSemanticType::String, std::nullopt};
    case 1:
        return TypePair{eSemanticType::Double, std::nullopt};
    case 2:
        return TypePair{eSemanticType::Integer, std::nullopt};
    default:
        return TypePair{eSemanticType::Boolean, std::nullopt};
    }
}

// Lets an enum value and a plain integer count as one type when arguments are compared.
eSemanticType enumAsInteger(eSemanticType type) {
    return type == eSemanticType::Enum ? eSemanticType::Integer : type;
}

} // namespace

// Recurses through parentheses, operands and targets. A node kind without a case here falls to the
// default pair, so a new kind of expression stays untyped until it gets its own case.
TypePair SemanticAnalyzer::State::GetExpressionType(const ExpressionSyntax &expression,
                                                    const Scope &scope) const {
    switch (expression.kind()) {
    case eSyntaxKind::LiteralExpressionSyntax:
        return literalType(static_cast<const LiteralExpressionSyntax &>(expression).Value);
    case eSyntaxKind::IdentifierExpressionSyntax: {
        const Symbol *symbol =
            scope.TryResolve(static_cast<const IdentifierExpressionSyntax &>(expression).Name);
        // A name that does not resolve gives the default pair; nothing is reported from here.
        return symbol ? TypePair{symbol->Type, symbol->UserDefinedTypeName} : TypePair{};
    }
    case eSyntaxKind::NewExpressionSyntax:
        return TypePair{eSemanticType::UserDefined,
                        static_cast<const NewExpressionSyntax &>(expression).TypeName};
    case eSyntaxKind::ParenthesizedExpressionSyntax:
        return GetExpressionType(
            *static_cast<const ParenthesizedExpressionSyntax &>(expression).Expression, scope);
    case eSyntaxKind::MemberAccessExpressionSyntax:
        return GetMemberAccessType(static_cast<const MemberAccessExpressionSyntax &>(expression),
                                   scope);
    case eSyntaxKind::IndexExpressionSyntax:
        return GetIndexExpressionType(static_cast<const IndexExpressionSyntax &>(expression),
                                      scope);
    case eSyntaxKind::SystemFunctionCallExpressionSyntax:
        return GetSystemFunctionResult(
            static_cast<const SystemFunctionCallExpressionSyntax &>(expression).Function);
    case eSyntaxKind::InvocationExpressionSyntax:
        return GetInvocationType(static_cast<const InvocationExpressionSyntax &>(expression));
    case eSyntaxKind::UnaryExpressionSyntax: {
        const auto &unary = static_cast<const UnaryExpressionSyntax &>(expression);
        // Not gives Boolean whatever its operand is, so the operand is not visited. Other unary
        // operators keep the operand's type: negating an Integer stays Integer.
        if (unary.Operator == eUnaryOperator::Not)
            return TypePair{eSemanticType::Boolean, std::nullopt};
        return GetExpressionType(*unary.Operand, scope);
    }
    case eSyntaxKind::BinaryExpressionSyntax:
        return GetBinaryExpressionType(static_cast<const BinaryExpressionSyntax &>(expression),
                                       scope);
    default:
        return TypePair{};
    }
}

// Types only what the node itself shows, since there is no scope to resolve names in. Identifiers,
// operators and even a parenthesized literal therefore give the default pair.
TypePair SemanticAnalyzer::State::GetInferredExpressionType(const ExpressionSyntax &expression) {
    switch (expression.kind()) {
    case eSyntaxKind::LiteralExpressionSyntax:
        return literalType(static_cast<const LiteralExpressionSyntax &>(expression).Value);
    case eSyntaxKind::NewExpressionSyntax:
        return TypePair{eSemanticType::UserDefined,
                        static_cast<const NewExpressionSyntax &>(expression).TypeName};
    case eSyntaxKind::SystemFunctionCallExpressionSyntax:
        return GetSystemFunctionResult(
            static_cast<const SystemFunctionCallExpressionSyntax &>(expression).Function);
    default:
        return TypePair{};
    }
}

TypePair
SemanticAnalyzer::State::GetMemberAccessType(const MemberAccessExpressionSyntax &expression,
                                             const Scope &scope) const {
    if (const auto target = syntaxCast<IdentifierExpressionSyntax>(expression.Target)) {
        // Tested before the target is typed, so an enum's name wins over a variable of the same
        // name. The member's name is not looked up on this path.
        if (m_enumDeclarations.contains(target->Name))
            return TypePair{eSemanticType::Integer, std::nullopt};
    }
    const TypePair targetType = GetExpressionType(*expression.Target, scope);
    // Fields can be looked up only through a type name, so a target that is not of a user type, or
    // whose type name is absent, ends here with the default pair.
    if (targetType.Type != eSemanticType::UserDefined || !targetType.UserDefinedTypeName)
        return TypePair{};
    const FieldSymbol &field =
        GetField(*targetType.UserDefinedTypeName, expression.MemberName, expression);
    return TypePair{field.Type, field.UserDefinedTypeName};
}

// An element has the type its array was declared with, so the indices play no part. In a chain of
// index expressions each level passes on the type of the innermost target.
TypePair SemanticAnalyzer::State::GetIndexExpressionType(const IndexExpressionSyntax &expression,
                                                         const Scope &scope) const {
    return GetExpressionType(*expression.Target, scope);
}

// Tries the possible callees in a fixed order: a system function reference, a system function's
// name, a declared routine, and last an external routine. A system function is thus chosen before
// a routine of the same name.
TypePair SemanticAnalyzer::State::GetInvocationType(const InvocationExpressionSyntax &call) const {
    if (const auto reference = syntaxCast<SystemFunctionReferenceExpressionSyntax>(call.Target))
        return GetSystemFunctionResult(reference->Function);
    const auto identifier = syntaxCast<IdentifierExpressionSyntax>(call.Target);
    if (!identifier)
        return TypePair{};
    const NameKey name(identifier->Name);
    // Only a starting value for the output parameter; it is read only after a successful lookup.
    eSystemFunction function = eSystemFunction::Cls;
    if (SystemFunctionFacts::TryGetFunction(name, function))
        return GetSystemFunctionResult(function);
    // Declared routines stop here, before the suffix rule, and get the default pair.
    // GetStoredValueType is the method that reads their results from m_functionResults.
    if (m_routineSignatures.contains(name))
        return TypePair{};
    // An external C routine: its result type follows the name's suffix.
    return TypePair{IdentifierTypeFacts::GetTypeFromIdentifierSuffix(identifier->Name),
                    std::nullopt};
}

// Differs from GetExpressionType only when the whole expression is a call to a function with a
// recorded result. Parentheses are peeled so that (F(1)) is typed like F(1), whereas in F(1) + 1
// the call is an operand and goes through GetExpressionType.
TypePair SemanticAnalyzer::State::GetStoredValueType(const ExpressionSyntax &expression,
                                                     const Scope &scope) const {
    if (expression.kind() == eSyntaxKind::InvocationExpressionSyntax) {
        const auto &call = static_cast<const InvocationExpressionSyntax &>(expression);
        if (const auto identifier = syntaxCast<IdentifierExpressionSyntax>(call.Target)) {
            if (const TypePair *result = m_functionResults.find(identifier->Name))
                return *result;
        }
    }
    if (expression.kind() == eSyntaxKind::ParenthesizedExpressionSyntax)
        return GetStoredValueType(
            *static_cast<const ParenthesizedExpressionSyntax &>(expression).Expression, scope);
    return GetExpressionType(expression, scope);
}

// Any operator whose result rule is not arithmetic gives Boolean. Otherwise both operands are
// typed first and binaryResultType combines the two types with the operator; their user type names
// are dropped.
TypePair SemanticAnalyzer::State::GetBinaryExpressionType(const BinaryExpressionSyntax &expression,
                                                          const Scope &scope) const {
    // The operands' types matter only to arithmetic.
    if (binaryOperatorFacts(expression.Operator).ResultRule != eBinaryResultRule::Arithmetic)
        return TypePair{eSemanticType::Boolean, std::nullopt};
    return TypePair{binaryResultType(expression.Operator,
                                     GetExpressionType(*expression.Left, scope).Type,
                                     GetExpressionType(*expression.Right, scope).Type),
                    std::nullopt};
}

// Takes both halves from the function's first signature. A function without signatures makes the
// lookup throw InvalidOperationError.
TypePair SemanticAnalyzer::State::GetSystemFunctionResult(eSystemFunction function) {
    return TypePair{SystemFunctionFacts::GetResultType(function),
                    SystemFunctionFacts::GetResultUserDefinedTypeName(function)};
}

// Gives the declared rank of a variable or field, with 0 for anything that is not an array. An
// index expression also gives 0 here; GetIndexableArrayRank is the one that counts remaining
// dimensions.
int SemanticAnalyzer::State::GetArrayRank(const ExpressionSyntax &expression,
                                          const Scope &scope) const {
    switch (expression.kind()) {
    case eSyntaxKind::IdentifierExpressionSyntax: {
        const Symbol *symbol =
            scope.TryResolve(static_cast<const IdentifierExpressionSyntax &>(expression).Name);
        return symbol ? symbol->ArrayRank : 0;
    }
    case eSyntaxKind::MemberAccessExpressionSyntax:
        return GetMemberAccessArrayRank(
            static_cast<const MemberAccessExpressionSyntax &>(expression), scope);
    case eSyntaxKind::ParenthesizedExpressionSyntax:
        return GetArrayRank(
            *static_cast<const ParenthesizedExpressionSyntax &>(expression).Expression, scope);
    default:
        return 0;
    }
}

// Gives the number of dimensions that can still be indexed, by subtracting the indices at each
// level of a chain. For a of rank 3, a(1) leaves 2, and indexing that once more leaves 1.
int SemanticAnalyzer::State::GetIndexableArrayRank(const ExpressionSyntax &expression,
                                                   const Scope &scope) const {
    switch (expression.kind()) {
    case eSyntaxKind::IndexExpressionSyntax: {
        // Fewer indices than dimensions leave a sub-array.
        const auto &index = static_cast<const IndexExpressionSyntax &>(expression);
        // The count is made an int so that the subtraction can go below zero. Two indices on a
        // rank 1 array give -1, which the next line raises to 0.
        const int rank = GetIndexableArrayRank(*index.Target, scope) - int(index.Indices->size());
        return std::max(rank, 0);
    }
    case eSyntaxKind::ParenthesizedExpressionSyntax:
        return GetIndexableArrayRank(
            *static_cast<const ParenthesizedExpressionSyntax &>(expression).Expression, scope);
    default:
        return GetArrayRank(expression, scope);
    }
}

// Mirrors GetMemberAccessType but returns the field's rank. It has no enum step, as a target that
// is not of a user type already gives 0.
int SemanticAnalyzer::State::GetMemberAccessArrayRank(
    const MemberAccessExpressionSyntax &expression, const Scope &scope) const {
    const TypePair targetType = GetExpressionType(*expression.Target, scope);
    if (targetType.Type != eSemanticType::UserDefined || !targetType.UserDefinedTypeName)
        return 0;
    return GetField(*targetType.UserDefinedTypeName, expression.MemberName, expression).ArrayRank;
}

bool SemanticAnalyzer::State::TryGetIntegerLiteral(const ExpressionSyntax &expression,
                                                   qint64 &value) {
    // Set before any check, so a failed call leaves 0 behind.
    value = 0;
    if (expression.kind() != eSyntaxKind::LiteralExpressionSyntax)
        return false;
    const LiteralValue &literal = static_cast<const LiteralExpressionSyntax &>(expression).Value;
    if (const qint64 *integer = std::get_if<qint64>(&literal)) {
        value = *integer;
        return true;
    }
    const double *number = std::get_if<double>(&literal);
    constexpr double twoToThe63 = 9223372036854775808.0;
    // The range test is written as a negation so that NaN, for which both comparisons are false,
    // is refused too. It must precede the cast, which is undefined for values out of range. So 3.0
    // is accepted as 3, while 2.5 and 1e300 are refused.
    if (!number || !(*number >= -twoToThe63 && *number <= twoToThe63) ||
        *number != std::trunc(*number))
        return false;
    // 2^63 itself is one past the range; casting it would be undefined.
    value = *number == twoToThe63 ? std::numeric_limits<qint64>::max() : qint64(*number);
    return true;
}

// Apart from Unknown, which fits everything so that an untyped argument raises no further
// mismatch, types must be the same: an Integer argument does not fit a Double parameter.
bool SemanticAnalyzer::State::AreCompatibleArgumentTypes(const TypePair &argument,
                                                         const TypePair &parameter) {
    if (argument.Type == eSemanticType::Unknown || parameter.Type == eSemanticType::Unknown)
        return true;
    const eSemanticType argumentType = enumAsInteger(argument.Type);
    if (argumentType != enumAsInteger(parameter.Type))
        return false;
    // Names are compared for user types only, so values of two different enums are compatible,
    // both having become Integer.
    if (argumentType != eSemanticType::UserDefined)
        return true;
    // Two unnamed user types match each other, but an unnamed one does not match a named one.
    if (!argument.UserDefinedTypeName || !parameter.UserDefinedTypeName)
        return !argument.UserDefinedTypeName && !parameter.UserDefinedTypeName;
    return namesEqual(*argument.UserDefinedTypeName, *parameter.UserDefinedTypeName);
}

// Shows the declared name of an enum or user type, or "Object" when the pair has no name; other
// types use their toString text.
QString SemanticAnalyzer::State::GetDisplayTypeName(const TypePair &type) {
    if (type.Type == eSemanticType::Enum || type.Type == eSemanticType::UserDefined)
        return type.UserDefinedTypeName.value_or(QStringLiteral("Object"));
    return toString(type.Type);
}

} // namespace Morvane
