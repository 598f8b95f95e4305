/*
 * Builds the text form and the hash of a type record, source position included.
 */
#include "TypeSymbol.h"

#include "support/RecordHash.h"
#include "support/RecordText.h"

namespace Morvane {

QString TypeSymbol::toString() const {
    return RecordText(QStringLiteral("TypeSymbol"))
        .field(u"Name", Name)
        .field(u"Fields", Fields)
        .field(u"FileName", FileName)
        .field(u"LineNumber", LineNumber)
        .field(u"ColumnNumber", ColumnNumber)
        .field(u"IsBuiltIn", IsBuiltIn)
        .toString();
}

size_t qHash(const TypeSymbol &symbol, size_t seed) {
    // Covers every field that the defaulted equality compares; a field added to the record belongs
    // here too, or the two drift apart.
    return recordHash(seed, symbol.Name, symbol.Fields, symbol.FileName, symbol.LineNumber,
                      symbol.ColumnNumber, symbol.IsBuiltIn);
}

} // namespace Morvane
