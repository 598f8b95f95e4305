/*
 * Checks labels and Gotos by walking the statement tree once per root, a root being the top level
 * or one routine's body. The walk gives each block a scope node linked to its parent, registers
 * labels by name and queues each Goto with the scope it stands in. The queued Gotos are resolved
 * only after the whole root has been walked, so a jump may go forward to a label further down. A
 * routine declaration met on the way starts a separate root, which shares nothing with the one
 * around it.
 */
#include "LabelValidator.h"

#include "SyntaxErrorException.h"
#include "SyntaxTree.h"

namespace Morvane {

void Parser::LabelValidator::Validate(const ProgramSyntax &program) {
    ValidateRootScope(program.Statements);
}

const Parser::LabelValidator::LabelScope *
Parser::LabelValidator::RootScope::childOf(const LabelScope *parent) {
    return &scopes.emplace_back(LabelScope{parent});
}

void Parser::LabelValidator::ValidateRootScope(SyntaxList<StatementSyntax> statements) {
    RootScope root;
    // The null parent ends the ancestor chain and so stops the loop in IsSameOrAncestorScope.
    CollectScopeStatements(statements, root.childOf(nullptr), root);
    for (const GotoInfo &info : root.gotos) {
        // An unknown name and a label in a sibling or inner block end in the same error.
        const LabelInfo *label = root.labels.find(info.Goto->LabelName);
        if (label && IsSameOrAncestorScope(label->Scope, info.Scope))
            continue;
        throw SyntaxErrorException(
            info.Goto->FileName, info.Goto->LineNumber, info.Goto->ColumnNumber,
            QStringLiteral("syntax error: label '") + info.Goto->LabelName +
                QStringLiteral("' is not accessible from the current scope"));
    }
}

void Parser::LabelValidator::CollectScopeStatements(SyntaxList<StatementSyntax> statements,
                                                    const LabelScope *scope, RootScope &root) {
    const auto collectChild = [&](const BlockSyntax *block) {
        if (block)
            CollectScopeStatements(block->Statements, root.childOf(scope), root);
    };
    for (const StatementSyntax *statement : *statements) {
        switch (statement->kind()) {
        case eSyntaxKind::LabelStatementSyntax: {
            const auto *label = static_cast<const LabelStatementSyntax *>(statement);
            // The name is registered for the whole root, not for its block, so the same label in
            // the Then and Else blocks of one If is a duplicate.
            if (!root.labels.insert(label->Name, LabelInfo{label, scope}))
                throw SyntaxErrorException(
                    label->FileName, label->LineNumber, label->ColumnNumber,
                    QStringLiteral("syntax error: duplicate label '") + label->Name +
                        QStringLiteral("' in the same function, sub, or top-level scope"));
            break;
        }
        case eSyntaxKind::GotoStatementSyntax:
            root.gotos.push_back(
                GotoInfo{static_cast<const GotoStatementSyntax *>(statement), scope});
            break;
        case eSyntaxKind::IfStatementSyntax: {
            const auto &ifStatement = static_cast<const IfStatementSyntax &>(*statement);
            collectChild(ifStatement.ThenBlock);
            for (const auto &clause : *ifStatement.ElseIfClauses)
                collectChild(clause->Body);
            collectChild(ifStatement.ElseBlock);
            break;
        }
        case eSyntaxKind::WhileStatementSyntax:
            // A While holds a statement list and no block node, so its scope is made here instead
            // of in collectChild.
            CollectScopeStatements(static_cast<const WhileStatementSyntax &>(*statement).Statements,
                                   root.childOf(scope), root);
            break;
        case eSyntaxKind::ForStatementSyntax:
            collectChild(static_cast<const ForStatementSyntax &>(*statement).Body);
            break;
        case eSyntaxKind::RepeatStatementSyntax:
            collectChild(static_cast<const RepeatStatementSyntax &>(*statement).Body);
            break;
        case eSyntaxKind::DoLoopStatementSyntax:
            collectChild(static_cast<const DoLoopStatementSyntax &>(*statement).Body);
            break;
        case eSyntaxKind::SelectStatementSyntax: {
            const auto &select = static_cast<const SelectStatementSyntax &>(*statement);
            for (const auto &clause : *select.Cases)
                collectChild(clause->Body);
            collectChild(select.DefaultCase);
            break;
        }
        case eSyntaxKind::FunctionDeclarationStatementSyntax:
            ValidateRootScope(static_cast<const FunctionDeclarationStatementSyntax &>(*statement)
                                  .Body->Statements);
            break;
        case eSyntaxKind::SubDeclarationStatementSyntax:
            ValidateRootScope(
                static_cast<const SubDeclarationStatementSyntax &>(*statement).Body->Statements);
            break;
        default:
            break;
        }
    }
}

// Climbs outward from the Goto and compares addresses. With an If inside a While, a Goto in the If
// reaches labels of the If, the While and the root, while a Goto in the root is compared with the
// root alone.
bool Parser::LabelValidator::IsSameOrAncestorScope(const LabelScope *labelScope,
                                                   const LabelScope *gotoScope) {
    for (const LabelScope *scope = gotoScope; scope; scope = scope->Parent) {
        if (scope == labelScope)
            return true;
    }
    return false;
}

} // namespace Morvane
