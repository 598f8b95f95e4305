/*
 * Text form, hash and shared empty value of a source location.
 */
#include "BoundSourceLocation.h"

#include "support/RecordHash.h"
#include "support/RecordText.h"

namespace Morvane {

const BoundSourceLocation &BoundSourceLocation::Empty() {
    // A function-local static is initialized once, even with concurrent first calls, and callers
    // receive a reference to that one object.
    static const BoundSourceLocation empty;
    return empty;
}

QString BoundSourceLocation::toString() const {
    return RecordText(QStringLiteral("BoundSourceLocation"))
        .field(u"FileName", FileName)
        .field(u"LineNumber", LineNumber)
        .field(u"ColumnNumber", ColumnNumber)
        .toString();
}

size_t qHash(const BoundSourceLocation &location, size_t seed) {
    // Covers the fields the defaulted equality compares, so equal locations hash alike.
    return recordHash(seed, location.FileName, location.LineNumber, location.ColumnNumber);
}

} // namespace Morvane
