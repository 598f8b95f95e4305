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
// resolved. Where it really leads (physicalPath) must lie below the real root, else it throws
// InvalidOperationError "path '...' is outside the workspace folder.".
QString ResolveAssistantPath(const QString &workspaceRoot, const QString &path);

// Throws the outside-the-workspace error unless the full path's real location lies below the
// root's; the error names reportedPath.
void requireInsideWorkspace(const QString &workspaceRoot, const QString &fullPath,
                            const QString &reportedPath);

// Where an absolute path really leads: symbolic links resolved, also dangling ones (a write
// through one creates its target), and ".." taken after the links before it, as the file
// system takes it. Parts that do not exist yet are kept as written. Empty when the path cannot
// be resolved (a cycle of links).
QString physicalPath(const QString &absolutePath);

// Whether the path leads to the folder itself or to something inside it, judged on where both
// really lead. A folder that does not exist holds nothing.
bool leadsIntoFolder(const QString &absolutePath, const QString &folder);

// Full paths compared the way the file system does.
bool PathsEqual(const QString &a, const QString &b);

} // namespace Morvane
