/*
 * Runs the analysis on the copied inputs alone; a missing file or root path is passed as an empty
 * string.
 */
#include "DocumentAnalysisInputs.h"

namespace Morvane {

EditorAnalysis analyzeDocument(const DocumentAnalysisInputs &inputs) {
    return EditorAnalysisBuilder::Analyze(inputs.Text, inputs.FilePath.value_or(QString()),
                                          inputs.RootFilePath.value_or(QString()),
                                          inputs.SourceOverrides);
}

} // namespace Morvane
