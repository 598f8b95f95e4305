/*
 * Chooses the folder for the debug socket and holds the checks around it. The constructor tries
 * the user's runtime folder first and otherwise makes a temporary one, which lives as long as the
 * QTemporaryDir member. The peer check is separate and needs a socket that is already connected.
 */
#include "DebugSocketFolder.h"

#include "support/Errors.h"

#include <QDir>
#include <QFile>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Morvane {

DebugSocketFolder::DebugSocketFolder() {
    m_path = privateRuntimeFolder();
    if (!m_path.isEmpty())
        return;
    m_ownFolder =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/morvane-debug-XXXXXX"));
    if (!m_ownFolder->isValid())
        throw IoError(m_ownFolder->path(),
                      QStringLiteral("Could not create a folder for the debug pipe: ") +
                          m_ownFolder->errorString());
    const QByteArray native = QFile::encodeName(m_ownFolder->path());
    // The mode is set and then read back together with the owner. A throw here still destroys
    // m_ownFolder, which removes the new folder.
    if (::chmod(native.constData(), S_IRWXU) != 0 || !isPrivateFolder(m_ownFolder->path()))
        throw IoError(m_ownFolder->path(),
                      QStringLiteral("Could not restrict the debug pipe's folder to the user."));
    m_path = m_ownFolder->path();
}

bool isPrivateFolder(const QString &path) {
    struct stat status {};
    const QByteArray native = QFile::encodeName(path);
    // lstat does not follow a link, so a link to a private folder fails the S_ISDIR test. One
    // permission bit for group or others is enough to fail: 0700 passes, 0750 does not.
    if (::lstat(native.constData(), &status) != 0)
        return false;
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
           (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

QString privateRuntimeFolder() {
    const QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtimeFolder.isEmpty() || !QDir::isAbsolutePath(runtimeFolder) ||
        !isPrivateFolder(runtimeFolder))
        return {};
    return QDir::cleanPath(runtimeFolder);
}

bool isPeerCurrentUser(int socket) {
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    // The kernel supplies these credentials, not the peer's own messages. A failed or short answer
    // counts as another user.
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials)
        return false;
    return credentials.uid == ::geteuid();
}

} // namespace Morvane
