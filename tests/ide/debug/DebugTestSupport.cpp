/*
 * Lets a test play either end of the debug socket by hand, or run a real program under a real
 * session. Session signals are collected under a mutex, and tests poll these records through
 * waitUntil, which keeps the event loop turning. Messages consist of single bytes, little-endian
 * 32-bit integers and texts with their length in front; stopMessage and receiveStop must agree on
 * the order of the fields.
 */
#include "DebugTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <QUuid>
#include <QtEndian>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Morvane;

namespace DebugTests {

bool waitUntil(const std::function<bool()> &condition) {
    const QDeadlineTimer limit(60000);
    while (!condition()) {
        if (limit.hasExpired())
            return false;
        // Events for this thread are delivered only while its loop runs. With none pending the
        // call returns early, so the sleep below keeps the wait from spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// The direct connections run the handlers in whichever thread emits, hence the mutex. They capture
// this object and last as long as the session, so it must not be destroyed while the session can
// still emit.
SessionEvents::SessionEvents(NativeDebugSession &session) {
    QObject::connect(
        &session, &NativeDebugSession::Ready, &session,
        [this] {
            QMutexLocker lock(&m_mutex);
            ++m_ready;
        },
        Qt::DirectConnection);
    QObject::connect(
        &session, &NativeDebugSession::Stopped, &session,
        [this, &session](const DebugStopInfo &stop) {
            QMutexLocker lock(&m_mutex);
            m_stops.append(stop);
            // Asked inside the handler, so it records the state at the moment of the signal. Both
            // lists grow under one lock, so equal indexes mean the same stop.
            m_pausedAtStops.append(session.IsPaused());
        },
        Qt::DirectConnection);
    QObject::connect(
        &session, &NativeDebugSession::Closed, &session,
        [this] {
            QMutexLocker lock(&m_mutex);
            ++m_closed;
        },
        Qt::DirectConnection);
}

int SessionEvents::readyCount() const {
    QMutexLocker lock(&m_mutex);
    return m_ready;
}

int SessionEvents::closedCount() const {
    QMutexLocker lock(&m_mutex);
    return m_closed;
}

// Gives a copy taken under the lock, which the caller can read while further stops arrive.
QList<DebugStopInfo> SessionEvents::stops() const {
    QMutexLocker lock(&m_mutex);
    return m_stops;
}

QList<bool> SessionEvents::pausedAtStops() const {
    QMutexLocker lock(&m_mutex);
    return m_pausedAtStops;
}

FakeDebugProgram::FakeDebugProgram(NativeDebugSession &session) {
    const QFuture<void> connected = session.WaitForConnectionAsync();
    m_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(session.socketPath());
    // Strictly less, because the path is copied without its terminating zero; the zeroed address
    // supplies it.
    EXPECT_LT(size_t(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    EXPECT_EQ(::connect(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address), 0)
        << std::strerror(errno);
    // The session accepts in the event loop of the thread that made it, so simply blocking on the
    // future there would hold up the very accept it waits for.
    EXPECT_TRUE(waitUntil([&] { return connected.isFinished(); }));
}

FakeIde::FakeIde(const QString &socketPath) {
    m_listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath);
    EXPECT_LT(size_t(path.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    EXPECT_EQ(::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // From here on a program can connect even before accept is called; the connection waits in the
    // queue.
    EXPECT_EQ(::listen(m_listener, 1), 0);
}

FakeIde::~FakeIde() {
    ::close(m_listener);
}

bool FakeIde::accept() {
    pollfd ready{m_listener, POLLIN, 0};
    // A plain accept would block for good if no program ever connected.
    if (::poll(&ready, 1, 60000) <= 0)
        return false;
    m_socket = ::accept(m_listener, nullptr, nullptr);
    return m_socket >= 0;
}

SocketPeer::~SocketPeer() {
    close();
}

void SocketPeer::send(const QByteArray &bytes) {
    // Without MSG_NOSIGNAL, writing to a closed peer would raise SIGPIPE and end the test process
    // instead of failing the assertion.
    ASSERT_EQ(::send(m_socket, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL),
              ssize_t(bytes.size()));
}

// Collects pieces until the size is reached, since a stream may split a message anywhere. A close,
// an error or the time limit gives a shorter result, so callers compare the size.
QByteArray SocketPeer::receive(qsizetype size) {
    QByteArray bytes;
    const QDeadlineTimer limit(60000);
    while (bytes.size() < size && !limit.hasExpired()) {
        pollfd ready{m_socket, POLLIN, 0};
        if (::poll(&ready, 1, 50) <= 0)
            continue;
        char buffer[4096];
        // Asks for no more than is missing, so the next message stays in the socket. For 5000
        // bytes it asks for 4096 first and, if all of them come, then for 904.
        const ssize_t received = ::recv(
            m_socket, buffer, std::min<size_t>(sizeof buffer, size_t(size - bytes.size())), 0);
        if (received <= 0)
            break;
        bytes.append(buffer, received);
    }
    return bytes;
}

bool SocketPeer::otherEndClosed() {
    pollfd ready{m_socket, POLLIN, 0};
    if (::poll(&ready, 1, 60000) <= 0)
        return false;
    char byte = 0;
    // A result of 0 means the other end closed in order. Unread data gives 1 and so counts as
    // open, and peeking leaves that byte for receive.
    return ::recv(m_socket, &byte, 1, MSG_PEEK) == 0;
}

void SocketPeer::close() {
    if (m_socket >= 0)
        ::close(m_socket);
    // Marks the socket as closed, so the destructor does not close the same number again after an
    // explicit call.
    m_socket = -1;
}

QByteArray int32Bytes(qint32 value) {
    char bytes[4];
    // The value 258 becomes the bytes 02 01 00 00 on every machine.
    qToLittleEndian(value, bytes);
    return QByteArray(bytes, 4);
}

QByteArray textBytes(const QByteArray &utf8) {
    // The length counts bytes, not characters: a single "é" is sent as length 2 and two bytes.
    return int32Bytes(qint32(utf8.size())) + utf8;
}

namespace {

std::optional<qint32> receiveInt32(SocketPeer &peer) {
    const QByteArray bytes = peer.receive(4);
    if (bytes.size() != 4)
        return std::nullopt;
    return qFromLittleEndian<qint32>(bytes.constData());
}

std::optional<QByteArray> receiveText(SocketPeer &peer) {
    const std::optional<qint32> size = receiveInt32(peer);
    // A negative length is rejected, while 0 is valid and gives an empty text rather than no
    // value.
    if (!size || *size < 0)
        return std::nullopt;
    QByteArray text = peer.receive(*size);
    if (text.size() != *size)
        return std::nullopt;
    return text;
}

} // namespace

std::optional<ReceivedStop> receiveStop(SocketPeer &peer) {
    const QByteArray head = peer.receive(2);
    if (head.size() != 2 || head[0] != char(0x41))
        return std::nullopt;
    ReceivedStop stop;
    stop.Reason = quint8(head[1]);
    // The reads follow the order in which the fields are sent and are checked together afterwards.
    // Once the other end has closed, the remaining reads come back empty without waiting.
    const auto line = receiveInt32(peer);
    const auto column = receiveInt32(peer);
    const auto depth = receiveInt32(peer);
    const auto file = receiveText(peer);
    const auto count = receiveInt32(peer);
    if (!line || !column || !depth || !file || !count)
        return std::nullopt;
    stop.LineNumber = *line;
    stop.ColumnNumber = *column;
    stop.CallDepth = *depth;
    stop.FilePath = *file;
    for (qint32 i = 0; i < *count; ++i) {
        const auto name = receiveText(peer);
        const auto value = receiveText(peer);
        if (!name || !value)
            return std::nullopt;
        stop.Variables.append({*name, *value});
    }
    return stop;
}

QByteArray stopMessage(quint8 reason, qint32 line, qint32 column, qint32 depth,
                       const QByteArray &file,
                       const QList<QPair<QByteArray, QByteArray>> &variables) {
    QByteArray bytes;
    bytes.append(char(0x41));
    bytes.append(char(reason));
    // With an empty file name and no variables the message has 22 bytes: 2 for the head, 12 for
    // the three numbers, 4 for the text length and 4 for the count.
    bytes += int32Bytes(line) + int32Bytes(column) + int32Bytes(depth) + textBytes(file) +
             int32Bytes(qint32(variables.size()));
    for (const auto &[name, value] : variables)
        bytes += textBytes(name) + textBytes(value);
    return bytes;
}

} // namespace DebugTests

namespace DebugTests {

QString uniquePipeName() {
    // Id128 is the form without braces and dashes, so the first eight characters are all hex
    // digits.
    return QUuid::createUuid().toString(QUuid::Id128).left(8);
}

void DebuggedProgramDriver::startUnderSession(const QString &executable,
                                              QProcessEnvironment environment,
                                              const QString &workingDirectory) {
    const QFuture<void> connected = session.WaitForConnectionAsync();
    // Must be set before the start, because a child process receives its environment when it is
    // launched.
    environment.insert(QStringLiteral("MORVANE_DEBUG_PIPE"), session.socketPath());
    program.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        program.setWorkingDirectory(workingDirectory);
    program.start(executable, {});
    ASSERT_TRUE(program.waitForStarted());
    // A failed assertion leaves only this function; the calling test goes on unless it checks for
    // the failure.
    ASSERT_TRUE(waitUntil([&] { return connected.isFinished(); }));
    ASSERT_TRUE(waitUntil([&] { return events.readyCount() == 1; }));
}

// The count is the total since the session began, so 2 means the stop at index 1. If the session
// closes first, the wait ends without a test failure and a default stop comes back, which the
// caller's own checks must notice.
Morvane::DebugStopInfo DebuggedProgramDriver::waitForStop(qsizetype count) {
    EXPECT_TRUE(
        waitUntil([&] { return events.stops().size() >= count || events.closedCount() > 0; }));
    return events.stops().size() >= count ? events.stops().at(count - 1) : Morvane::DebugStopInfo{};
}

Morvane::DebugStopInfo DebuggedProgramDriver::command(quint8 kind) {
    // Counted before sending, since the stop may arrive before the send has finished; counting
    // later could wait for one stop too many.
    const qsizetype count = events.stops().size() + 1;
    session.SendSimpleCommandAsync(kind, true).waitForFinished();
    return waitForStop(count);
}

QString DebuggedProgramDriver::hover(const QString &path) {
    QString display;
    // The marker keeps a variable that cannot be shown apart from one whose display is empty.
    return session.TryGetPausedVariableDisplay(path, display) ? display : QStringLiteral("<none>");
}

bool DebuggedProgramDriver::programEnded() {
    return waitUntil([&] { return program.state() == QProcess::NotRunning; });
}

void DebuggedProgramDriver::finish() {
    ASSERT_TRUE(waitUntil([&] { return events.closedCount() == 1; }));
    ASSERT_TRUE(programEnded());
    // Disposed last, so the close and the program's end awaited above cannot be effects of the
    // disposal.
    session.DisposeAsync().waitForFinished();
}

} // namespace DebugTests
