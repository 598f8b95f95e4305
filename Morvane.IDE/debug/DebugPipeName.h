#pragma once

#include <QByteArrayView>
#include <QString>

namespace Morvane {

// A debug session's pipe name from the 16 bytes of an identifier: the djb2 hash (h = 5381,
// then h = h * 33 + byte, modulo 2^32) as 8 lower-case hexadecimal digits.
QString debugPipeName(QByteArrayView identifierBytes);

// The pipe name of a fresh random identifier.
QString newDebugPipeName();

} // namespace Morvane
