/*
 * Names the folder for the program's own files and creates folders that are closed to other users.
 */
#include "ApplicationDataFolder.h"

#include "support/Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Morvane {

QString applicationDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Morvane");
}

void createPrivateFolder(const QString &path) {
    if (QFileInfo(path).isDir())
        return;
    const QFileInfo folder(path);
    const QString parent = folder.absolutePath();
    // The parents are made first with default permissions, because the owner's permissions are
    // meant for the last folder alone.
    const bool made = QDir().mkpath(parent) &&
                      QDir().mkdir(folder.absoluteFilePath(),
                                   QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Creation also fails when another process has made the folder since the first check, so a
    // folder that exists by now counts as success.
    if (!made && !QFileInfo(path).isDir())
        throw IoError(path, QStringLiteral("Could not create the folder '") + path +
                                QStringLiteral("'."));
}

} // namespace Morvane
