#pragma once

#include <QString>

namespace Morvane {

// The absolute, cleaned form of a path; a relative path is taken against the current
// directory. Symbolic links are not resolved. Throws ArgumentError for an empty or blank
// path and for one holding a null character.
QString fullPath(const QString &path);

} // namespace Morvane
