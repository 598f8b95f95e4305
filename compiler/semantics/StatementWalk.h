#pragma once

#include "syntax/SyntaxTree.h"

namespace Morvane {

using StatementList = SyntaxNodeList<StatementSyntax>;

// The statement lists nested directly in a statement, in walk order: the If's Then block,
// each ElseIf body, the Else block; the bodies of While, For, Repeat and Do; each Case body,
// then Case Else. Routine bodies are not nested blocks.
template <typename Visit>
void forEachNestedStatementList(const StatementSyntax &statement, Visit &&visit) {
    switch (statement.kind()) {
    case eSyntaxKind::IfStatementSyntax: {
        const auto &ifStatement = static_cast<const IfStatementSyntax &>(statement);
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
    default:
        break;
    }
}

// Every statement of the list and of its nested lists, each before its nested lists.
template <typename Visit>
void walkStatements(const StatementList &statements, Visit &&visit) {
    for (const auto &statement : statements) {
        visit(*statement);
        forEachNestedStatementList(
            *statement, [&](const StatementList &nested) { walkStatements(nested, visit); });
    }
}

} // namespace Morvane
