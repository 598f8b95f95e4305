#pragma once

#include <QByteArray>
#include <QString>

namespace HandOffTests {

// Connects to the hand-over socket as a later launch would and writes the bytes as they
// stand; false when the server could not be reached.
bool sendRawMessage(const QString &socketPath, const QByteArray &message);

// A JSON array of one absolute path, exactly the given number of bytes long.
QByteArray messageOfSize(qsizetype size);

} // namespace HandOffTests
