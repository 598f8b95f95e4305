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

// The expressions of one case item; anything but a value or a range raises
// "Unsupported bound case item '...'".
void throwUnsupportedCaseItem(const BoundCaseItem &item);

template <typename OnExpression>
void forEachCaseItemExpression(const BoundCaseItem &item, OnExpression &&onExpression) {
    switch (item.kind()) {
    case eBoundNodeKind::BoundCaseValue:
        onExpression(*static_cast<const BoundCaseValue &>(item).Value);
        break;
    case eBoundNodeKind::BoundCaseRange: {
        const auto &range = static_cast<const BoundCaseRange &>(item);
        onExpression(*range.Start);
        onExpression(*range.End);
        break;
    }
    default:
        throwUnsupportedCaseItem(item);
    }
}

// The parts of a statement in the order it is written: each expression it holds itself and
// each block nested in it. A block statement has no parts of its own: its statements are
// walked by the callers.
template <typename OnExpression, typename OnBlock>
void forEachStatementPart(const BoundStatement &statement, OnExpression &&onExpression,
                          OnBlock &&onBlock) {
    switch (statement.kind()) {
    case eBoundNodeKind::BoundExpressionStatement:
        onExpression(*static_cast<const BoundExpressionStatement &>(statement).Expression);
        break;
    case eBoundNodeKind::BoundAssignmentStatement: {
        const auto &assignment = static_cast<const BoundAssignmentStatement &>(statement);
        onExpression(*assignment.Target);
        onExpression(*assignment.Value);
        break;
    }
    case eBoundNodeKind::BoundConstStatement:
        for (const auto &constant : *static_cast<const BoundConstStatement &>(statement).Constants)
            onExpression(*constant->Value);
        break;
    case eBoundNodeKind::BoundDimStatement:
        for (const auto &variable : *static_cast<const BoundDimStatement &>(statement).Variables)
            for (const auto &dimension : *variable->Dimensions)
                onExpression(*dimension);
        break;
    case eBoundNodeKind::BoundIfStatement: {
        const auto &ifStatement = static_cast<const BoundIfStatement &>(statement);
        onExpression(*ifStatement.Condition);
        onBlock(*ifStatement.ThenBlock);
        for (const auto &clause : *ifStatement.ElseIfClauses) {
            onExpression(*clause->Condition);
            onBlock(*clause->Body);
        }
        if (ifStatement.ElseBlock)
            onBlock(*ifStatement.ElseBlock);
        break;
    }
    case eBoundNodeKind::BoundWhileStatement: {
        const auto &whileStatement = static_cast<const BoundWhileStatement &>(statement);
        onExpression(*whileStatement.Condition);
        onBlock(*whileStatement.Body);
        break;
    }
    case eBoundNodeKind::BoundForStatement: {
        const auto &forStatement = static_cast<const BoundForStatement &>(statement);
        onExpression(*forStatement.StartValue);
        onExpression(*forStatement.EndValue);
        if (forStatement.StepValue)
            onExpression(*forStatement.StepValue);
        onBlock(*forStatement.Body);
        break;
    }
    case eBoundNodeKind::BoundRepeatStatement: {
        const auto &repeat = static_cast<const BoundRepeatStatement &>(statement);
        onBlock(*repeat.Body);
        onExpression(*repeat.UntilCondition);
        break;
    }
    case eBoundNodeKind::BoundDoLoopStatement: {
        const auto &loop = static_cast<const BoundDoLoopStatement &>(statement);
        onBlock(*loop.Body);
        if (loop.Condition)
            onExpression(*loop.Condition);
        break;
    }
    case eBoundNodeKind::BoundSelectStatement: {
        const auto &select = static_cast<const BoundSelectStatement &>(statement);
        onExpression(*select.Expression);
        for (const auto &clause : *select.Cases) {
            for (const auto &item : *clause->Items)
                forEachCaseItemExpression(*item, onExpression);
            onBlock(*clause->Body);
        }
        if (select.DefaultCase)
            onBlock(*select.DefaultCase);
        break;
    }
    case eBoundNodeKind::BoundReturnStatement: {
        const auto &returnStatement = static_cast<const BoundReturnStatement &>(statement);
        if (returnStatement.Expression)
            onExpression(*returnStatement.Expression);
        break;
    }
    default:
        break;
    }
}

// The statement, then every statement nested in it.
template <typename Visit>
void EnumerateStatements(const BoundStatement &statement, Visit &&visit) {
    visit(statement);
    if (statement.kind() == eBoundNodeKind::BoundBlockStatement) {
        for (const auto &nested : *static_cast<const BoundBlockStatement &>(statement).Statements)
            EnumerateStatements(*nested, visit);
        return;
    }
    forEachStatementPart(
        statement, [](const BoundExpression &) {},
        [&visit](const BoundBlockStatement &block) { EnumerateStatements(block, visit); });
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

// The expressions held by the statement and by the statements nested in it.
template <typename Visit>
void EnumerateStatementExpressions(const BoundStatement &statement, Visit &&visit) {
    const auto visitBlock = [&visit](const BoundBlockStatement &block) {
        for (const auto &nested : *block.Statements)
            EnumerateStatementExpressions(*nested, visit);
    };
    if (statement.kind() == eBoundNodeKind::BoundBlockStatement) {
        visitBlock(static_cast<const BoundBlockStatement &>(statement));
        return;
    }
    forEachStatementPart(
        statement,
        [&visit](const BoundExpression &expression) { EnumerateExpressions(expression, visit); },
        visitBlock);
}

// The expressions the statement holds itself, in the order EnumerateStatementExpressions
// meets them, without those of the statements nested in it. Over the program's statement
// walk this meets every expression once, each where the full walk meets it last.
template <typename Visit>
void EnumerateOwnExpressions(const BoundStatement &statement, Visit &&visit) {
    forEachStatementPart(
        statement,
        [&visit](const BoundExpression &expression) { EnumerateExpressions(expression, visit); },
        [](const BoundBlockStatement &) {});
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
