/*
 * Text form and hash of a type's field, covering its type, position and array shape.
 */
#include "FieldSymbol.h"

#include "support/RecordHash.h"
#include "support/RecordText.h"

namespace Morvane {

QString FieldSymbol::toString() const {
    return RecordText(QStringLiteral("FieldSymbol"))
        .field(u"Name", Name)
        .field(u"Type", Type)
        .field(u"FileName", FileName)
        .field(u"LineNumber", LineNumber)
        .field(u"ColumnNumber", ColumnNumber)
        .field(u"UserDefinedTypeName", UserDefinedTypeName)
        .field(u"ArrayRank", ArrayRank)
        .field(u"ArrayDimensions", ArrayDimensions)
        .field(u"IsRuntimeManagedArray", IsRuntimeManagedArray)
        .toString();
}

size_t qHash(const FieldSymbol &symbol, size_t seed) {
    // ArrayDimensions is compared as a pointer: null and an empty list are different values, and
    // two separate {0} lists are unequal too. Keep these fields in step with the struct when
    // adding a member.
    return recordHash(seed, symbol.Name, symbol.Type, symbol.FileName, symbol.LineNumber,
                      symbol.ColumnNumber, symbol.UserDefinedTypeName, symbol.ArrayRank,
                      symbol.ArrayDimensions, symbol.IsRuntimeManagedArray);
}

} // namespace Morvane
