#include "FullPath.h"

#include "Errors.h"

#include <QDir>

namespace Morvane {

QString fullPath(const QString &path) {
    if (path.trimmed().isEmpty())
        throw ArgumentError(QStringLiteral("path"), QStringLiteral("The path is empty."));
    // The operating system would cut the path short at a null character.
    if (path.contains(QChar(u'\0')))
        throw ArgumentError(QStringLiteral("path"), QStringLiteral("Null character in path."));
    // Checked by hand: QDir also counts ":name" resource paths as absolute.
    const bool rooted = path.startsWith(u'/');
    return QDir::cleanPath(rooted ? path : QDir::currentPath() + u'/' + path);
}

} // namespace Morvane
