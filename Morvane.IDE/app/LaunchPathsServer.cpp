#include "LaunchPathsServer.h"

#include "LaunchPathsMessage.h"

#include "debug/DebugSocketFolder.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <unistd.h>

namespace Morvane {

namespace {

constexpr int ConnectionTimeLimitMilliseconds = 5000;
constexpr int FailedPassPauseMilliseconds = 1000;

// Hears only processes of the current user. The check comes at once, while the connection is
// still open: a later launch writes and closes before the previous pass may be done.
class CurrentUserServer : public QLocalServer {
protected:
    void incomingConnection(quintptr socketDescriptor) override {
        if (isPeerCurrentUser(int(socketDescriptor)))
            QLocalServer::incomingConnection(socketDescriptor);
        else
            ::close(int(socketDescriptor));
    }
};

// Lives on the server's thread and serves one connection after the other.
class LaunchPathsListener : public QObject {
public:
    LaunchPathsListener(const QString &socketPath, const LaunchPathsServer::PathsReceiver &receive)
        : m_socketPath(socketPath)
        , m_receive(receive) {
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        connect(&m_server, &QLocalServer::newConnection, this,
                &LaunchPathsListener::takeNextConnection);
        m_timeLimit.setSingleShot(true);
        connect(&m_timeLimit, &QTimer::timeout, this, [this] { endPass(std::nullopt); });
    }

    void listen() {
        // Only the holder of the instance lock listens, so a socket left here belongs to an
        // instance that has died.
        QLocalServer::removeServer(m_socketPath);
        if (!m_server.listen(m_socketPath))
            pauseThen(&LaunchPathsListener::listen);
    }

private:
    void takeNextConnection() {
        if (m_connection != nullptr || m_paused)
            return;
        m_connection = m_server.nextPendingConnection();
        if (m_connection == nullptr)
            return;
        m_message.clear();
        // Qt buffers no more than the message may hold, however fast the peer writes.
        m_connection->setReadBufferSize(MaxLaunchPathsMessageBytes + 1);
        connect(m_connection, &QLocalSocket::readyRead, this, &LaunchPathsListener::readAvailable);
        connect(m_connection, &QLocalSocket::disconnected, this,
                &LaunchPathsListener::readToTheEnd);
        m_timeLimit.start(ConnectionTimeLimitMilliseconds);
        readAvailable();
        if (m_connection != nullptr && m_connection->state() == QLocalSocket::UnconnectedState)
            readToTheEnd();
    }

    // False when the message has outgrown its limit, which ends the pass.
    bool readAvailable() {
        m_message += m_connection->read(MaxLaunchPathsMessageBytes + 1 - m_message.size());
        if (m_message.size() <= MaxLaunchPathsMessageBytes)
            return true;
        endPass(std::nullopt);
        return false;
    }

    void readToTheEnd() {
        while (m_connection->bytesAvailable() > 0) {
            if (!readAvailable())
                return;
        }
        endPass(readLaunchPathsMessage(m_message));
    }

    void endPass(const std::optional<QStringList> &paths) {
        m_timeLimit.stop();
        m_connection->disconnect(this);
        m_connection->abort();
        m_connection->deleteLater();
        m_connection = nullptr;
        m_message.clear();
        if (!paths) {
            pauseThen(&LaunchPathsListener::takeNextConnection);
            return;
        }
        if (!paths->isEmpty())
            m_receive(*paths);
        takeNextConnection();
    }

    void pauseThen(void (LaunchPathsListener::*next)()) {
        m_paused = true;
        QTimer::singleShot(FailedPassPauseMilliseconds, this, [this, next] {
            m_paused = false;
            (this->*next)();
        });
    }

    QString m_socketPath;
    LaunchPathsServer::PathsReceiver m_receive;
    CurrentUserServer m_server;
    QLocalSocket *m_connection = nullptr;
    QByteArray m_message;
    QTimer m_timeLimit;
    bool m_paused = false;
};

} // namespace

LaunchPathsServer::LaunchPathsServer(QString socketPath, PathsReceiver receive, QObject *parent)
    : QThread(parent)
    , m_socketPath(std::move(socketPath))
    , m_receive(std::move(receive)) {
    start();
    m_firstAttemptDone.acquire();
}

LaunchPathsServer::~LaunchPathsServer() {
    quit();
    wait();
}

void LaunchPathsServer::run() {
    LaunchPathsListener listener(m_socketPath, m_receive);
    listener.listen();
    m_firstAttemptDone.release();
    exec();
}

} // namespace Morvane
