#pragma once

#include <QString>

namespace Morvane {

// The file name of a buffer that has no file, as the loader gives it.
inline QString editorFileName() {
    return QStringLiteral("<editor>");
}

} // namespace Morvane
