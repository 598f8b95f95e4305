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
    // A count of entries: a negative count reads as 0, an over-limit one is a protocol error.
    qint32 readCount();
    // A byte count of 0 or less reads as the empty text and nothing more; an over-limit one is
    // a protocol error. Invalid UTF-8 becomes replacement characters.
    QString ReadString();

private:
    // False only when the stream ended before the first byte.
    bool readExactly(char *target, qsizetype size, bool endAllowed);

    int m_socket;
    QString m_socketPath;
};

} // namespace Morvane
