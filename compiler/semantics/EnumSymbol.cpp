/*
 * Text form and hash of an enumeration symbol, including its member list and position.
 */
#include "EnumSymbol.h"

#include "support/RecordHash.h"
#include "support/RecordText.h"

namespace Morvane {

QString EnumSymbol::toString() const {
    return RecordText(QStringLiteral("EnumSymbol"))
        .field(u"Name", Name)
        .field(u"Members", Members)
        .field(u"FileName", FileName)
        .field(u"LineNumber", LineNumber)
        .field(u"ColumnNumber", ColumnNumber)
        .toString();
}

size_t qHash(const EnumSymbol &symbol, size_t seed) {
    // Members is a shared pointer, so two symbols with separately built but identical member lists
    // are unequal and need not hash alike.
    return recordHash(seed, symbol.Name, symbol.Members, symbol.FileName, symbol.LineNumber,
                      symbol.ColumnNumber);
}

} // namespace Morvane
