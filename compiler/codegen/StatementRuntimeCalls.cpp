/*
 * Judges a statement from its kind and from its own expressions taken one at a time.
 * mayCallRuntimeWithoutLocation settles some kinds outright and hands the parts of the others to
 * callsRuntime, and a single hit decides the answer. callsRuntime looks at one node without
 * descending, so a nested call counts only because the walk passes it in as a part.
 */
#include "StatementRuntimeCalls.h"

#include "BoundProgramWalks.h"

namespace Morvane {

namespace {

bool callsRuntime(const BoundExpression &expression,
                  const QSet<const BoundInvocationExpression *> &externalCalls) {
    // The type alone decides here, so any expression that yields text counts, whatever its kind.
    if (expression.Type == eSemanticType::String)
        return true;
    switch (expression.kind()) {
    case eBoundNodeKind::BoundSystemFunctionCallExpression:
    case eBoundNodeKind::BoundNewExpression:
        return true;
    case eBoundNodeKind::BoundInvocationExpression: {
        const auto &invocation = static_cast<const BoundInvocationExpression &>(expression);
        if (externalCalls.contains(&invocation))
            return true;
        // An argument for a text parameter may be converted to text.
        const auto &target = *invocation.Target;
        // Without a direct routine reference there is no parameter list to inspect, so the answer
        // has to be yes.
        if (target.kind() != eBoundNodeKind::BoundRoutineReferenceExpression)
            return true;
        const RoutineSymbol &routine =
            *static_cast<const BoundRoutineReferenceExpression &>(target).Symbol;
        // An Integer argument does not show up as text by its own type; only the String parameter
        // it is passed to reveals the possible conversion.
        for (const DeclaredSymbol &parameter : *routine.Parameters) {
            if (parameter.Type == eSemanticType::String)
                return true;
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace

bool mayCallRuntimeWithoutLocation(const BoundStatement &statement, eSemanticType returnType,
                                   const QSet<const BoundInvocationExpression *> &externalCalls) {
    switch (statement.kind()) {
    case eBoundNodeKind::BoundLabelStatement:
    case eBoundNodeKind::BoundGotoStatement:
        return false;
    case eBoundNodeKind::BoundReturnStatement:
        // Tested before the expressions, because returning an Integer from a String routine would
        // otherwise look free of runtime calls.
        if (returnType == eSemanticType::String)
            return true;
        [[fallthrough]];
    case eBoundNodeKind::BoundExpressionStatement:
    case eBoundNodeKind::BoundAssignmentStatement:
    // The ElseIf conditions are among the If's own: they run under its location, having no hook
    // of their own.
    case eBoundNodeKind::BoundIfStatement:
    case eBoundNodeKind::BoundWhileStatement:
    case eBoundNodeKind::BoundForStatement:
    case eBoundNodeKind::BoundRepeatStatement: {
        bool calls = false;
        EnumerateOwnExpressions(statement, [&](const BoundExpression &part) {
            calls = calls || callsRuntime(part, externalCalls);
        });
        return calls;
    }
    // A statement kind not listed above counts as calling the runtime: a needless location costs
    // little, a missing one loses the place of a failure.
    default:
        return true;
    }
}

} // namespace Morvane
