#pragma once

#include "editor/EditorAnalysis.h"
#include "editor/EditorAnalysisBuilder.h"

#include <QString>

#include <functional>
#include <optional>

namespace Morvane {

// What one analysis of a document reads, copied on the UI thread when the analysis is queued,
// so the thread that runs it shares nothing with the window.
struct DocumentAnalysisInputs {
    QString Text;
    std::optional<QString> FilePath;
    // The main file's path while one is marked, else the document's own.
    std::optional<QString> RootFilePath;
    // The current text of every open document that has a path.
    EditorOpenDocuments SourceOverrides;
};

// Runs one analysis; called on a thread of the analysis pool.
using DocumentAnalyzer = std::function<EditorAnalysis(const DocumentAnalysisInputs &)>;

// The buffer analysis of the compiler's editor services.
EditorAnalysis analyzeDocument(const DocumentAnalysisInputs &inputs);

} // namespace Morvane
