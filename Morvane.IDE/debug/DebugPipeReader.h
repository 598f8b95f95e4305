#pragma once

#include <QString>

namespace Morvane {

// Reads the debug pipe's fields from a connected socket with blocking reads: 32-bit
// little-endian integers and texts as a byte count followed by UTF-8.
class DebugPipeReader {
public:
    DebugPipeReader(int socket, QString socketPath);

    // The next kind byte; false when the stream has ended before it.
    bool tryReadKind(quint8 &kind);

    quint8 readByte();
    qint32 readInt32();
    // A count of entries; a negative or over-limit count is a protocol error.
    qint32 readCount();
    // A negative or over-limit byte count is a protocol error; invalid UTF-8 becomes
    // replacement characters.
    QString ReadString();

private:
    // False only when the stream ended before the first byte.
    bool readExactly(char *target, qsizetype size, bool endAllowed);

    int m_socket;
    QString m_socketPath;
};

} // namespace Morvane
