/*
 * Finds where a path ends up on disk by walking up to the nearest part that exists and putting the
 * missing parts back behind its canonical path. leadsIntoFolder compares such results, so links
 * are resolved on both sides.
 */
#include "PhysicalPath.h"

#include "support/PathRules.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace Morvane {

namespace {

// The file system gives up after as many links; so do we.
constexpr int maximumLinkHops = 40;

} // namespace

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
        // The exists check follows links, so only a dangling one gets here; the walk goes on from
        // its target.
        if (info.isSymLink()) {
            if (++hops > maximumLinkHops)
                return QString();
            current = info.symLinkTarget();
            continue;
        }
        const QString parent = info.path();
        if (parent == current || info.fileName().isEmpty())
            return QString();
        // With /a/link pointing to /b, the path /a/link/new/x.txt collects new and x.txt here and
        // ends as /b/new/x.txt.
        missingParts.prepend(info.fileName());
        current = parent;
    }
}

bool leadsIntoFolder(const QString &absolutePath, const QString &folder) {
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString target = physicalPath(absolutePath);
    if (root.isEmpty() || target.isEmpty())
        return false;
    if (samePath(target, root))
        return true;
    // The closing slash keeps /work/app2 from counting as inside /work/app.
    const QString prefix = root.endsWith(u'/') ? root : root + u'/';
    return target.startsWith(prefix, pathCaseSensitivity());
}

} // namespace Morvane
