/*
 * Gives an analysis result its derived views: its routines, its equality and its text form, each
 * of which copes with an absent semantic model.
 */
#include "EditorAnalysis.h"

#include "support/RecordText.h"

namespace Morvane {

RoutineSymbolList EditorAnalysis::Routines() const {
    // One shared empty list stands in for a missing model or routine list, so the result is never
    // null.
    static const RoutineSymbolList noRoutines =
        std::make_shared<const std::vector<RoutineSymbol>>();
    if (!SemanticModel || !SemanticModel->Routines)
        return noRoutines;
    return SemanticModel->Routines;
}

const EditorDiagnosticList &EditorAnalysis::noDiagnostics() {
    static const EditorDiagnosticList empty =
        std::make_shared<const std::vector<EditorDiagnostic>>();
    return empty;
}

bool EditorAnalysis::operator==(const EditorAnalysis &other) const {
    // The pointer test comes first: it accepts two absent models and spares comparing a model with
    // itself. If just one is absent, they differ.
    const bool sameModel =
        SemanticModel == other.SemanticModel ||
        (SemanticModel && other.SemanticModel && *SemanticModel == *other.SemanticModel);
    return sameModel && Diagnostics == other.Diagnostics;
}

QString EditorAnalysis::toString() const {
    return RecordText(QStringLiteral("EditorAnalysis"))
        .field(u"SemanticModel", SemanticModel ? SemanticModel->toString() : QString())
        .field(u"Diagnostics", Diagnostics)
        .field(u"Routines", Routines())
        .toString();
}

} // namespace Morvane
