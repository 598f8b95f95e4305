/*
 * Collects a message in memory, the kind byte first and then the fields in the order of the write
 * calls, until sendTo passes it to the socket.
 */
#include "DebugMessageWriter.h"

#include "support/Errors.h"

#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>

namespace Morvane {

DebugMessageWriter::DebugMessageWriter(quint8 kind) {
    m_bytes.append(char(kind));
}

void DebugMessageWriter::writeInt32(qint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    m_bytes.append(bytes, 4);
}

void DebugMessageWriter::WriteString(const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    // The count is of UTF-8 bytes, not characters: "é" is written as 2, 0, 0, 0 and then its two
    // bytes.
    writeInt32(qint32(utf8.size()));
    m_bytes.append(utf8);
}

void DebugMessageWriter::sendTo(int socket, const QString &socketPath) const {
    qsizetype done = 0;
    while (done < m_bytes.size()) {
        // A send may take only part of the bytes, so the next one goes on from done; a call
        // interrupted by a signal is repeated.
        const ssize_t sent =
            ::send(socket, m_bytes.constData() + done, size_t(m_bytes.size() - done), MSG_NOSIGNAL);
        if (sent >= 0)
            done += sent;
        else if (errno != EINTR)
            throw IoError(socketPath, QStringLiteral("Writing to the debug pipe failed: ") +
                                          QString::fromLocal8Bit(std::strerror(errno)));
    }
}

} // namespace Morvane
