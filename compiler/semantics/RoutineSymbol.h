#pragma once

#include "DeclaredSymbol.h"
#include "eRoutineKind.h"
#include "eSemanticType.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace Morvane {

// A Function or Sub; a Sub returns Void. Parameters are in declaration order.
// Lists compare by identity, never element by element.
struct RoutineSymbol {
    QString Name;
    eRoutineKind Kind = eRoutineKind::Function;
    eSemanticType ReturnType = eSemanticType::Unknown;
    DeclaredSymbolList Parameters;
    DeclaredSymbolList Locals;
    QString FileName;
    int LineNumber = 0;
    int ColumnNumber = 0;
    std::optional<QString> ReturnUserDefinedTypeName;

    bool operator==(const RoutineSymbol &) const = default;

    QString toString() const;
};

using RoutineSymbolList = std::shared_ptr<const std::vector<RoutineSymbol>>;

size_t qHash(const RoutineSymbol &symbol, size_t seed = 0);

} // namespace Morvane
