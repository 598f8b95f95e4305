/*
 * Walks a statement tree in pre-order through two functions that call each other: one visits the
 * statements of a list, the other finds the lists inside a statement. The recursion ends at
 * statements that hold no lists.
 */
#include "StatementEnumeration.h"

namespace Morvane {

void EnumerateStatements(const StatementList &statements,
                         const std::function<void(const StatementSyntax &)> &visit) {
    for (const auto &statement : statements) {
        visit(*statement);
        EnumerateNestedStatements(*statement, visit);
    }
}

void EnumerateNestedStatements(const StatementSyntax &statement,
                               const std::function<void(const StatementSyntax &)> &visit) {
    forEachNestedStatementList(
        statement, [&](const StatementList &nested) { EnumerateStatements(nested, visit); });
    // Routine bodies are walked here, apart from the lists handed over above. Both Body and its
    // Statements must be set.
    switch (statement.kind()) {
    case eSyntaxKind::FunctionDeclarationStatementSyntax:
        EnumerateStatements(
            *static_cast<const FunctionDeclarationStatementSyntax &>(statement).Body->Statements,
            visit);
        break;
    case eSyntaxKind::SubDeclarationStatementSyntax:
        EnumerateStatements(
            *static_cast<const SubDeclarationStatementSyntax &>(statement).Body->Statements, visit);
        break;
    default:
        break;
    }
}

} // namespace Morvane
