#pragma once

#include "editor/EditorAnalysis.h"
#include "support/NameMap.h"

#include <optional>

namespace Morvane {

// The symbols that code on the caret's line of the file can name: the globals, then the
// parameters and locals of the routine around the line. A later symbol hides an earlier one of
// the same name (ignoring case). Empty without a semantic model. The file is the analysis file
// name of the document: its full path, or "<editor>".
NameMap<DeclaredSymbol> CollectVisibleSymbols(const EditorAnalysis &analysis,
                                              const QString &fileName, int caretLine);

// The routine whose range, from its declaration line through the line of its last body
// statement, holds the caret's line; its closing line lies outside.
bool TryFindEnclosingRoutine(const EditorAnalysis &analysis, const QString &fileName, int caretLine,
                             std::optional<RoutineSymbol> &routine);

} // namespace Morvane
