#include "StatementRuntimeCalls.h"

#include "BoundProgramWalks.h"

namespace Morvane {

namespace {

bool callsRuntime(const BoundExpression &expression,
                  const QSet<const BoundInvocationExpression *> &externalCalls) {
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
        if (target.kind() != eBoundNodeKind::BoundRoutineReferenceExpression)
            return true;
        const RoutineSymbol &routine =
            *static_cast<const BoundRoutineReferenceExpression &>(target).Symbol;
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
    const auto anyCallsRuntime = [&](std::initializer_list<const BoundExpression *> expressions) {
        bool calls = false;
        for (const BoundExpression *expression : expressions) {
            if (expression && !calls)
                EnumerateExpressions(*expression, [&](const BoundExpression &part) {
                    calls = calls || callsRuntime(part, externalCalls);
                });
        }
        return calls;
    };
    switch (statement.kind()) {
    case eBoundNodeKind::BoundExpressionStatement:
        return anyCallsRuntime(
            {static_cast<const BoundExpressionStatement &>(statement).Expression.get()});
    case eBoundNodeKind::BoundAssignmentStatement: {
        const auto &assignment = static_cast<const BoundAssignmentStatement &>(statement);
        return anyCallsRuntime({assignment.Target.get(), assignment.Value.get()});
    }
    case eBoundNodeKind::BoundIfStatement: {
        // The ElseIf conditions run under the If's location, having no hook of their own.
        const auto &ifStatement = static_cast<const BoundIfStatement &>(statement);
        if (anyCallsRuntime({ifStatement.Condition.get()}))
            return true;
        for (const auto &clause : *ifStatement.ElseIfClauses) {
            if (anyCallsRuntime({clause->Condition.get()}))
                return true;
        }
        return false;
    }
    case eBoundNodeKind::BoundWhileStatement:
        return anyCallsRuntime(
            {static_cast<const BoundWhileStatement &>(statement).Condition.get()});
    case eBoundNodeKind::BoundForStatement: {
        const auto &loop = static_cast<const BoundForStatement &>(statement);
        return anyCallsRuntime({loop.StartValue.get(), loop.EndValue.get(), loop.StepValue.get()});
    }
    case eBoundNodeKind::BoundRepeatStatement:
        return anyCallsRuntime(
            {static_cast<const BoundRepeatStatement &>(statement).UntilCondition.get()});
    case eBoundNodeKind::BoundReturnStatement:
        return returnType == eSemanticType::String ||
               anyCallsRuntime(
                   {static_cast<const BoundReturnStatement &>(statement).Expression.get()});
    case eBoundNodeKind::BoundLabelStatement:
    case eBoundNodeKind::BoundGotoStatement:
        return false;
    default:
        return true;
    }
}

} // namespace Morvane
