#pragma once

#include <QByteArray>
#include <QString>

namespace Morvane {

// Builds one debug pipe message and sends it whole.
class DebugMessageWriter {
public:
    explicit DebugMessageWriter(quint8 kind);

    void writeInt32(qint32 value);
    // An absent text is written as the byte count 0.
    void WriteString(const QString &text);

    // Never raises SIGPIPE; a failed write is an IoError naming the socket.
    void sendTo(int socket, const QString &socketPath) const;

private:
    QByteArray m_bytes;
};

} // namespace Morvane
