#pragma once

#include "EditorDiagnostic.h"
#include "semantics/SemanticModel.h"

#include <QStringList>

namespace Morvane {

// The editor's own checks of a program that the analyzer accepted: calls of routines the
// program does not declare, and runtime-helper calls whose arguments do not fit.
class EditorDiagnosticCollector {
public:
    // Walks only the statements of documentPath, whose text is the buffer's.
    static std::vector<EditorDiagnostic> CollectEditorDiagnostics(const ProgramSyntax &program,
                                                                  const SemanticModel &model,
                                                                  const QString &bufferText,
                                                                  const QString &documentPath);

    // editorLines are the buffer's physical lines. From the name at (line, column) through the
    // ")" closing its argument list when that lies on the same editor line; otherwise the
    // fallback, the name's length.
    static int GetInvocationSpanLength(const QStringList &editorLines, int line, int column,
                                       int fallbackLength);
};

} // namespace Morvane
