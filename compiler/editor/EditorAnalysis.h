#pragma once

#include "EditorDiagnostic.h"
#include "semantics/SemanticModel.h"

#include <memory>

namespace Morvane {

// The result of analysing one editor buffer: the model of its program, when the program could
// be checked, and the diagnostics to show in the buffer, in the order they were found.
struct EditorAnalysis {
    // Null for a blank buffer, a buffer without source lines and a failed analysis.
    std::shared_ptr<const Morvane::SemanticModel> SemanticModel;
    // Never null.
    EditorDiagnosticList Diagnostics = noDiagnostics();

    // The model's routines, or an empty list without a model.
    RoutineSymbolList Routines() const;

    // One shared empty list for every analysis without diagnostics.
    static const EditorDiagnosticList &noDiagnostics();

    // The models compare by value, the diagnostic lists by identity.
    bool operator==(const EditorAnalysis &other) const;

    QString toString() const;
};

} // namespace Morvane
