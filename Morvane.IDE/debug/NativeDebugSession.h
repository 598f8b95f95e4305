#pragma once

#include "DebugBreakpoint.h"
#include "DebugSocketFolder.h"
#include "DebugStopInfo.h"
#include "PausedVariableTable.h"

#include <QFuture>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPromise>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

class QLocalServer;
class QThread;

namespace Morvane {

class DebugPipeReader;

// The IDE's end of one debug connection to a program it built. The IDE serves a Unix socket
// (in a folder only the user can enter); the program connects through the path in
// MORVANE_DEBUG_PIPE, reports ready, stops and its end; the IDE sends breakpoints and run
// commands. Ready, Stopped and Closed are emitted on the session's own reader thread.
class NativeDebugSession : public QObject {
    Q_OBJECT

public:
    // Creates and listens on the socket; nobody is waited for yet. The accepting happens in
    // the calling thread's event loop.
    explicit NativeDebugSession(const QString &pipeName, QObject *parent = nullptr);
    ~NativeDebugSession() override;

    const QString &PipeName() const { return m_pipeName; }
    // The socket's full path: what the program finds in MORVANE_DEBUG_PIPE.
    const QString &socketPath() const { return m_socketPath; }
    bool IsPaused() const { return m_isPaused.load(); }

    // Finishes when the program has connected; cancelled by DisposeAsync.
    QFuture<void> WaitForConnectionAsync();
    // Both write synchronously and return a finished future, which holds the error of a failed
    // write. Before a connection and after disposal they write nothing.
    QFuture<void> SetBreakpointsAsync(const QList<DebugBreakpoint> &breakpoints);
    QFuture<void> SendSimpleCommandAsync(quint8 command, bool clearPausedState);

    bool TryGetPausedVariableDisplay(const QString &expressionPath, QString &display) const;

    // Sends the end of the session, stops waiting and reading, and closes the socket. A program
    // that keeps its end open without a word is cut off after a few seconds.
    QFuture<void> DisposeAsync();

signals:
    void Ready();
    void Stopped(const Morvane::DebugStopInfo &stopInfo);
    void Closed();

private:
    void acceptConnection(int socket);
    void startListening();
    bool hasWriter() const;
    void ListenLoopAsync();
    void readStop();
    void closeServer();
    void finishDisposal();

    const QString m_pipeName;
    DebugSocketFolder m_folder;
    QString m_socketPath;
    QLocalServer *m_server = nullptr;

    std::atomic<bool> m_cancellationRequested = false;
    std::atomic<bool> m_isPaused = false;
    // The program closed its end, or reading it failed.
    std::atomic<bool> m_peerEnded = false;

    // Serialises writes to the socket, access to the table and the connection state.
    mutable QMutex m_gate;
    int m_socket = -1;
    bool m_disposing = false;
    PausedVariableTable m_variables;
    std::shared_ptr<QPromise<void>> m_connectionPromise;

    std::unique_ptr<DebugPipeReader> m_reader;
    QThread *m_listenThread = nullptr;
    std::optional<QFuture<void>> m_disposal;
};

} // namespace Morvane
