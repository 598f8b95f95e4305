/*
 * Produces the parameter hint for the call at the caret. The invocation scanner supplies the
 * callee's name and the argument index, and the name is then looked up in up to three sources in a
 * fixed order. A source that knows the name ends the search, so a routine that shares its name
 * with a system function stays hidden. The results are reset on entry, so a failed attempt leaves
 * no old hint behind.
 */
#include "ParameterHint.h"

#include "InvocationScanner.h"

#include "semantics/RuntimeHelperFacts.h"
#include "semantics/SystemFunctionFacts.h"
#include "support/NameComparison.h"

namespace Morvane {

namespace {

QString parameterText(const QString &name, eSemanticType type) {
    return name + QStringLiteral(" As ") + toString(type);
}

// Without a parameter list the signature holds the name alone, just as for a callee whose list is
// empty.
ParameterHintSignature hintSignature(const QString &name,
                                     const SystemFunctionParameterList &parameters) {
    ParameterHintSignature signature{name, {}};
    if (parameters)
        for (const SystemFunctionParameter &parameter : *parameters)
            signature.Parameters.append(parameterText(parameter.Name, parameter.Type));
    return signature;
}

} // namespace

bool TryGetParameterHintSignatures(const EditorAnalysis &analysis, const QString &name,
                                   std::vector<ParameterHintSignature> &signatures) {
    signatures.clear();
    // Cls is only a starting value; the variable is read only after TryGetFunction has returned
    // true.
    eSystemFunction function = eSystemFunction::Cls;
    if (SystemFunctionFacts::TryGetFunction(name, function)) {
        for (const SystemFunctionSignature &signature :
             SystemFunctionFacts::GetSignatures(function))
            signatures.push_back(hintSignature(
                SystemFunctionFacts::GetDisplayName(signature.Function), signature.Parameters));
        return true;
    }
    if (const RuntimeHelperSignature *helper = RuntimeHelperFacts::Signatures().find(name)) {
        signatures.push_back(hintSignature(helper->Name, helper->Parameters));
        return true;
    }
    if (const RoutineSymbolList routines = analysis.Routines()) {
        for (const RoutineSymbol &routine : *routines) {
            if (!namesEqual(routine.Name, name))
                continue;
            ParameterHintSignature signature{routine.Name, {}};
            if (routine.Parameters)
                for (const DeclaredSymbol &parameter : *routine.Parameters)
                    signature.Parameters.append(parameterText(parameter.Name, parameter.Type));
            signatures.push_back(std::move(signature));
        }
    }
    // The result can be empty only after the routine search, since the two sources above return
    // from their own branches.
    return !signatures.empty();
}

bool TryComputeParameterHint(const QString &text, int caretOffset, const EditorAnalysis &analysis,
                             std::vector<ParameterHintSignature> &signatures,
                             int &activeParameter) {
    signatures.clear();
    activeParameter = 0;
    std::optional<InvocationContext> context;
    // The context is read only when the scan has succeeded, because the || stops at the first
    // failure.
    if (!TryGetInvocationContext(text, caretOffset, context) ||
        !TryGetParameterHintSignatures(analysis, context->Name, signatures))
        return false;
    // The index is not limited to the number of parameters: after "f(a, b, " it is 2 even if f
    // takes only two, so a user of it has to check the range.
    activeParameter = context->ParameterIndex;
    return true;
}

bool ShouldRefreshParameterHintOnTextInput(const QString &typedText) {
    // One matching character is enough when several arrive at once. A "(" can open a call, a ","
    // moves to the next argument, and white space can begin the arguments of a call without
    // parentheses.
    for (const QChar c : typedText) {
        if (c == u'(' || c == u',' || c.isSpace())
            return true;
    }
    return false;
}

} // namespace Morvane
