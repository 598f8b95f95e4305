/*
 * Looks at the file name alone, so dots in folder names do not count; ".profile" comes back whole.
 */
#include "FileExtension.h"

#include <QFileInfo>

namespace Morvane {

QString fileExtension(const QString &path) {
    const QString fileName = QFileInfo(path).fileName();
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0 || dot == fileName.size() - 1)
        return QString();
    return fileName.mid(dot);
}

} // namespace Morvane
