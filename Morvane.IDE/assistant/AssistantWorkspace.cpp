/*
 * Finds the assistant's root folder and decides whether a path stays inside it.
 * ResolveAssistantPath makes a path absolute and hands it to requireInsideWorkspace, which
 * compares the real locations and not the spellings, so a link in the folder that points elsewhere
 * is refused. The caller gets back the absolute path, not the target of its links.
 */
#include "AssistantWorkspace.h"

#include "support/Errors.h"
#include "support/FullPath.h"
#include "support/PathRules.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace Morvane {

namespace {

std::optional<QString> folderOf(const std::optional<QString> &filePath) {
    if (!filePath || filePath->trimmed().isEmpty())
        return std::nullopt;
    const qsizetype slash = filePath->lastIndexOf(u'/');
    if (slash < 0)
        return std::nullopt;
    // A slash at index 0 means the file sits in the root, where left(0) would give an empty path:
    // "/a.txt" gives "/", and "/p/a.txt" gives "/p".
    return fullPath(slash == 0 ? QStringLiteral("/") : filePath->left(slash));
}

// The file system gives up after as many links; so do we.
constexpr int maximumLinkHops = 40;

// The prefix ends in a slash so that a sibling is not taken for a child: "/work2/a" does not start
// with "/work/". The folder itself does not count as below itself.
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
    const QString location = physicalPath(fullPath);
    if (location.isEmpty() || !liesBelow(location, root))
        throw InvalidOperationError(QStringLiteral("path '") + reportedPath +
                                    QStringLiteral("' is outside the workspace folder."));
}

// Climbs to the nearest existing ancestor, collecting the missing names on the way, then appends
// them to that ancestor's canonical path. If only /w exists, /w/a/b.txt collects b.txt, then a,
// and gives /w/a/b.txt.
QString physicalPath(const QString &absolutePath) {
    QString current = absolutePath;
    QStringList missingParts;
    int hops = 0;
    while (true) {
        const QFileInfo info(current);
        if (info.exists()) {
            const QString existing = info.canonicalFilePath();
            if (existing.isEmpty())
                return QString();
            return missingParts.isEmpty()
                       ? existing
                       : QDir::cleanPath(existing + u'/' + missingParts.join(u'/'));
        }
        // exists() follows links, so a link that gets here has a missing target. The walk goes on
        // from that target and keeps the names collected so far.
        if (info.isSymLink()) {
            if (++hops > maximumLinkHops)
                return QString();
            current = info.symLinkTarget();
            continue;
        }
        const QString parent = info.path();
        if (parent == current || info.fileName().isEmpty())
            return QString();
        missingParts.prepend(info.fileName());
        current = parent;
    }
}

bool leadsIntoFolder(const QString &absolutePath, const QString &folder) {
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString target = physicalPath(absolutePath);
    if (root.isEmpty() || target.isEmpty())
        return false;
    // The folder itself needs its own test, because liesBelow leaves it out.
    return samePath(target, root) || liesBelow(target, root);
}

bool PathsEqual(const QString &a, const QString &b) {
    if (a.trimmed().isEmpty() || b.trimmed().isEmpty())
        return false;
    return samePath(fullPath(a), fullPath(b));
}

} // namespace Morvane
