/*
 * Classifies pieces of a bound program: undeclared symbols, called names, literals and array
 * expressions. The symbol tests share one check for undeclared symbols and then separate Null,
 * runtime constants and variables that need storage. The routine lookup keeps its tables between
 * calls, while the free functions hold no state.
 */
#include "BoundProgramWalks.h"

#include "semantics/RuntimeConstants.h"
#include "semantics/SystemFunctionFacts.h"
#include "support/Errors.h"
#include "support/NameComparison.h"

#include <algorithm>
#include <cmath>

namespace Morvane {

void throwUnsupportedCaseItem(const BoundCaseItem &item) {
    throw InvalidOperationError(QStringLiteral("Unsupported bound case item '") +
                                toString(item.kind()) + u'\'');
}

bool isNullSymbol(const DeclaredSymbol &symbol) {
    // A declared variable called Null fails the first test and stays an ordinary variable.
    return isUndeclaredSymbol(symbol) && namesEqual(symbol.Name, u"Null");
}

bool isImplicitVariableSymbol(const DeclaredSymbol &symbol) {
    return isUndeclaredSymbol(symbol) && !RuntimeConstants::Names().contains(symbol.Name) &&
           !namesEqual(symbol.Name, u"Null");
}

// The model is kept by reference for the later, slower lookup, so it must outlive this object.
ProgramRoutineNames::ProgramRoutineNames(const SemanticModel &model)
    : m_model(model) {
    m_spellings.reserve(qsizetype(model.Routines->size()));
    for (const RoutineSymbol &routine : *model.Routines)
        m_spellings.insert(routine.Name);
}

bool ProgramRoutineNames::contains(const QString &name) {
    if (m_spellings.contains(name))
        return true;
    if (!m_names) {
        m_names.emplace();
        for (const RoutineSymbol &routine : *m_model.Routines)
            m_names->insert(routine.Name);
    }
    return m_names->contains(name);
}

bool isExternalRoutineName(ProgramRoutineNames &programRoutines, const QString &name) {
    eSystemFunction function;
    return !programRoutines.contains(name) && !SystemFunctionFacts::TryGetFunction(name, function);
}

bool TryGetIntegerLiteral(const BoundExpression &expression, qint64 &value) {
    if (expression.kind() != eBoundNodeKind::BoundLiteralExpression)
        return false;
    const LiteralValue &literal = static_cast<const BoundLiteralExpression &>(expression).Value;
    if (const qint64 *integer = std::get_if<qint64>(&literal)) {
        value = *integer;
        return true;
    }
    const double *number = std::get_if<double>(&literal);
    // NaN fails the trunc test because it never equals itself, and infinity is stopped by the
    // range. The upper bound is excluded because 2^63 does not fit in a qint64, while -2^63 does.
    // So 3.0 gives 3 and 2.5 is refused.
    if (!number || std::trunc(*number) != *number || *number < -9223372036854775808.0 ||
        *number >= 9223372036854775808.0)
        return false;
    value = qint64(*number);
    return true;
}

int GetIndexableArrayRank(const BoundExpression &expression) {
    switch (expression.kind()) {
    case eBoundNodeKind::BoundVariableExpression:
        return static_cast<const BoundVariableExpression &>(expression).Symbol->ArrayRank;
    case eBoundNodeKind::BoundMemberAccessExpression:
        return static_cast<const BoundMemberAccessExpression &>(expression).Field->ArrayRank;
    case eBoundNodeKind::BoundIndexExpression: {
        const auto &index = static_cast<const BoundIndexExpression &>(expression);
        // Each index closes one dimension: two indices on an array of rank 3 leave 1 open. Surplus
        // indices give 0, not a negative rank.
        return std::max(0, GetIndexableArrayRank(*index.Target) - int(index.Indices->size()));
    }
    default:
        return 0;
    }
}

const BoundExpression &
GetResizableArrayTargetArgument(const BoundSystemFunctionCallExpression &call) {
    // Any function other than Resize is read as having its array second, so callers must pass only
    // the two calls that take a resizable array.
    return *call.Arguments->at(call.Function == eSystemFunction::Resize ? 0 : 1);
}

BoundVariableDeclarations
GetResizableArrayDeclarations(const BoundList<BoundStatement> &statements) {
    BoundVariableDeclarations declarations;
    for (const auto &statement : *statements) {
        if (statement->kind() != eBoundNodeKind::BoundDimStatement)
            continue;
        for (const auto &variable : *static_cast<const BoundDimStatement &>(*statement).Variables) {
            if (variable->Symbol->ArrayRank > 0)
                declarations.push_back(variable);
        }
    }
    return declarations;
}

} // namespace Morvane
