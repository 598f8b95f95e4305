/*
 * Writes raw bytes to the hand-over socket and builds messages of an exact length for it.
 */
#include "HandOffTestSupport.h"

#include <QLocalSocket>

namespace HandOffTests {

bool sendRawMessage(const QString &socketPath, const QByteArray &message) {
    QLocalSocket socket;
    socket.connectToServer(socketPath, QIODevice::WriteOnly);
    if (!socket.waitForConnected(2000))
        return false;
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(5000))
            return false;
    }
    socket.disconnectFromServer();
    return true;
}

// The frame takes 5 bytes, so size must be at least 5. A size of 8 inserts three letters after the
// slash: ["/aaa"].
QByteArray messageOfSize(qsizetype size) {
    const QByteArray frame = "[\"/\"]";
    return QByteArray(frame).insert(3, QByteArray(size - frame.size(), 'a'));
}

} // namespace HandOffTests
