/*
 * Checks the expressions of a program against the collected declarations and the current scope.
 * AnalyzeExpression dispatches on the node kind and recurses into operands, handing identifiers,
 * member accesses, indexes and calls to their own checks. Calls divide into system functions,
 * which are checked against the catalogue and then by rules of their own, and the program's
 * routines, which are checked against their signatures argument by argument. Operands are analysed
 * before their types or ranks are asked for, so those questions concern names already known to be
 * valid. Errors leave by exception; a normal return means no rule checked here was broken.
 */
#include "SemanticAnalyzerState.h"

#include "SemanticNameSets.h"
#include "SystemFunctionFacts.h"
#include "support/Errors.h"
#include "support/NameComparison.h"
#include "syntax/BinaryOperatorFacts.h"

namespace Morvane {

namespace {

// Returns the first node that is not a parenthesis, however deep. The result is a reference into
// the syntax tree, not a copy.
const ExpressionSyntax &stripParentheses(const ExpressionSyntax &expression) {
    const ExpressionSyntax *inner = &expression;
    while (inner->kind() == eSyntaxKind::ParenthesizedExpressionSyntax)
        inner = static_cast<const ParenthesizedExpressionSyntax *>(inner)->Expression;
    return *inner;
}

// The rest must begin with the closing quote, since only the opening one is added here. For
// ArrayLen and "' expects an array reference" the text reads: system function 'ArrayLen' expects
// an array reference.
QString systemFunctionText(eSystemFunction function, const char *rest) {
    return QStringLiteral("system function '") + toString(function) + QString::fromLatin1(rest);
}

} // namespace

// The scope is const because expressions declare nothing; implicit variables were added by
// CollectImplicitDeclarations beforehand. An expression may be analysed more than once, as call
// arguments are on the system function path.
void SemanticAnalyzer::State::AnalyzeExpression(const ExpressionSyntax &expression,
                                                const Scope &scope) {
    switch (expression.kind()) {
    case eSyntaxKind::LiteralExpressionSyntax:
        return;
    case eSyntaxKind::SystemFunctionReferenceExpressionSyntax:
        // A system function name that is not the target of a call is an error. Call targets do not
        // come this way, because AnalyzeInvocationExpression looks at them first.
        ThrowInvocableReferenceValueError(expression);
        return;
    case eSyntaxKind::NewExpressionSyntax: {
        const QString &typeName = static_cast<const NewExpressionSyntax &>(expression).TypeName;
        // Only types declared in the program are in this table, so New with the name of a built-in
        // type such as TiledMap is refused as well.
        if (!m_typeDeclarations.contains(typeName))
            throwSemanticError(expression.position(),
                               QStringLiteral("unknown type '") + typeName + u'\'');
        return;
    }
    case eSyntaxKind::IdentifierExpressionSyntax: {
        const auto &identifier = static_cast<const IdentifierExpressionSyntax &>(expression);
        // The key is made once and serves the scope lookup and all the table lookups in
        // analyzeIdentifier.
        const NameKey name(identifier.Name);
        const Symbol *symbol = scope.TryResolve(name);
        analyzeIdentifier(identifier, name, symbol);
        return;
    }
    case eSyntaxKind::ParenthesizedExpressionSyntax:
        AnalyzeExpression(
            *static_cast<const ParenthesizedExpressionSyntax &>(expression).Expression, scope);
        return;
    case eSyntaxKind::MemberAccessExpressionSyntax:
        analyzeMemberAccess(static_cast<const MemberAccessExpressionSyntax &>(expression), scope);
        return;
    case eSyntaxKind::IndexExpressionSyntax: {
        const auto &index = static_cast<const IndexExpressionSyntax &>(expression);
        // Target and indices are analysed first, so an undefined name inside them is reported as
        // such, not as a problem of rank.
        AnalyzeExpression(*index.Target, scope);
        for (const auto &indexValue : *index.Indices)
            AnalyzeExpression(*indexValue, scope);
        ValidateIndexExpression(index, scope);
        return;
    }
    case eSyntaxKind::InvocationExpressionSyntax:
        // The false says that the result is used as a value, which rules out Subs and system
        // functions without a result.
        AnalyzeInvocationExpression(static_cast<const InvocationExpressionSyntax &>(expression),
                                    scope, false);
        return;
    case eSyntaxKind::SystemFunctionCallExpressionSyntax:
        AnalyzeSystemFunctionCall(
            static_cast<const SystemFunctionCallExpressionSyntax &>(expression), scope, false);
        return;
    case eSyntaxKind::UnaryExpressionSyntax:
        AnalyzeExpression(*static_cast<const UnaryExpressionSyntax &>(expression).Operand, scope);
        return;
    case eSyntaxKind::BinaryExpressionSyntax: {
        const auto &binary = static_cast<const BinaryExpressionSyntax &>(expression);
        // Must run before the operands are analysed: AnalyzeExpression would also refuse a bare
        // routine name, but with the general message instead of the one about comparing.
        if (isComparisonOperator(binary.Operator)) {
            ValidateInvocableReferenceInComparison(*binary.Left);
            ValidateInvocableReferenceInComparison(*binary.Right);
        }
        AnalyzeExpression(*binary.Left, scope);
        AnalyzeExpression(*binary.Right, scope);
        return;
    }
    default:
        // This is an error of the compiler, not of the program it reads, hence the different
        // exception. A new expression kind needs its own case above.
        throw InvalidOperationError(QStringLiteral("Unsupported expression '") +
                                    toString(expression.kind()) + u'\'');
    }
}

// The symbol is the identifier's entry in the scope, or null.
void SemanticAnalyzer::State::analyzeIdentifier(const IdentifierExpressionSyntax &identifier,
                                                const NameKey &name, const Symbol *symbol) const {
    const QString &text = identifier.Name;
    // The routine test comes before the symbol test and does not depend on it, so having a symbol
    // of the same name in scope does not lift the ban on a bare routine name.
    throwIfRoutineReference(identifier, name);
    if (symbol)
        return;
    // The enumeration name in front of a member is taken care of in analyzeMemberAccess and does
    // not get here; what arrives is the name standing alone as a value.
    if (m_enumDeclarations.contains(name))
        throwSemanticError(identifier.position(), QStringLiteral("cannot use enum type '") + text +
                                                      QStringLiteral("' as a value; use '") + text +
                                                      QStringLiteral(".MemberName'"));
    // These names are valid without any declaration in the program.
    if (isRuntimeConstantName(name) || name.matches(u"Null"))
        return;
    throwSemanticError(identifier.position(),
                       QStringLiteral("undefined variable '") + text + u'\'');
}

void SemanticAnalyzer::State::throwRoutineReferenceError(
    const IdentifierExpressionSyntax &identifier) const {
    throwSemanticError(identifier.position(), QStringLiteral("cannot use routine '") +
                                                  identifier.Name +
                                                  QStringLiteral("' without invoking it"));
}

// Throws only for a bare routine or system function name; any other expression, including an
// ordinary variable, returns normally. A caller must therefore be ready to continue after it.
void SemanticAnalyzer::State::ThrowInvocableReferenceValueError(
    const ExpressionSyntax &expression) const {
    if (expression.kind() == eSyntaxKind::IdentifierExpressionSyntax) {
        const auto &identifier = static_cast<const IdentifierExpressionSyntax &>(expression);
        throwIfRoutineReference(identifier, NameKey(identifier.Name));
    } else if (expression.kind() == eSyntaxKind::SystemFunctionReferenceExpressionSyntax) {
        const eSystemFunction function =
            static_cast<const SystemFunctionReferenceExpressionSyntax &>(expression).Function;
        throwSemanticError(expression.position(),
                           QStringLiteral("cannot use system function '") +
                               SystemFunctionFacts::GetDisplayName(function) +
                               QStringLiteral("' without invoking it"));
    }
}

void SemanticAnalyzer::State::ValidateInvocableReferenceInComparison(
    const ExpressionSyntax &expression) const {
    // Looks through parentheses, so a routine name in brackets gets the same message. A call to
    // the routine is a different node kind and passes.
    const ExpressionSyntax &operand = stripParentheses(expression);
    if (operand.kind() == eSyntaxKind::IdentifierExpressionSyntax) {
        const QString &name = static_cast<const IdentifierExpressionSyntax &>(operand).Name;
        if (m_routineSignatures.contains(name))
            throwSemanticError(operand.position(), QStringLiteral("cannot compare routine '") +
                                                       name +
                                                       QStringLiteral("' without invoking it"));
    } else if (operand.kind() == eSyntaxKind::SystemFunctionReferenceExpressionSyntax) {
        const eSystemFunction function =
            static_cast<const SystemFunctionReferenceExpressionSyntax &>(operand).Function;
        throwSemanticError(operand.position(), QStringLiteral("cannot compare system function '") +
                                                   SystemFunctionFacts::GetDisplayName(function) +
                                                   QStringLiteral("' without invoking it"));
    }
}

// Handles two different things written alike: a member of an enumeration, decided by name alone,
// and a field of an object, decided by the target's type.
void SemanticAnalyzer::State::analyzeMemberAccess(const MemberAccessExpressionSyntax &expression,
                                                  const Scope &scope) {
    const QString &memberName = expression.MemberName;
    if (const auto target = syntaxCast<IdentifierExpressionSyntax>(expression.Target)) {
        // Must precede the analysis of the target, because AnalyzeExpression refuses an
        // enumeration name used as a value. The enumeration therefore also wins over a variable
        // with the same name.
        if (const auto *declaration = m_enumDeclarations.find(target->Name)) {
            for (const auto &member : *(*declaration)->Members) {
                // A match ends the check, as an enumeration member needs nothing from the scope.
                if (namesEqual(member->Name, memberName))
                    return;
            }
            throwSemanticError(expression.position(), QStringLiteral("enum '") + target->Name +
                                                          QStringLiteral("' has no member '") +
                                                          memberName + u'\'');
        }
    }
    AnalyzeExpression(*expression.Target, scope);
    // The type is asked for only after the target has passed its own checks. In a chain of
    // accesses the innermost target is thus checked first, and errors appear from the inside out.
    const TypePair type = GetExpressionType(*expression.Target, scope);
    switch (type.Type) {
    case eSemanticType::UserDefined:
        if (type.UserDefinedTypeName) {
            // Called for its exception only; the field it returns is not needed here.
            GetField(*type.UserDefinedTypeName, memberName, expression);
            return;
        }
        // An object type without a name cannot be searched for fields, so it falls to the general
        // error at the end.
        break;
    case eSemanticType::Enum:
        // No break is needed before the next case, because this call does not return.
        throwSemanticError(
            expression.position(),
            QStringLiteral("cannot access members on an enum-typed variable; use the enum type "
                           "name directly (e.g., '") +
                type.UserDefinedTypeName.value_or(QStringLiteral("EnumType")) + u'.' + memberName +
                QStringLiteral("')"));
    case eSemanticType::Unknown:
        // A call's Unknown may hide an object that the binder types; a variable's type is
        // final. A variable of unknown type (n = New T without a Dim) has no fields in C,
        // so it is refused here, at its position, not later inside the emitter.
        if (!syntaxCast<IdentifierExpressionSyntax>(expression.Target))
            return;
        break;
    default:
        break;
    }
    throwSemanticError(expression.position(), QStringLiteral("cannot access member '") +
                                                  memberName +
                                                  QStringLiteral("' on non-object value"));
}

// Tries the possible targets in a fixed order: a system function reference, a system function
// name, a routine, and last a symbol, which cannot be called. Arguments are analysed before the
// target, so an error in an argument is reported first. A name found in none of these places
// raises nothing here.
void SemanticAnalyzer::State::AnalyzeInvocationExpression(const InvocationExpressionSyntax &call,
                                                          const Scope &scope, bool isStatement) {
    for (const auto &argument : *call.Arguments)
        AnalyzeExpression(*argument, scope);

    // Recasts the call as a system function call with the same position and arguments, so both
    // ways of writing one go through the same checks. The node is temporary and must not be kept
    // beyond the call.
    const auto analyzeAsSystemCall = [&](eSystemFunction function) {
        const SystemFunctionCallExpressionSyntax systemCall(call.position(), function,
                                                            call.Arguments);
        AnalyzeSystemFunctionCall(systemCall, scope, isStatement);
    };
    if (const auto reference = syntaxCast<SystemFunctionReferenceExpressionSyntax>(call.Target)) {
        analyzeAsSystemCall(reference->Function);
        return;
    }
    const auto identifier = syntaxCast<IdentifierExpressionSyntax>(call.Target);
    if (!identifier) {
        // An error inside the target itself takes precedence; if there is none, the target is
        // still not callable and the next statement throws.
        AnalyzeExpression(*call.Target, scope);
        throwSemanticError(call.position(), QStringLiteral("cannot invoke non-routine expression"));
    }
    const NameKey key(identifier->Name);
    // The starting value is a placeholder, read only after TryGetFunction has succeeded and set
    // it.
    eSystemFunction function = eSystemFunction::Cls;
    if (SystemFunctionFacts::TryGetFunction(key, function)) {
        analyzeAsSystemCall(function);
        return;
    }

    const QString &name = identifier->Name;
    if (const RoutineSignature *signature = m_routineSignatures.find(key)) {
        const auto &parameters = *signature->Parameters;
        // The count must match exactly, so there are no optional parameters. The test also keeps
        // the indexing of both lists in the loop below within range.
        if (call.Arguments->size() != parameters.size())
            throwSemanticError(identifier->position(),
                               QStringLiteral("routine '") + name + QStringLiteral("' expects ") +
                                   QString::number(qsizetype(parameters.size())) +
                                   QStringLiteral(" argument(s)"));
        // A Sub may be called only as a statement, because it yields no value.
        if (!isStatement && signature->Kind == eRoutineKind::Sub)
            throwSemanticError(identifier->position(), QStringLiteral("cannot use Sub '") + name +
                                                           QStringLiteral("' as a value"));
        // The lookup needs no null test, since DeclareRoutine enters each routine into both tables
        // under the same key. The syntax is needed for the parameter's name, which the signature
        // does not hold.
        const auto &parameterSyntax = **m_routineParameters.find(key);
        for (std::size_t k = 0; k < parameters.size(); ++k) {
            const ExpressionSyntax &argument = *(*call.Arguments)[k];
            // Scalar or array shape is settled first; only then is a scalar's value type tested,
            // so an array given to a scalar parameter is reported as an array and not as a type
            // mismatch.
            ValidateRoutineArgument(argument, parameters[k], scope);
            ValidatePassedValue(argument, parameters[k], parameterSyntax[k]->Name, scope);
        }
        return;
    }
    if (scope.TryResolve(key))
        throwSemanticError(identifier->position(),
                           QStringLiteral("cannot invoke non-routine '") + name + u'\'');
}

void SemanticAnalyzer::State::AnalyzeSystemFunctionCall(
    const SystemFunctionCallExpressionSyntax &call, const Scope &scope, bool isStatement) {
    const auto &arguments = *call.Arguments;
    for (const auto &argument : arguments)
        AnalyzeExpression(*argument, scope);

    const eSystemFunction function = call.Function;
    const int argumentCount = int(arguments.size());
    // The actual count is passed in so that a function with more than one form can accept it, as
    // ArrayLen does with its optional second argument. A result equal to the actual count means
    // the call fits. This must come before the switch, whose cases read arguments by index without
    // testing how many there are.
    const int expected = SystemFunctionFacts::GetExpectedArgumentCount(function, argumentCount);
    if (expected != argumentCount)
        throwSemanticError(call.position(), systemFunctionText(function, "' expects ") +
                                                QString::number(expected) +
                                                QStringLiteral(" argument(s)"));
    // A function with the result type Void may stand only as a statement.
    if (!isStatement && SystemFunctionFacts::GetResultType(function) == eSemanticType::Void)
        throwSemanticError(call.position(), QStringLiteral("cannot use ") +
                                                systemFunctionText(function, "' as a value"));

    // Only functions with rules beyond the argument count have a case; the others are finished at
    // this point.
    switch (function) {
    case eSystemFunction::Free:
        // An expression of unknown type is refused too, since only a type known to be user-defined
        // passes.
        if (GetExpressionType(*arguments[0], scope).Type != eSemanticType::UserDefined)
            throwSemanticError(
                call.position(),
                systemFunctionText(function, "' expects a user-defined object value"));
        // The object must be reached through a variable, field or element; the result of a call or
        // a New expression has the right type but is refused.
        if (!IsFreeTargetAssignable(*arguments[0]))
            throwSemanticError(call.position(),
                               systemFunctionText(function, "' requires a variable, field, or "
                                                            "indexed object reference"));
        return;
    case eSystemFunction::ArrayLen: {
        const int rank = GetArrayRank(*arguments[0], scope);
        if (rank == 0)
            throwSemanticError(call.position(),
                               systemFunctionText(function, "' expects an array reference"));
        qint64 dimension = 0;
        // Dimensions count from 0: for rank 2, the literals 0 and 1 pass and 2 is refused. A
        // dimension that is not a literal cannot be judged here and passes.
        if (argumentCount == 2 && TryGetIntegerLiteral(*arguments[1], dimension) &&
            (dimension < 0 || dimension >= rank))
            throwSemanticError(
                call.position(),
                systemFunctionText(function, "' dimension ") + QString::number(dimension) +
                    QStringLiteral(" is out of range for array rank ") + QString::number(rank));
        return;
    }
    case eSystemFunction::Resize: {
        const int rank = GetArrayRank(*arguments[0], scope);
        if (rank == 0)
            throwSemanticError(call.position(),
                               systemFunctionText(function, "' expects an array reference"));
        // Rank 0 was dealt with above under its own message, so this one is left for arrays of two
        // or more dimensions.
        if (rank != 1)
            throwSemanticError(call.position(),
                               systemFunctionText(function, "' currently supports only "
                                                            "one-dimensional arrays"));
        // Starting with false means that a single array element is not accepted as the target,
        // while an array field of an element is.
        if (!IsResizeTargetAssignable(*arguments[0], false))
            throwSemanticError(call.position(),
                               systemFunctionText(function, "' requires an array variable or "
                                                            "field reference"));
        // Separate from the test above, which accepts any identifier and does not look at what
        // kind of symbol it names.
        if (IsResizeTargetParameter(*arguments[0], scope))
            throwSemanticError(call.position(),
                               systemFunctionText(function, "' cannot target an array parameter"));
        return;
    }
    case eSystemFunction::LoadImagePixels:
        // The second argument, index 1, must be a one-dimensional Integer array. It must also meet
        // the same target rules as in Resize: a variable or field, and not a parameter itself.
        ValidateSystemFunctionArrayArgument(call, scope, 1, eSemanticType::Integer, 1,
                                            toString(function));
        if (!IsResizeTargetAssignable(*arguments[1], false))
            throwSemanticError(call.position(),
                               systemFunctionText(function, "' requires an array variable or "
                                                            "field reference"));
        if (IsResizeTargetParameter(*arguments[1], scope))
            throwSemanticError(call.position(),
                               systemFunctionText(function, "' cannot target an array parameter"));
        return;
    case eSystemFunction::UpdateImagePixels:
        // Here only the array's shape and element type are checked, so an array parameter is
        // accepted, unlike in LoadImagePixels.
        ValidateSystemFunctionArrayArgument(call, scope, 1, eSemanticType::Integer, 1,
                                            toString(function));
        return;
    default:
        return;
    }
}

void SemanticAnalyzer::State::ValidateSystemFunctionArrayArgument(
    const SystemFunctionCallExpressionSyntax &call, const Scope &scope, int argumentIndex,
    eSemanticType elementType, int rank, const QString &functionName) const {
    // The index counts from 0 and is not checked here; the caller must have verified the argument
    // count, as AnalyzeSystemFunctionCall does before its switch.
    const ExpressionSyntax &argument = *(*call.Arguments)[std::size_t(argumentIndex)];
    const QString prefix = QStringLiteral("system function '") + functionName;
    // The rank must be equal, not merely sufficient. It is tested before the element type, so a
    // scalar is reported as not being an array even when its type would fit.
    if (GetIndexableArrayRank(argument, scope) != rank)
        throwSemanticError(call.position(), prefix +
                                                QStringLiteral("' expects an array reference of "
                                                               "rank ") +
                                                QString::number(rank));
    const TypePair element{elementType, std::nullopt};
    if (!AreCompatibleArgumentTypes(GetExpressionType(argument, scope), element))
        throwSemanticError(call.position(),
                           prefix +
                               QStringLiteral("' expects an array reference with element type '") +
                               GetDisplayTypeName(element) + u'\'');
}

// Giving more indices than the rank is an error, giving fewer is not: for rank 2, one or two
// indices pass and three are refused.
void SemanticAnalyzer::State::ValidateIndexExpression(const IndexExpressionSyntax &expression,
                                                      const Scope &scope) const {
    const int rank = GetIndexableArrayRank(*expression.Target, scope);
    const qsizetype indexCount = qsizetype(expression.Indices->size());
    if (rank > 0) {
        if (indexCount > rank)
            throwSemanticError(expression.position(),
                               QStringLiteral("indexer provides ") + QString::number(indexCount) +
                                   QStringLiteral(" dimension(s) for array rank ") +
                                   QString::number(rank));
        return;
    }
    // With no known rank, only an expression of unknown type may be indexed, because it may still
    // turn out to be an array. A target with a known type is certainly not one.
    if (GetExpressionType(*expression.Target, scope).Type != eSemanticType::Unknown)
        throwSemanticError(expression.position(),
                           QStringLiteral("indexer requires an array reference"));
}

// Checks that argument and parameter agree on being scalar or array, and for arrays on rank and
// element type. The value type of a scalar is not looked at here; ValidatePassedValue does that
// next.
void SemanticAnalyzer::State::ValidateRoutineArgument(const ExpressionSyntax &argument,
                                                      const ParameterSignature &parameter,
                                                      const Scope &scope) const {
    const int rank = GetIndexableArrayRank(argument, scope);
    if (parameter.ArrayRank == 0) {
        if (rank > 0)
            throwSemanticError(argument.position(),
                               QStringLiteral("cannot pass an array reference to a scalar "
                                              "parameter"));
        return;
    }
    // A scalar gets its own message, and only real arrays reach the comparison of ranks. For a
    // parameter of rank 2, a scalar fails here and an array of rank 1 fails in the next test.
    if (rank == 0)
        throwSemanticError(argument.position(),
                           QStringLiteral("argument expects an array reference of rank ") +
                               QString::number(parameter.ArrayRank));
    if (rank != parameter.ArrayRank)
        throwSemanticError(argument.position(), QStringLiteral("argument array rank ") +
                                                    QString::number(rank) +
                                                    QStringLiteral(" does not match expected "
                                                                   "rank ") +
                                                    QString::number(parameter.ArrayRank));
    const TypePair parameterType{parameter.Type, parameter.UserDefinedTypeName};
    // The element type is compared only once the ranks are known to agree.
    if (!AreCompatibleArgumentTypes(GetExpressionType(argument, scope), parameterType))
        throwSemanticError(argument.position(),
                           QStringLiteral("argument array element type does not match expected "
                                          "parameter type '") +
                               GetDisplayTypeName(parameterType) + u'\'');
}

// Scalars take the assignment conversions; arrays were matched by element type.
void SemanticAnalyzer::State::ValidatePassedValue(const ExpressionSyntax &argument,
                                                  const ParameterSignature &parameter,
                                                  const QString &parameterName,
                                                  const Scope &scope) const {
    // ValidateRoutineArgument has already compared the array's element type, so the rules for
    // storing a value do not apply.
    if (parameter.ArrayRank != 0)
        return;
    // Passing a scalar follows the rules for storing a value. The two text pieces let the shared
    // check word its error for a parameter, and the argument's position makes the error point at
    // the argument instead of the whole call.
    ValidateStoredValue(
        GetStoredValueType(argument, scope),
        TypePair{parameter.Type, parameter.UserDefinedTypeName}, QStringLiteral("pass"),
        QStringLiteral("to parameter '") + parameterName + u'\'', argument.position());
}

} // namespace Morvane
