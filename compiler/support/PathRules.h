#pragma once

#include <QString>

namespace Morvane {

// File paths compare the way the file system does: case-sensitively on Linux.
constexpr Qt::CaseSensitivity pathCaseSensitivity() {
#ifdef Q_OS_WIN
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

inline bool samePath(const QString &a, const QString &b) {
    return a.compare(b, pathCaseSensitivity()) == 0;
}

// The key under which a path is stored in hash tables that follow samePath.
QString pathKey(const QString &path);

} // namespace Morvane
