/*
 * Text form and hash of a routine symbol, covering its signature, locals and position.
 */
#include "RoutineSymbol.h"

#include "support/RecordHash.h"
#include "support/RecordText.h"

namespace Morvane {

QString RoutineSymbol::toString() const {
    return RecordText(QStringLiteral("RoutineSymbol"))
        .field(u"Name", Name)
        .field(u"Kind", Kind)
        .field(u"ReturnType", ReturnType)
        .field(u"Parameters", Parameters)
        .field(u"Locals", Locals)
        .field(u"FileName", FileName)
        .field(u"LineNumber", LineNumber)
        .field(u"ColumnNumber", ColumnNumber)
        .field(u"ReturnUserDefinedTypeName", ReturnUserDefinedTypeName)
        .toString();
}

size_t qHash(const RoutineSymbol &symbol, size_t seed) {
    // Parameters and Locals are shared lists compared by pointer, so a routine bound twice into
    // new lists yields unequal symbols, even with the same name and position. A copied symbol
    // shares the lists and stays equal.
    return recordHash(seed, symbol.Name, symbol.Kind, symbol.ReturnType, symbol.Parameters,
                      symbol.Locals, symbol.FileName, symbol.LineNumber, symbol.ColumnNumber,
                      symbol.ReturnUserDefinedTypeName);
}

} // namespace Morvane
