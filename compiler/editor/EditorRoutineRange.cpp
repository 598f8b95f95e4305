/*
 * Works out how far statements reach down the source and uses that to find the routine around a
 * line. GetStatementLastLine and GetBlockLastLine call each other to descend through nested
 * blocks. FindEnclosingRoutine applies them to the program's top-level function and sub
 * declarations, then looks up the routine symbol that belongs to the declaration it found.
 */
#include "EditorRoutineRange.h"

#include "EditorFileName.h"
#include "support/NameComparison.h"
#include "support/PathRules.h"

#include <algorithm>

namespace Morvane {

int GetBlockLastLine(const BlockSyntax *block) {
    int last = 0;
    if (block)
        for (const auto &statement : *block->Statements)
            last = std::max(last, GetStatementLastLine(*statement));
    return last;
}

int GetStatementLastLine(const StatementSyntax &statement) {
    const int line = statement.LineNumber;
    switch (statement.kind()) {
    case eSyntaxKind::FunctionDeclarationStatementSyntax:
        return std::max(
            line, GetBlockLastLine(
                      static_cast<const FunctionDeclarationStatementSyntax &>(statement).Body));
    case eSyntaxKind::SubDeclarationStatementSyntax:
        return std::max(
            line,
            GetBlockLastLine(static_cast<const SubDeclarationStatementSyntax &>(statement).Body));
    case eSyntaxKind::ForStatementSyntax:
        return std::max(line,
                        GetBlockLastLine(static_cast<const ForStatementSyntax &>(statement).Body));
    case eSyntaxKind::RepeatStatementSyntax:
        return std::max(
            line, GetBlockLastLine(static_cast<const RepeatStatementSyntax &>(statement).Body));
    case eSyntaxKind::DoLoopStatementSyntax:
        return std::max(
            line, GetBlockLastLine(static_cast<const DoLoopStatementSyntax &>(statement).Body));
    case eSyntaxKind::WhileStatementSyntax: {
        int last = line;
        // A while statement holds its statements directly, not in a block, so the loop of
        // GetBlockLastLine is repeated here.
        for (const auto &inner : *static_cast<const WhileStatementSyntax &>(statement).Statements)
            last = std::max(last, GetStatementLastLine(*inner));
        return last;
    }
    case eSyntaxKind::IfStatementSyntax: {
        const auto &ifStatement = static_cast<const IfStatementSyntax &>(statement);
        int last = std::max(line, GetBlockLastLine(ifStatement.ThenBlock));
        for (const auto &clause : *ifStatement.ElseIfClauses)
            last = std::max({last, clause->LineNumber, GetBlockLastLine(clause->Body)});
        return std::max(last, GetBlockLastLine(ifStatement.ElseBlock));
    }
    case eSyntaxKind::SelectStatementSyntax: {
        const auto &select = static_cast<const SelectStatementSyntax &>(statement);
        int last = line;
        for (const auto &clause : *select.Cases)
            last = std::max({last, clause->LineNumber, GetBlockLastLine(clause->Body)});
        return std::max(last, GetBlockLastLine(select.DefaultCase));
    }
    default:
        // A new statement kind with a body needs its own case above, or its nested lines fall out
        // of the routine's range.
        return line;
    }
}

const RoutineSymbol *FindEnclosingRoutine(const SemanticModel &model, const QString &fileName,
                                          int line) {
    if (!model.Program)
        return nullptr;
    const QString file = normalizedEditorFileName(fileName);
    for (const auto &statement : *model.Program->Statements) {
        const BlockSyntax *body = nullptr;
        const QString *name = nullptr;
        if (const auto *function = syntaxCast<FunctionDeclarationStatementSyntax>(statement)) {
            body = function->Body;
            name = &function->Name;
        } else if (const auto *sub = syntaxCast<SubDeclarationStatementSyntax>(statement)) {
            body = sub->Body;
            name = &sub->Name;
        } else {
            continue;
        }
        // The program's statements may come from several files, so line numbers mean something
        // only after the file matches.
        if (!samePath(normalizedEditorFileName(statement->FileName), file))
            continue;
        const int first = statement->LineNumber;
        if (line < first || line > std::max(first, GetBlockLastLine(body)))
            continue;
        // The range alone is not enough: without a routine list there is no symbol to return.
        if (!model.Routines)
            return nullptr;
        const auto &routines = *model.Routines;
        // Name, file and declaration line must all agree. The pointer returned leads into the
        // model's own list, so it is valid only as long as that list is.
        const auto routine = std::find_if(routines.begin(), routines.end(), [&](const auto &r) {
            return namesEqual(r.Name, *name) &&
                   samePath(normalizedEditorFileName(r.FileName), file) && r.LineNumber == first;
        });
        return routine == routines.end() ? nullptr : &*routine;
    }
    return nullptr;
}

} // namespace Morvane
