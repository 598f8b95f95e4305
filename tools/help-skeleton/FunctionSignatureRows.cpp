/*
 * Turns the catalogue's signatures of a function into display text, one call and one result per
 * signature. Each parameter is worded by parameterText and the pieces are joined inside the
 * parentheses, so a signature without parameters reads as the name followed by "()". The text is
 * plain and not yet escaped for markup.
 */
#include "FunctionSignatureRows.h"

#include "semantics/SystemFunctionFacts.h"

#include <QStringList>

namespace Morvane {

namespace {

// The catalogue marks the parameters that take an array or an object of any type with types
// that no program can write, so they are named in words.
QString parameterText(const SystemFunctionParameter &parameter) {
    // These two types return early, so ArrayRank plays no part in their text.
    switch (parameter.Type) {
    case eSemanticType::Unknown:
        return parameter.Name + QStringLiteral(" As any array");
    case eSemanticType::UserDefined:
        return parameter.Name + QStringLiteral(" As any object");
    default:
        break;
    }
    // The rank shows as commas, one fewer than the dimensions: rank 1 gives "()", rank 2 gives
    // "(,)", and rank 0 gives no brackets.
    const QString brackets =
        parameter.ArrayRank > 0 ? u'(' + QString(parameter.ArrayRank - 1, u',') + u')' : QString();
    return parameter.Name + brackets + QStringLiteral(" As ") + toString(parameter.Type);
}

QString resultText(const SystemFunctionSignature &signature) {
    if (signature.ResultType == eSemanticType::Void)
        return QStringLiteral("none");
    // A named user-defined type takes precedence over the general name of ResultType.
    if (signature.ResultUserDefinedTypeName)
        return *signature.ResultUserDefinedTypeName;
    return toString(signature.ResultType);
}

} // namespace

std::vector<FunctionSignatureRow> functionSignatureRows(eSystemFunction function) {
    std::vector<FunctionSignatureRow> rows;
    const QString name = SystemFunctionFacts::GetDisplayName(function);
    for (const SystemFunctionSignature &signature : SystemFunctionFacts::GetSignatures(function)) {
        QStringList parameters;
        for (const SystemFunctionParameter &parameter : *signature.Parameters)
            parameters << parameterText(parameter);
        rows.push_back(
            {name + u'(' + parameters.join(QStringLiteral(", ")) + u')', resultText(signature)});
    }
    return rows;
}

} // namespace Morvane
