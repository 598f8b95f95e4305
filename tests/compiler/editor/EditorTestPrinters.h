/*
 * Gives GoogleTest a PrintTo for two editor types, in their own namespace so that it is found,
 * making failures readable.
 */
#pragma once

#include "editor/EditorDiagnostic.h"
#include "editor/EditorNavigationTarget.h"

#include <ostream>

namespace Morvane {

inline void PrintTo(const EditorDiagnostic &diagnostic, std::ostream *out) {
    *out << diagnostic.toString().toStdString();
}

inline void PrintTo(const EditorNavigationTarget &target, std::ostream *out) {
    *out << target.toString().toStdString();
}

} // namespace Morvane
