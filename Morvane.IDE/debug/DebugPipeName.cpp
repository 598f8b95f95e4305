/*
 * Derives a short fixed-length pipe name by hashing identifier bytes.
 */
#include "DebugPipeName.h"

#include <QUuid>

namespace Morvane {

QString debugPipeName(QByteArrayView identifierBytes) {
    quint32 hash = 5381;
    // The cast keeps bytes from 0x80 up from counting as negative where char is signed. A single
    // byte 1 gives 5381 * 33 + 1 = 177574, written "0002b5a6".
    for (const char byte : identifierBytes)
        hash = hash * 33 + quint8(byte);
    return QStringLiteral("%1").arg(hash, 8, 16, QLatin1Char('0'));
}

QString newDebugPipeName() {
    return debugPipeName(QUuid::createUuid().toRfc4122());
}

} // namespace Morvane
