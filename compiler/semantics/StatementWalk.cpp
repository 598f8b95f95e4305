/*
 * Visits the statements of a program in source order, through nested blocks. One function knows
 * which statement kinds contain blocks and goes down a single level; walkStatements calls it for
 * each statement and recurses into the lists it reports.
 */
#include "StatementWalk.h"

namespace Morvane {

void forEachNestedStatementList(const StatementSyntax &statement,
                                const std::function<void(const StatementList &)> &visit) {
    switch (statement.kind()) {
    case eSyntaxKind::IfStatementSyntax: {
        const auto &ifStatement = static_cast<const IfStatementSyntax &>(statement);
        // The Then block is visited without a null check, unlike the Else block, which is absent
        // when the If has none.
        visit(*ifStatement.ThenBlock->Statements);
        for (const auto &clause : *ifStatement.ElseIfClauses)
            visit(*clause->Body->Statements);
        if (ifStatement.ElseBlock)
            visit(*ifStatement.ElseBlock->Statements);
        break;
    }
    case eSyntaxKind::WhileStatementSyntax:
        visit(*static_cast<const WhileStatementSyntax &>(statement).Statements);
        break;
    case eSyntaxKind::ForStatementSyntax:
        visit(*static_cast<const ForStatementSyntax &>(statement).Body->Statements);
        break;
    case eSyntaxKind::RepeatStatementSyntax:
        visit(*static_cast<const RepeatStatementSyntax &>(statement).Body->Statements);
        break;
    case eSyntaxKind::DoLoopStatementSyntax:
        visit(*static_cast<const DoLoopStatementSyntax &>(statement).Body->Statements);
        break;
    case eSyntaxKind::SelectStatementSyntax: {
        const auto &select = static_cast<const SelectStatementSyntax &>(statement);
        for (const auto &clause : *select.Cases)
            visit(*clause->Body->Statements);
        if (select.DefaultCase)
            visit(*select.DefaultCase->Statements);
        break;
    }
    // Kinds not listed count as having no nested blocks. A new block statement needs a case here,
    // or walks will pass over its contents.
    default:
        break;
    }
}

// For an If holding a While that holds a call, the order is If, While, call, and then whatever
// follows the If. Recursion goes as deep as the blocks are nested.
void walkStatements(const StatementList &statements,
                    const std::function<void(const StatementSyntax &)> &visit) {
    for (const auto &statement : statements) {
        visit(*statement);
        forEachNestedStatementList(
            *statement, [&](const StatementList &nested) { walkStatements(nested, visit); });
    }
}

} // namespace Morvane
