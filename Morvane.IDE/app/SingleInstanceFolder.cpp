#include "SingleInstanceFolder.h"

#include "debug/DebugSocketFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace Morvane {

QString singleInstanceFolder() {
    const QString runtimeFolder = privateRuntimeFolder();
    if (!runtimeFolder.isEmpty())
        return runtimeFolder;
    const QString ownFolder =
        QDir::tempPath() + QStringLiteral("/morvane-ide-") + QString::number(::geteuid());
    const QByteArray native = QFile::encodeName(ownFolder);
    if (::mkdir(native.constData(), S_IRWXU) == 0) {
        // The umask may have taken bits the owner needs.
        ::chmod(native.constData(), S_IRWXU);
    } else if (errno != EEXIST) {
        return {};
    }
    // An existing folder serves only when nobody else could have placed anything in it.
    return isPrivateFolder(ownFolder) ? ownFolder : QString();
}

} // namespace Morvane
