/*
 * Keeps the root of the help pages as a full path, tests by text comparison whether another full
 * path lies below it, and expresses paths relative to it.
 */
#include "HelpFolder.h"

#include "support/FullPath.h"
#include "support/PathRules.h"

#include <QCoreApplication>
#include <QDir>

namespace Morvane {

HelpFolder::HelpFolder(const QString &rootPath)
    : m_rootPath(fullPath(rootPath)) {}

HelpFolder HelpFolder::besideProgram() {
    return HelpFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/Help"));
}

bool HelpFolder::contains(const QString &fullPath) const {
    // The closing slash keeps siblings out: for the root "/a/Help", "/a/Help2/x" does not match. A
    // root that already ends in a slash gets no second one.
    const QString prefix = m_rootPath.endsWith(u'/') ? m_rootPath : m_rootPath + u'/';
    return fullPath.size() > prefix.size() && fullPath.startsWith(prefix, pathCaseSensitivity());
}

QString HelpFolder::relativePath(const QString &fullPath) const {
    return QDir(m_rootPath).relativeFilePath(fullPath);
}

} // namespace Morvane
