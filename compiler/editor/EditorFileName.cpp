/*
 * Gives blank names and the "<editor>" name one shared name, and turns other names into full
 * paths.
 */
#include "EditorFileName.h"

#include "support/FullPath.h"

namespace Morvane {

QString normalizedEditorFileName(const QString &fileName) {
    if (QStringView(fileName).trimmed().isEmpty() || fileName == editorFileName())
        return editorFileName();
    return fullPath(fileName);
}

} // namespace Morvane
