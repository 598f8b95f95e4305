/*
 * Text form and hash of an enumeration member, built from its name and value.
 */
#include "EnumMemberSymbol.h"

#include "support/RecordHash.h"
#include "support/RecordText.h"

namespace Morvane {

QString EnumMemberSymbol::toString() const {
    return RecordText(QStringLiteral("EnumMemberSymbol"))
        .field(u"Name", Name)
        .field(u"Value", Value)
        .toString();
}

size_t qHash(const EnumMemberSymbol &symbol, size_t seed) {
    // Members with the same value but different names are unequal, so both fields are hashed.
    return recordHash(seed, symbol.Name, symbol.Value);
}

} // namespace Morvane
