/*
 * Text form and hash of a declared symbol, each listing its fields by hand in declaration order.
 */
#include "DeclaredSymbol.h"

#include "support/RecordHash.h"
#include "support/RecordText.h"

namespace Morvane {

QString DeclaredSymbol::toString() const {
    return RecordText(QStringLiteral("DeclaredSymbol"))
        .field(u"Name", Name)
        .field(u"Kind", Kind)
        .field(u"Type", Type)
        .field(u"FileName", FileName)
        .field(u"LineNumber", LineNumber)
        .field(u"ColumnNumber", ColumnNumber)
        .field(u"UserDefinedTypeName", UserDefinedTypeName)
        .field(u"ArrayRank", ArrayRank)
        .toString();
}

size_t qHash(const DeclaredSymbol &symbol, size_t seed) {
    // The defaulted operator== picks up a new member by itself, but this list and the one in
    // toString do not, so extend both when adding one.
    return recordHash(seed, symbol.Name, symbol.Kind, symbol.Type, symbol.FileName,
                      symbol.LineNumber, symbol.ColumnNumber, symbol.UserDefinedTypeName,
                      symbol.ArrayRank);
}

} // namespace Morvane
