/*
 * Works out which declared symbols a caret line can refer to. The table is filled from the widest
 * scope inward and a later entry replaces an earlier one, so the order of the calls is itself the
 * hiding rule: a local named like a global wins because it is entered last. The search for the
 * enclosing routine can also be used alone.
 */
#include "VisibleSymbols.h"

#include "editor/EditorRoutineRange.h"

namespace Morvane {

namespace {

void enterSymbols(NameMap<DeclaredSymbol> &table, const DeclaredSymbolList &symbols) {
    // A list that is not set adds nothing.
    if (symbols)
        for (const DeclaredSymbol &symbol : *symbols)
            table.insertOrAssign(symbol.Name, symbol);
}

} // namespace

NameMap<DeclaredSymbol> CollectVisibleSymbols(const EditorAnalysis &analysis,
                                              const QString &fileName, int caretLine) {
    NameMap<DeclaredSymbol> table;
    if (!analysis.SemanticModel)
        return table;
    enterSymbols(table, analysis.SemanticModel->GlobalSymbols);
    std::optional<RoutineSymbol> routine;
    if (TryFindEnclosingRoutine(analysis, fileName, caretLine, routine)) {
        enterSymbols(table, routine->Parameters);
        enterSymbols(table, routine->Locals);
    }
    return table;
}

bool TryFindEnclosingRoutine(const EditorAnalysis &analysis, const QString &fileName, int caretLine,
                             std::optional<RoutineSymbol> &routine) {
    // The reset comes first, so a failed search cannot leave the caller with a routine from an
    // earlier call.
    routine.reset();
    if (analysis.SemanticModel)
        if (const RoutineSymbol *found =
                FindEnclosingRoutine(*analysis.SemanticModel, fileName, caretLine))
            routine = *found;
    return routine.has_value();
}

} // namespace Morvane
