#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace Morvane {

// The folder that holds a debug session's socket: one only the current user can enter, so no
// other user can reach the socket. $XDG_RUNTIME_DIR when it qualifies, else a fresh 0700 folder
// of our own that is removed with this object.
class DebugSocketFolder {
public:
    DebugSocketFolder();

    const QString &path() const { return m_path; }

private:
    std::unique_ptr<QTemporaryDir> m_ownFolder;
    QString m_path;
};

// A real folder (not a link) owned by the current user that nobody else may enter or list.
bool isPrivateFolder(const QString &path);

// $XDG_RUNTIME_DIR, cleaned, when it is an absolute private folder; else empty.
QString privateRuntimeFolder();

// Whether the process at the other end of a connected Unix socket runs as the current user.
bool isPeerCurrentUser(int socket);

} // namespace Morvane
