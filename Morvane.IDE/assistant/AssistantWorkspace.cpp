#include "AssistantWorkspace.h"

#include "support/Errors.h"
#include "support/FullPath.h"
#include "support/PathRules.h"

#include <QFileInfo>

namespace Morvane {

namespace {

std::optional<QString> folderOf(const std::optional<QString> &filePath) {
    if (!filePath || filePath->trimmed().isEmpty())
        return std::nullopt;
    const qsizetype slash = filePath->lastIndexOf(u'/');
    if (slash < 0)
        return std::nullopt;
    return fullPath(slash == 0 ? QStringLiteral("/") : filePath->left(slash));
}

// A dangling link counts as present: writing through it would create its target.
bool isPresent(const QFileInfo &info) {
    return info.exists() || info.isSymLink();
}

// The path with symbolic links resolved; the tail that does not exist yet is taken as written
// below its nearest existing folder. Empty when a link cannot be resolved.
QString realLocation(const QString &fullPath) {
    QString existing = fullPath;
    while (!isPresent(QFileInfo(existing))) {
        const qsizetype slash = existing.lastIndexOf(u'/');
        if (slash <= 0)
            return fullPath;
        existing.truncate(slash);
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty())
        return QString();
    return canonical + fullPath.mid(existing.size());
}

bool liesBelow(const QString &path, const QString &folder) {
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.size() > prefix.size() && path.startsWith(prefix, pathCaseSensitivity());
}

} // namespace

QString GetAssistantWorkspaceRoot(const std::optional<QString> &currentDocumentPath,
                                  const std::optional<QString> &mainDocumentPath) {
    if (const auto folder = folderOf(currentDocumentPath))
        return *folder;
    if (const auto folder = folderOf(mainDocumentPath))
        return *folder;
    throw InvalidOperationError(QStringLiteral("open a file of the project first."));
}

QString ResolveAssistantPath(const QString &workspaceRoot, const QString &path) {
    if (path.trimmed().isEmpty())
        throw ArgumentError(QStringLiteral("path"), QStringLiteral("The path is empty."));
    const QString resolved = fullPath(path.startsWith(u'/') ? path : workspaceRoot + u'/' + path);
    requireInsideWorkspace(workspaceRoot, resolved, path);
    return resolved;
}

void requireInsideWorkspace(const QString &workspaceRoot, const QString &fullPath,
                            const QString &reportedPath) {
    const QString root = QFileInfo(workspaceRoot).canonicalFilePath();
    if (root.isEmpty())
        throw DirectoryNotFoundError(workspaceRoot);
    const QString location = realLocation(fullPath);
    if (location.isEmpty() || !liesBelow(location, root))
        throw InvalidOperationError(QStringLiteral("path '") + reportedPath +
                                    QStringLiteral("' is outside the workspace folder."));
}

bool PathsEqual(const QString &a, const QString &b) {
    if (a.trimmed().isEmpty() || b.trimmed().isEmpty())
        return false;
    return samePath(fullPath(a), fullPath(b));
}

} // namespace Morvane
