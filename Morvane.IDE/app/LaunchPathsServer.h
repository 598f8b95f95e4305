#pragma once

#include <QSemaphore>
#include <QStringList>
#include <QThread>

#include <functional>

namespace Morvane {

// Receives the paths that later launches hand over, on a thread of its own, one connection
// at a time, for as long as it lives. Only processes of the current user are heard; a
// connection is read for at most 5 seconds and 1 MiB. After a failed pass (the socket could
// not be opened, a message broke its form or its limits) it waits a second, so a fault that
// keeps recurring cannot keep the thread busy; connections meanwhile wait their turn.
class LaunchPathsServer : public QThread {
public:
    // Called on the server's thread for every message that holds at least one path.
    using PathsReceiver = std::function<void(const QStringList &)>;

    // Returns once the first attempt to open the socket is done, so a launch right after
    // this one finds the server.
    LaunchPathsServer(QString socketPath, PathsReceiver receive, QObject *parent = nullptr);
    ~LaunchPathsServer() override;

protected:
    void run() override;

private:
    QString m_socketPath;
    PathsReceiver m_receive;
    QSemaphore m_firstAttemptDone;
};

} // namespace Morvane
