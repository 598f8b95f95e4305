#include "SemanticNameSets.h"

#include "RuntimeConstants.h"
#include "SemanticAnalyzer.h"
#include "SemanticErrorException.h"
#include "SemanticNameTable.h"

namespace Morvane {

namespace {

SemanticNameTable<bool> tableOf(std::initializer_list<const NameSet *> sets) {
    SemanticNameTable<bool> table;
    for (const NameSet *set : sets)
        set->forEach([&](const QString &name) { table.insert(name, true); });
    return table;
}

} // namespace

bool isRuntimeConstantName(const SemanticNameKey &name) {
    static const SemanticNameTable<bool> names = tableOf({&RuntimeConstants::Names()});
    return names.contains(name);
}

bool isRefusedDefinitionName(const SemanticNameKey &name) {
    static const SemanticNameTable<bool> names =
        tableOf({&SemanticAnalyzer::ReservedNames(), &RuntimeConstants::Names()});
    return names.contains(name);
}

void validateDefinitionName(const SemanticNameKey &name, const QString &fileName, int lineNumber,
                            int columnNumber) {
    if (isRefusedDefinitionName(name))
        throw SemanticErrorException(fileName, lineNumber, columnNumber,
                                     QStringLiteral("name '") + name.name().toString() +
                                         QStringLiteral("' is reserved"));
}

} // namespace Morvane
