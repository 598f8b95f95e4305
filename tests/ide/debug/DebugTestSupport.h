#pragma once

#include "debug/NativeDebugSession.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QProcess>
#include <QProcessEnvironment>

#include <functional>
#include <optional>

namespace DebugTests {

// Eight lower-case hexadecimal digits, as the IDE names its pipes.
QString uniquePipeName();

// Runs the event loop until the condition holds; false when it still fails after a generous
// safety limit (a hung test fails instead of blocking the run).
bool waitUntil(const std::function<bool()> &condition);

// Records the session's events as they are raised on its reader thread.
class SessionEvents {
public:
    explicit SessionEvents(Morvane::NativeDebugSession &session);

    int readyCount() const;
    int closedCount() const;
    QList<Morvane::DebugStopInfo> stops() const;
    // Whether the session was already paused when each stop was raised.
    QList<bool> pausedAtStops() const;

private:
    mutable QMutex m_mutex;
    int m_ready = 0;
    int m_closed = 0;
    QList<Morvane::DebugStopInfo> m_stops;
    QList<bool> m_pausedAtStops;
};

// Plays the IDE against a real program: the session, its recorded events and the process.
class DebuggedProgramDriver {
protected:
    // Starts the executable under the session and waits until it reports ready.
    void startUnderSession(const QString &executable, QProcessEnvironment environment,
                           const QString &workingDirectory = QString());
    Morvane::DebugStopInfo waitForStop(qsizetype count);
    // Sends a step or continue command and waits for the stop that follows.
    Morvane::DebugStopInfo command(quint8 kind);
    QString hover(const QString &path);
    // Waiting through the event loop may already have seen the program end.
    bool programEnded();
    void finish();

    Morvane::NativeDebugSession session{uniquePipeName()};
    SessionEvents events{session};
    QProcess program;
};

// One end of a connected socket, driven byte by byte.
class SocketPeer {
public:
    SocketPeer() = default;
    SocketPeer(const SocketPeer &) = delete;
    SocketPeer &operator=(const SocketPeer &) = delete;
    ~SocketPeer();

    void send(const QByteArray &bytes);
    // Exactly `size` bytes, or fewer when the other end closes first.
    QByteArray receive(qsizetype size);
    // Whether the other end has closed (the next read meets the end of the stream).
    bool otherEndClosed();
    void close();

protected:
    int m_socket = -1;
};

// The program's end of the pipe.
class FakeDebugProgram : public SocketPeer {
public:
    // Connects to the session's socket and waits until the session has taken the connection.
    explicit FakeDebugProgram(Morvane::NativeDebugSession &session);
};

// The IDE's end of the pipe, for a real program to connect to.
class FakeIde : public SocketPeer {
public:
    explicit FakeIde(const QString &socketPath);
    ~FakeIde();

    // Waits for the program to connect.
    bool accept();

private:
    int m_listener = -1;
};

// Byte builders of the wire format.
QByteArray int32Bytes(qint32 value);
QByteArray textBytes(const QByteArray &utf8);
struct ReceivedStop {
    quint8 Reason = 0;
    qint32 LineNumber = 0;
    qint32 ColumnNumber = 0;
    qint32 CallDepth = 0;
    QByteArray FilePath;
    QList<QPair<QByteArray, QByteArray>> Variables;
};
// Reads one stop message as a program sends it; empty when the bytes are not one.
std::optional<ReceivedStop> receiveStop(SocketPeer &peer);

QByteArray stopMessage(quint8 reason, qint32 line, qint32 column, qint32 depth,
                       const QByteArray &file,
                       const QList<QPair<QByteArray, QByteArray>> &variables);

} // namespace DebugTests
