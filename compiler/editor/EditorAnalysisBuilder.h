#pragma once

#include "EditorAnalysis.h"

#include <QString>

#include <utility>
#include <vector>

namespace Morvane {

// (path, text) of an open document; a null text reads as empty.
using EditorOpenDocuments = std::vector<std::pair<QString, QString>>;

// Analyses an editor buffer as part of the program built from its root file. Keeps no state:
// several analyses may run at once on any threads.
class EditorAnalysisBuilder {
public:
    // The open documents' texts stand in for their files, and the buffer's text for its own
    // file. A null or blank root, or a root that does not import the buffer, analyses the buffer
    // by itself. A syntax or semantic error gives an analysis without a model; every other error
    // of the front end or the analyzer (an unreadable import, for one) propagates.
    static EditorAnalysis Analyze(const QString &text, const QString &fileName,
                                  const QString &rootFileName,
                                  const EditorOpenDocuments &openDocuments = {});
};

} // namespace Morvane
