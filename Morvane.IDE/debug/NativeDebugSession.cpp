/*
 * Runs the IDE's end of a debug connection: one local socket is accepted, a reader thread turns
 * incoming messages into signals, and commands are written straight from the calling thread.
 * Reading begins once both a connection and a call to WaitForConnectionAsync() have come, in
 * either order. m_gate guards the socket, the variable table and the connection state, and is not
 * held during the reader's blocking reads or while signals are emitted. Disposal sets its flags
 * first, then leaves the waiting for the reader to a pool thread, which closes the socket last.
 */
#include "NativeDebugSession.h"

#include "DebugMessageWriter.h"
#include "DebugPipeProtocol.h"
#include "DebugPipeReader.h"

#include "support/Errors.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <sys/socket.h>
#include <unistd.h>

namespace Morvane {

namespace {

// A program that ignores the end of the session is cut off after this long.
constexpr int SilentPeerGraceMilliseconds = 3000;

// Hands over each accepted socket as a raw descriptor: the session reads it with blocking
// reads on its own thread and writes it from any thread under its gate.
class DebugSocketServer : public QLocalServer {
public:
    explicit DebugSocketServer(std::function<void(int)> accept)
        : m_accept(std::move(accept)) {}

protected:
    void incomingConnection(quintptr socketDescriptor) override { m_accept(int(socketDescriptor)); }

private:
    std::function<void(int)> m_accept;
};

QFuture<void> finishedFuture(std::exception_ptr error = nullptr) {
    QPromise<void> promise;
    promise.start();
    if (error)
        promise.setException(error);
    promise.finish();
    return promise.future();
}

// Finishing after the cancel is what releases a waiter; the cancel alone only marks the future.
void cancelPromise(QPromise<void> &promise) {
    promise.future().cancel();
    promise.finish();
}

} // namespace

NativeDebugSession::NativeDebugSession(const QString &pipeName, QObject *parent)
    : QObject(parent)
    , m_pipeName(pipeName) {
    // The name becomes the last part of the socket path, so "a/b" would point into a folder that
    // nobody creates.
    if (pipeName.isEmpty() || pipeName.contains(u'/') || pipeName == u"." || pipeName == u"..")
        throw ArgumentError(QStringLiteral("pipeName"),
                            QStringLiteral("The pipe name must be a plain file name."));
    m_socketPath = m_folder.path() + QStringLiteral("/morvane-debug-") + pipeName;
    auto *server = new DebugSocketServer([this](int socket) { acceptConnection(socket); });
    m_server = server;
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        // The reason is copied before closeServer() deletes its source. The server has no parent,
        // and a throwing constructor runs no destructor, so it must be deleted here.
        const QString reason = m_server->errorString();
        closeServer();
        throw IoError(m_socketPath, QStringLiteral("Could not create the debug pipe '") +
                                        m_socketPath + QStringLiteral("': ") + reason);
    }
}

// Blocks until the pool thread is done, since that work uses this object; only then is the ended
// reader thread deleted.
NativeDebugSession::~NativeDebugSession() {
    DisposeAsync().waitForFinished();
    closeServer();
    delete m_listenThread;
}

// Every caller shares one promise. It is cancelled at once after disposal, fulfilled at once if
// the socket is already here, and otherwise left for acceptConnection() to fulfil.
QFuture<void> NativeDebugSession::WaitForConnectionAsync() {
    QMutexLocker lock(&m_gate);
    if (!m_connectionPromise) {
        m_connectionPromise = std::make_shared<QPromise<void>>();
        m_connectionPromise->start();
        if (m_cancellationRequested)
            cancelPromise(*m_connectionPromise);
        else if (m_socket >= 0)
            startListening();
    }
    return m_connectionPromise->future();
}

void NativeDebugSession::acceptConnection(int socket) {
    QMutexLocker lock(&m_gate);
    // The descriptor belongs to the session from here on, so one that is late, surplus or refused
    // by the peer check has to be closed, or it would leak.
    if (m_cancellationRequested || m_socket >= 0 || !isPeerCurrentUser(socket)) {
        ::close(socket);
        return;
    }
    m_socket = socket;
    // One connection per session: stop listening, which also removes the socket file.
    QMetaObject::invokeMethod(m_server, &QLocalServer::close, Qt::QueuedConnection);
    // With nobody waiting yet the socket is only kept; WaitForConnectionAsync() starts the reading
    // later, so no signal is emitted before someone has asked for the connection.
    if (m_connectionPromise)
        startListening();
}

// Needs m_gate held, a socket and a promise. The reader must exist before the thread starts,
// because the loop uses it without a check, and the promise is finished last so that a woken
// waiter can send commands straight away.
void NativeDebugSession::startListening() {
    m_reader = std::make_unique<DebugPipeReader>(m_socket, m_socketPath);
    m_listenThread = QThread::create([this] { ListenLoopAsync(); });
    m_listenThread->start();
    m_connectionPromise->finish();
}

QFuture<void> NativeDebugSession::SetBreakpointsAsync(const QList<DebugBreakpoint> &breakpoints) {
    try {
        QMutexLocker lock(&m_gate);
        if (!hasWriter())
            return finishedFuture();
        DebugMessageWriter message(DebugMessageKind::SetBreakpoints);
        message.writeInt32(qint32(breakpoints.size()));
        for (const DebugBreakpoint &breakpoint : breakpoints) {
            message.WriteString(breakpoint.FilePath);
            message.writeInt32(breakpoint.LineNumber);
        }
        message.sendTo(m_socket, m_socketPath);
    } catch (...) {
        return finishedFuture(std::current_exception());
    }
    return finishedFuture();
}

// readStop() publishes under the same gate, so a stop brought on by this command is stored after
// the clearing, not before it.
QFuture<void> NativeDebugSession::SendSimpleCommandAsync(quint8 command, bool clearPausedState) {
    try {
        QMutexLocker lock(&m_gate);
        if (!hasWriter())
            return finishedFuture();
        // Cleared before sending: the program can stop again before the write returns, and
        // that stop must not be undone here.
        if (clearPausedState) {
            m_isPaused = false;
            m_variables.clear();
        }
        DebugMessageWriter(command).sendTo(m_socket, m_socketPath);
    } catch (...) {
        return finishedFuture(std::current_exception());
    }
    return finishedFuture();
}

bool NativeDebugSession::TryGetPausedVariableDisplay(const QString &expressionPath,
                                                     QString &display) const {
    QMutexLocker lock(&m_gate);
    return m_variables.tryGetDisplay(expressionPath, display);
}

// Call with m_gate held. The test is for the reader, not the socket, so an accepted connection
// that nobody has waited for yet still counts as none.
bool NativeDebugSession::hasWriter() const {
    return m_reader != nullptr && !m_disposing;
}

// The cancel flag is looked at only between messages; a read that is already blocking ends through
// the stream, if need be by the shutdown in finishDisposal(). After a Terminated message
// m_peerEnded stays false, so DisposeAsync() still sends the end of the session. Each way out
// clears the paused state before Closed is emitted.
void NativeDebugSession::ListenLoopAsync() {
    try {
        quint8 kind = 0;
        while (!m_cancellationRequested) {
            if (!m_reader->tryReadKind(kind)) {
                m_peerEnded = true;
                break;
            }
            if (kind == DebugMessageKind::Ready) {
                emit Ready();
            } else if (kind == DebugMessageKind::Stopped) {
                readStop();
            } else {
                // Terminated, or a kind this session does not know: nothing more is read.
                break;
            }
        }
    } catch (const std::exception &) {
        // A cut-off message or a failed read ends the session like the end of the stream.
        m_peerEnded = true;
    }
    m_isPaused = false;
    {
        QMutexLocker lock(&m_gate);
        m_variables.clear();
    }
    emit Closed();
}

// Fields are read in the order they are sent, into locals, so the gate is taken only to publish a
// complete stop. Stopped is emitted after it is released, because a directly connected receiver
// may ask for a variable, which locks the same non-recursive mutex.
void NativeDebugSession::readStop() {
    DebugStopInfo stop;
    stop.Reason = static_cast<MorvaneDebugStopReason>(m_reader->readByte());
    stop.LineNumber = m_reader->readInt32();
    stop.ColumnNumber = m_reader->readInt32();
    stop.CallDepth = m_reader->readInt32();
    stop.FilePath = m_reader->ReadString();
    const qint32 count = m_reader->readCount();
    NameMap<QString> variables;
    for (qint32 i = 0; i < count; ++i) {
        // Both strings are read even when the name is blank and the pair is dropped; skipping a
        // read would leave the stream out of step.
        const QString name = m_reader->ReadString();
        QString value = m_reader->ReadString();
        if (!name.trimmed().isEmpty())
            variables.insertOrAssign(name, std::move(value));
    }
    {
        QMutexLocker lock(&m_gate);
        m_variables.assign(std::move(variables));
        m_isPaused = true;
    }
    emit Stopped(stop);
}

// Later calls get the first call's future. The end of the session has to be sent before
// m_disposing is set, since hasWriter() is false from then on.
QFuture<void> NativeDebugSession::DisposeAsync() {
    QMutexLocker lock(&m_gate);
    if (m_disposal)
        return *m_disposal;
    if (hasWriter() && !m_peerEnded) {
        try {
            DebugMessageWriter(DebugMessageKind::EndSession).sendTo(m_socket, m_socketPath);
        } catch (const std::exception &) {
            // The program has gone already; there is nobody to tell.
        }
    }
    m_disposing = true;
    m_cancellationRequested = true;
    if (m_connectionPromise && !m_connectionPromise->future().isFinished())
        cancelPromise(*m_connectionPromise);
    // The server is deleted only on the session's own thread, whose event loop it uses; a call
    // from elsewhere queues the deletion.
    if (QThread::currentThread() == thread())
        closeServer();
    else
        QMetaObject::invokeMethod(this, &NativeDebugSession::closeServer, Qt::QueuedConnection);
    m_disposal = QtConcurrent::run([this] { finishDisposal(); });
    return *m_disposal;
}

// Waits without the gate, because the reader needs it to store a stop and to clear the table on
// its way out; holding it here would block both threads. The socket is shut down, not closed,
// while the reader may be using it: a close need not wake a blocked read and would free the
// descriptor number for reuse.
void NativeDebugSession::finishDisposal() {
    if (m_listenThread != nullptr &&
        !m_listenThread->wait(QDeadlineTimer(SilentPeerGraceMilliseconds))) {
        // The reader blocks until data or the end of the stream; shutting the socket down
        // brings the end.
        ::shutdown(m_socket, SHUT_RDWR);
        m_listenThread->wait();
    }
    QMutexLocker lock(&m_gate);
    m_variables.clear();
    m_reader.reset();
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}

void NativeDebugSession::closeServer() {
    delete m_server;
    m_server = nullptr;
}

} // namespace Morvane
