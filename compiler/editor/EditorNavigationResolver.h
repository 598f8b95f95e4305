#pragma once

#include "EditorAnalysis.h"
#include "EditorNavigationTarget.h"

#include <optional>

namespace Morvane {

// What the name under the pointer stands for: the help page of a system function or runtime
// constant, else the declaration that the given file and line see. Works on one line of text
// and the analysis; reads no files.
class EditorNavigationResolver {
public:
    // Line and column are 1-based; analysis may be null. On false the target is none.
    static bool TryResolve(const EditorAnalysis *analysis, const QString &fileName, int lineNumber,
                           int columnNumber, const QString &lineText,
                           std::optional<EditorNavigationTarget> &target);

    // The help key of the page that lists a runtime constant's group, from its prefix.
    static std::optional<QString> TryGetRuntimeConstantHelpSlug(const QString &name);
};

} // namespace Morvane
