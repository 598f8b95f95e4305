#pragma once

#include "eDeclaredSymbolKind.h"
#include "eSemanticType.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace Morvane {

// A global or local constant or variable, or a routine parameter. UserDefinedTypeName is
// present for Enum and UserDefined types; ArrayRank is 0 for a scalar.
struct DeclaredSymbol {
    QString Name;
    eDeclaredSymbolKind Kind = eDeclaredSymbolKind::Variable;
    eSemanticType Type = eSemanticType::Unknown;
    QString FileName;
    int LineNumber = 0;
    int ColumnNumber = 0;
    std::optional<QString> UserDefinedTypeName;
    int ArrayRank = 0;

    bool operator==(const DeclaredSymbol &) const = default;

    QString toString() const;
};

using DeclaredSymbolList = std::shared_ptr<const std::vector<DeclaredSymbol>>;

size_t qHash(const DeclaredSymbol &symbol, size_t seed = 0);

} // namespace Morvane
