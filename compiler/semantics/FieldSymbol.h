#pragma once

#include "eSemanticType.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace Morvane {

// A field of a user or built-in type. ArrayDimensions holds the fixed size of each
// dimension: empty for a user type's scalar field, {0} for a runtime-managed array (whose
// storage the runtime allocates), absent (null) for a built-in type's scalar field.
// Lists compare by identity, never element by element.
struct FieldSymbol {
    QString Name;
    eSemanticType Type = eSemanticType::Unknown;
    QString FileName;
    int LineNumber = 0;
    int ColumnNumber = 0;
    std::optional<QString> UserDefinedTypeName;
    int ArrayRank = 0;
    std::shared_ptr<const std::vector<qint64>> ArrayDimensions;
    bool IsRuntimeManagedArray = false;

    bool operator==(const FieldSymbol &) const = default;

    QString toString() const;
};

using FieldSymbolList = std::shared_ptr<const std::vector<FieldSymbol>>;

size_t qHash(const FieldSymbol &symbol, size_t seed = 0);

} // namespace Morvane
