/*
 * Builds the table that leads from a reserved word in any casing to its canonical spelling. Five
 * sources are entered in turn, each spelling serving as key and value at once, and later callers
 * share one finished table.
 */
#include "ReservedWordCasing.h"

#include "semantics/RuntimeConstants.h"
#include "semantics/RuntimeHelperFacts.h"
#include "semantics/SystemFunctionFacts.h"
#include "syntax/eBooleanValue.h"
#include "syntax/eKeyword.h"

namespace Morvane {

ReservedWordCasing BuildReservedWordCasing() {
    ReservedWordCasing casing;
    const auto enter = [&casing](const QString &name) { casing.insertOrAssign(name, name); };
    // The casts cover 0 to KeywordCount - 1, so a keyword numbered outside that range would be
    // left out.
    for (int keyword = 0; keyword < KeywordCount; ++keyword)
        enter(toString(eKeyword(keyword)));
    for (const auto &entry : SystemFunctionFacts::Signatures())
        enter(SystemFunctionFacts::GetDisplayName(entry.first));
    for (const auto &entry : RuntimeHelperFacts::Signatures())
        enter(entry.value.Name);
    RuntimeConstants::Names().forEach(enter);
    for (const eBooleanValue value : {eBooleanValue::False, eBooleanValue::True})
        enter(toString(value));
    return casing;
}

const ReservedWordCasing &reservedWordCasing() {
    // C++ initialises a local static once, even when several threads arrive together.
    static const ReservedWordCasing casing = BuildReservedWordCasing();
    return casing;
}

} // namespace Morvane
