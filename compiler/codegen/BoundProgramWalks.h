#pragma once

#include "semantics/BoundTree.h"
#include "support/NameMap.h"

#include <QSet>
#include <QString>
#include <QtGlobal>

#include <optional>

#include <vector>

namespace Morvane {

// Walks over a bound tree, pre-order. Each walk calls the visitor once per node it yields
// and computes nothing ahead: a new call starts a new walk.

template <typename Visit>
void EnumerateStatements(const BoundStatement &statement, Visit &&visit);

template <typename Visit>
void enumerateBlockStatements(const BoundBlockStatement &block, Visit &&visit) {
    for (const auto &statement : *block.Statements)
        EnumerateStatements(*statement, visit);
}

// The statement, then every statement nested in it.
template <typename Visit>
void EnumerateStatements(const BoundStatement &statement, Visit &&visit) {
    visit(statement);
    switch (statement.kind()) {
    case eBoundNodeKind::BoundBlockStatement:
        enumerateBlockStatements(static_cast<const BoundBlockStatement &>(statement), visit);
        break;
    case eBoundNodeKind::BoundIfStatement: {
        const auto &ifStatement = static_cast<const BoundIfStatement &>(statement);
        EnumerateStatements(*ifStatement.ThenBlock, visit);
        for (const auto &clause : *ifStatement.ElseIfClauses)
            EnumerateStatements(*clause->Body, visit);
        if (ifStatement.ElseBlock)
            EnumerateStatements(*ifStatement.ElseBlock, visit);
        break;
    }
    case eBoundNodeKind::BoundWhileStatement:
        EnumerateStatements(*static_cast<const BoundWhileStatement &>(statement).Body, visit);
        break;
    case eBoundNodeKind::BoundForStatement:
        EnumerateStatements(*static_cast<const BoundForStatement &>(statement).Body, visit);
        break;
    case eBoundNodeKind::BoundRepeatStatement:
        EnumerateStatements(*static_cast<const BoundRepeatStatement &>(statement).Body, visit);
        break;
    case eBoundNodeKind::BoundDoLoopStatement:
        EnumerateStatements(*static_cast<const BoundDoLoopStatement &>(statement).Body, visit);
        break;
    case eBoundNodeKind::BoundSelectStatement: {
        const auto &select = static_cast<const BoundSelectStatement &>(statement);
        for (const auto &clause : *select.Cases)
            EnumerateStatements(*clause->Body, visit);
        if (select.DefaultCase)
            EnumerateStatements(*select.DefaultCase, visit);
        break;
    }
    default:
        break;
    }
}

// Every statement of the program: the top-level statements, then the routine bodies.
template <typename Visit>
void EnumerateStatements(const BoundProgram &program, Visit &&visit) {
    for (const auto &statement : *program.Statements)
        EnumerateStatements(*statement, visit);
    for (const auto &routine : *program.Routines)
        EnumerateStatements(*routine->Body, visit);
}

// The expression, then every sub-expression.
template <typename Visit>
void EnumerateExpressions(const BoundExpression &expression, Visit &&visit) {
    visit(expression);
    switch (expression.kind()) {
    case eBoundNodeKind::BoundMemberAccessExpression:
        EnumerateExpressions(*static_cast<const BoundMemberAccessExpression &>(expression).Target,
                             visit);
        break;
    case eBoundNodeKind::BoundIndexExpression: {
        const auto &index = static_cast<const BoundIndexExpression &>(expression);
        EnumerateExpressions(*index.Target, visit);
        for (const auto &argument : *index.Indices)
            EnumerateExpressions(*argument, visit);
        break;
    }
    case eBoundNodeKind::BoundInvocationExpression: {
        const auto &invocation = static_cast<const BoundInvocationExpression &>(expression);
        EnumerateExpressions(*invocation.Target, visit);
        for (const auto &argument : *invocation.Arguments)
            EnumerateExpressions(*argument, visit);
        break;
    }
    case eBoundNodeKind::BoundSystemFunctionCallExpression:
        for (const auto &argument :
             *static_cast<const BoundSystemFunctionCallExpression &>(expression).Arguments)
            EnumerateExpressions(*argument, visit);
        break;
    case eBoundNodeKind::BoundUnaryExpression:
        EnumerateExpressions(*static_cast<const BoundUnaryExpression &>(expression).Operand, visit);
        break;
    case eBoundNodeKind::BoundBinaryExpression: {
        const auto &binary = static_cast<const BoundBinaryExpression &>(expression);
        EnumerateExpressions(*binary.Left, visit);
        EnumerateExpressions(*binary.Right, visit);
        break;
    }
    default:
        break;
    }
}

// The expressions of one case item; anything but a value or a range raises
// "Unsupported bound case item '...'".
void throwUnsupportedCaseItem(const BoundCaseItem &item);

template <typename Visit>
void EnumerateCaseItemExpressions(const BoundCaseItem &item, Visit &&visit) {
    switch (item.kind()) {
    case eBoundNodeKind::BoundCaseValue:
        EnumerateExpressions(*static_cast<const BoundCaseValue &>(item).Value, visit);
        break;
    case eBoundNodeKind::BoundCaseRange: {
        const auto &range = static_cast<const BoundCaseRange &>(item);
        EnumerateExpressions(*range.Start, visit);
        EnumerateExpressions(*range.End, visit);
        break;
    }
    default:
        throwUnsupportedCaseItem(item);
    }
}

template <typename Visit>
void EnumerateStatementExpressions(const BoundStatement &statement, Visit &&visit);

template <typename Visit>
void enumerateBlockExpressions(const BoundBlockStatement &block, Visit &&visit) {
    for (const auto &statement : *block.Statements)
        EnumerateStatementExpressions(*statement, visit);
}

// The expressions held by the statement and by the statements nested in it.
template <typename Visit>
void EnumerateStatementExpressions(const BoundStatement &statement, Visit &&visit) {
    switch (statement.kind()) {
    case eBoundNodeKind::BoundExpressionStatement:
        EnumerateExpressions(*static_cast<const BoundExpressionStatement &>(statement).Expression,
                             visit);
        break;
    case eBoundNodeKind::BoundAssignmentStatement: {
        const auto &assignment = static_cast<const BoundAssignmentStatement &>(statement);
        EnumerateExpressions(*assignment.Target, visit);
        EnumerateExpressions(*assignment.Value, visit);
        break;
    }
    case eBoundNodeKind::BoundConstStatement:
        for (const auto &constant : *static_cast<const BoundConstStatement &>(statement).Constants)
            EnumerateExpressions(*constant->Value, visit);
        break;
    case eBoundNodeKind::BoundDimStatement:
        for (const auto &variable : *static_cast<const BoundDimStatement &>(statement).Variables)
            for (const auto &dimension : *variable->Dimensions)
                EnumerateExpressions(*dimension, visit);
        break;
    case eBoundNodeKind::BoundIfStatement: {
        const auto &ifStatement = static_cast<const BoundIfStatement &>(statement);
        EnumerateExpressions(*ifStatement.Condition, visit);
        enumerateBlockExpressions(*ifStatement.ThenBlock, visit);
        for (const auto &clause : *ifStatement.ElseIfClauses) {
            EnumerateExpressions(*clause->Condition, visit);
            enumerateBlockExpressions(*clause->Body, visit);
        }
        if (ifStatement.ElseBlock)
            enumerateBlockExpressions(*ifStatement.ElseBlock, visit);
        break;
    }
    case eBoundNodeKind::BoundWhileStatement: {
        const auto &whileStatement = static_cast<const BoundWhileStatement &>(statement);
        EnumerateExpressions(*whileStatement.Condition, visit);
        enumerateBlockExpressions(*whileStatement.Body, visit);
        break;
    }
    case eBoundNodeKind::BoundForStatement: {
        const auto &forStatement = static_cast<const BoundForStatement &>(statement);
        EnumerateExpressions(*forStatement.StartValue, visit);
        EnumerateExpressions(*forStatement.EndValue, visit);
        if (forStatement.StepValue)
            EnumerateExpressions(*forStatement.StepValue, visit);
        enumerateBlockExpressions(*forStatement.Body, visit);
        break;
    }
    case eBoundNodeKind::BoundRepeatStatement: {
        const auto &repeat = static_cast<const BoundRepeatStatement &>(statement);
        enumerateBlockExpressions(*repeat.Body, visit);
        EnumerateExpressions(*repeat.UntilCondition, visit);
        break;
    }
    case eBoundNodeKind::BoundDoLoopStatement: {
        const auto &loop = static_cast<const BoundDoLoopStatement &>(statement);
        enumerateBlockExpressions(*loop.Body, visit);
        if (loop.Condition)
            EnumerateExpressions(*loop.Condition, visit);
        break;
    }
    case eBoundNodeKind::BoundSelectStatement: {
        const auto &select = static_cast<const BoundSelectStatement &>(statement);
        EnumerateExpressions(*select.Expression, visit);
        for (const auto &clause : *select.Cases) {
            for (const auto &item : *clause->Items)
                EnumerateCaseItemExpressions(*item, visit);
            enumerateBlockExpressions(*clause->Body, visit);
        }
        if (select.DefaultCase)
            enumerateBlockExpressions(*select.DefaultCase, visit);
        break;
    }
    case eBoundNodeKind::BoundReturnStatement: {
        const auto &returnStatement = static_cast<const BoundReturnStatement &>(statement);
        if (returnStatement.Expression)
            EnumerateExpressions(*returnStatement.Expression, visit);
        break;
    }
    case eBoundNodeKind::BoundBlockStatement:
        enumerateBlockExpressions(static_cast<const BoundBlockStatement &>(statement), visit);
        break;
    default:
        break;
    }
}

// The expressions the statement holds itself, in the order EnumerateStatementExpressions
// meets them, without those of the statements nested in it. Over the program's statement
// walk this meets every expression once, each where the full walk meets it last.
template <typename Visit>
void EnumerateOwnExpressions(const BoundStatement &statement, Visit &&visit) {
    switch (statement.kind()) {
    case eBoundNodeKind::BoundExpressionStatement:
        EnumerateExpressions(*static_cast<const BoundExpressionStatement &>(statement).Expression,
                             visit);
        break;
    case eBoundNodeKind::BoundAssignmentStatement: {
        const auto &assignment = static_cast<const BoundAssignmentStatement &>(statement);
        EnumerateExpressions(*assignment.Target, visit);
        EnumerateExpressions(*assignment.Value, visit);
        break;
    }
    case eBoundNodeKind::BoundConstStatement:
        for (const auto &constant : *static_cast<const BoundConstStatement &>(statement).Constants)
            EnumerateExpressions(*constant->Value, visit);
        break;
    case eBoundNodeKind::BoundDimStatement:
        for (const auto &variable : *static_cast<const BoundDimStatement &>(statement).Variables)
            for (const auto &dimension : *variable->Dimensions)
                EnumerateExpressions(*dimension, visit);
        break;
    case eBoundNodeKind::BoundIfStatement: {
        const auto &ifStatement = static_cast<const BoundIfStatement &>(statement);
        EnumerateExpressions(*ifStatement.Condition, visit);
        for (const auto &clause : *ifStatement.ElseIfClauses)
            EnumerateExpressions(*clause->Condition, visit);
        break;
    }
    case eBoundNodeKind::BoundWhileStatement:
        EnumerateExpressions(*static_cast<const BoundWhileStatement &>(statement).Condition, visit);
        break;
    case eBoundNodeKind::BoundForStatement: {
        const auto &forStatement = static_cast<const BoundForStatement &>(statement);
        EnumerateExpressions(*forStatement.StartValue, visit);
        EnumerateExpressions(*forStatement.EndValue, visit);
        if (forStatement.StepValue)
            EnumerateExpressions(*forStatement.StepValue, visit);
        break;
    }
    case eBoundNodeKind::BoundRepeatStatement:
        EnumerateExpressions(*static_cast<const BoundRepeatStatement &>(statement).UntilCondition,
                             visit);
        break;
    case eBoundNodeKind::BoundDoLoopStatement: {
        const auto &loop = static_cast<const BoundDoLoopStatement &>(statement);
        if (loop.Condition)
            EnumerateExpressions(*loop.Condition, visit);
        break;
    }
    case eBoundNodeKind::BoundSelectStatement: {
        const auto &select = static_cast<const BoundSelectStatement &>(statement);
        EnumerateExpressions(*select.Expression, visit);
        for (const auto &clause : *select.Cases)
            for (const auto &item : *clause->Items)
                EnumerateCaseItemExpressions(*item, visit);
        break;
    }
    case eBoundNodeKind::BoundReturnStatement: {
        const auto &returnStatement = static_cast<const BoundReturnStatement &>(statement);
        if (returnStatement.Expression)
            EnumerateExpressions(*returnStatement.Expression, visit);
        break;
    }
    default:
        break;
    }
}

// The expressions of every statement of the program's statement walk. A nested statement's
// expressions come once for it and once more for each statement that encloses it.
template <typename Visit>
void EnumerateExpressions(const BoundProgram &program, Visit &&visit) {
    EnumerateStatements(program, [&visit](const BoundStatement &statement) {
        EnumerateStatementExpressions(statement, visit);
    });
}

// The expressions of the statements of the list and of the statements nested in them, each
// expression once, in the order the program walk meets it last.
template <typename Visit>
void forEachExpressionOnce(const BoundList<BoundStatement> &statements, Visit &&visit) {
    for (const auto &statement : *statements) {
        EnumerateStatements(*statement, [&visit](const BoundStatement &nested) {
            EnumerateOwnExpressions(nested, visit);
        });
    }
}

template <typename Visit>
void forEachExpressionOnce(const BoundProgram &program, Visit &&visit) {
    forEachExpressionOnce(program.Statements, visit);
    for (const auto &routine : *program.Routines)
        forEachExpressionOnce(routine->Body->Statements, visit);
}

// A variable that no declaration introduced: the binder made it for a name that resolved
// nowhere.
inline bool isUndeclaredSymbol(const DeclaredSymbol &symbol) {
    return symbol.FileName.isEmpty() && symbol.LineNumber == 0;
}

// The undeclared name Null: the null pointer, not a variable.
bool isNullSymbol(const DeclaredSymbol &symbol);

// An undeclared variable that needs storage: neither a runtime constant nor Null.
bool isImplicitVariableSymbol(const DeclaredSymbol &symbol);

// The names of the program's routines. A call mostly spells its routine as declared, so
// that spelling is looked up first; the table that ignores case is made on the first miss.
class ProgramRoutineNames {
public:
    explicit ProgramRoutineNames(const SemanticModel &model);

    bool contains(const QString &name);

private:
    const SemanticModel &m_model;
    QSet<QString> m_spellings;
    std::optional<NameSet> m_names;
};

// A called name that neither a routine of the program nor a system function answers to:
// an external C routine.
bool isExternalRoutineName(ProgramRoutineNames &programRoutines, const QString &name);

// A literal holding a 64-bit integer, or a whole double within the range of one.
bool TryGetIntegerLiteral(const BoundExpression &expression, qint64 &value);

// The number of array dimensions still open on the expression.
int GetIndexableArrayRank(const BoundExpression &expression);

// The argument of Resize or LoadImagePixels that names the array.
const BoundExpression &
GetResizableArrayTargetArgument(const BoundSystemFunctionCallExpression &call);

using BoundVariableDeclarations = std::vector<std::shared_ptr<const BoundVariableDeclaration>>;

// Each variable of a Dim directly in the list (not in nested blocks) that declares an array.
BoundVariableDeclarations
GetResizableArrayDeclarations(const BoundList<BoundStatement> &statements);

} // namespace Morvane
