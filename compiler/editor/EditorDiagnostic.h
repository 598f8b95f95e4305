#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace Morvane {

// A message to show in an editor buffer. Length counts the characters to underline from the
// column; a syntax or semantic error has none. FileName is a full path or "<editor>".
struct EditorDiagnostic {
    QString Message;
    int LineNumber = 0;
    int ColumnNumber = 0;
    int Length = 0;
    QString FileName;

    bool operator==(const EditorDiagnostic &) const = default;

    QString toString() const;
};

using EditorDiagnosticList = std::shared_ptr<const std::vector<EditorDiagnostic>>;

size_t qHash(const EditorDiagnostic &diagnostic, size_t seed = 0);

} // namespace Morvane
