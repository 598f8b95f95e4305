/*
 * Reads fields off the socket one after another, all through readExactly, which fills the whole
 * request or throws. The fields carry no tags, so callers must read them in the order they were
 * written. Only tryReadKind accepts the end of the stream, since a peer may close between two
 * messages; anywhere else it is an EndOfStreamError.
 */
#include "DebugPipeReader.h"

#include "DebugPipeProtocol.h"

#include "support/Errors.h"

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>

namespace Morvane {

DebugPipeReader::DebugPipeReader(int socket, QString socketPath)
    : m_socket(socket)
    , m_socketPath(std::move(socketPath)) {}

bool DebugPipeReader::tryReadKind(quint8 &kind) {
    char byte = 0;
    if (!readExactly(&byte, 1, true))
        return false;
    kind = static_cast<quint8>(byte);
    return true;
}

quint8 DebugPipeReader::readByte() {
    char byte = 0;
    readExactly(&byte, 1, false);
    return static_cast<quint8>(byte);
}

qint32 DebugPipeReader::readInt32() {
    char bytes[4];
    readExactly(bytes, 4, false);
    // The bytes count as little-endian whatever the host's order: 1, 2, 0, 0 reads as 513.
    return qFromLittleEndian<qint32>(bytes);
}

qint32 DebugPipeReader::readCount() {
    const qint32 count = readInt32();
    if (count > DebugPipeCountLimit)
        throw InvalidDataError(QStringLiteral("The debugged program sent an entry count of ") +
                               QString::number(count) + QStringLiteral("."));
    return std::max(count, 0);
}

QString DebugPipeReader::ReadString() {
    const qint32 size = readInt32();
    // Checked before the buffer is allocated, since the peer chooses the number; exactly 1048576
    // bytes still pass.
    if (size > DebugPipeTextByteLimit)
        throw InvalidDataError(QStringLiteral("The debugged program sent a text of ") +
                               QString::number(size) + QStringLiteral(" bytes."));
    if (size <= 0)
        return QString();
    // Can stay uninitialized because readExactly fills every byte or throws.
    QByteArray bytes(size, Qt::Uninitialized);
    readExactly(bytes.data(), size, false);
    return QString::fromUtf8(bytes);
}

bool DebugPipeReader::readExactly(char *target, qsizetype size, bool endAllowed) {
    qsizetype done = 0;
    while (done < size) {
        // A stream keeps no message borders, so one recv may bring only part of a field; the loop
        // asks for the rest.
        const ssize_t received = ::recv(m_socket, target + done, size_t(size - done), 0);
        if (received > 0) {
            done += received;
        } else if (received == 0) {
            // Once done is above 0 the stream has broken off inside a field, which is an error
            // whatever endAllowed says.
            if (done == 0 && endAllowed)
                return false;
            throw EndOfStreamError(m_socketPath);
        } else if (errno != EINTR) {
            throw IoError(m_socketPath, QStringLiteral("Reading the debug pipe failed: ") +
                                            QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
    return true;
}

} // namespace Morvane
