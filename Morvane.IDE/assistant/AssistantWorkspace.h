#pragma once

#include <QString>

#include <optional>

namespace Morvane {

// The folder the assistant's file tools work in: the current document's folder, else the main
// file's. Never the process's current folder, which is the home folder when the program was
// started from a desktop menu: without either path it throws InvalidOperationError "open a file
// of the project first.".
QString GetAssistantWorkspaceRoot(const std::optional<QString> &currentDocumentPath,
                                  const std::optional<QString> &mainDocumentPath);

// The full path a tool may touch: a relative path is taken against the root, "." and ".."
// resolved. Its real location (symbolic links resolved; for a file that does not exist yet, that
// of its nearest existing folder) must lie below the real root, else it throws
// InvalidOperationError "path '...' is outside the workspace folder.".
QString ResolveAssistantPath(const QString &workspaceRoot, const QString &path);

// Throws the outside-the-workspace error unless the full path's real location lies below the
// root's; the error names reportedPath.
void requireInsideWorkspace(const QString &workspaceRoot, const QString &fullPath,
                            const QString &reportedPath);

// Full paths compared the way the file system does.
bool PathsEqual(const QString &a, const QString &b);

} // namespace Morvane
