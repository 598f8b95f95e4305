#pragma once

#include <QString>

namespace Morvane {

// The file name of a buffer that has no file, as the loader gives it.
inline QString editorFileName() {
    return QStringLiteral("<editor>");
}

// The name the analysis gives the file: its full path, or "<editor>" for a blank name.
QString normalizedEditorFileName(const QString &fileName);

} // namespace Morvane
