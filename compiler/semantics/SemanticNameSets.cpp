/*
 * Answers whether a name belongs to the fixed sets of the language and throws for a definition
 * that takes one. Each set is copied once into a NameMap, so later checks are a single probe with
 * the caller's NameKey.
 */
#include "SemanticNameSets.h"

#include "RuntimeConstants.h"
#include "SemanticAnalyzer.h"
#include "SemanticErrorException.h"
#include "support/NameMap.h"

namespace Morvane {

namespace {

// Only the presence of a key matters, so a name found in two sets does no harm.
NameMap<bool> tableOf(std::initializer_list<const NameSet *> sets) {
    NameMap<bool> table;
    for (const NameSet *set : sets)
        set->forEach([&](const QString &name) { table.insert(name, true); });
    return table;
}

} // namespace

bool isRuntimeConstantName(const NameKey &name) {
    // Built on the first call and kept for the rest of the run; initialization of a local static
    // is also thread-safe.
    static const NameMap<bool> names = tableOf({&RuntimeConstants::Names()});
    return names.contains(name);
}

bool isRefusedDefinitionName(const NameKey &name) {
    static const NameMap<bool> names =
        tableOf({&SemanticAnalyzer::ReservedNames(), &RuntimeConstants::Names()});
    return names.contains(name);
}

void validateDefinitionName(const NameKey &name, const QString &fileName, int lineNumber,
                            int columnNumber) {
    if (isRefusedDefinitionName(name))
        throw SemanticErrorException(fileName, lineNumber, columnNumber,
                                     QStringLiteral("name '") + name.name().toString() +
                                         QStringLiteral("' is reserved"));
}

} // namespace Morvane
