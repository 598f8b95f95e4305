#pragma once

#include "FieldSymbol.h"

#include <QString>

#include <memory>
#include <vector>

namespace Morvane {

// A user type or a built-in type; fields in declaration order.
// Lists compare by identity, never element by element.
struct TypeSymbol {
    QString Name;
    FieldSymbolList Fields;
    QString FileName;
    int LineNumber = 0;
    int ColumnNumber = 0;
    bool IsBuiltIn = false;

    bool operator==(const TypeSymbol &) const = default;

    QString toString() const;
};

using TypeSymbolList = std::shared_ptr<const std::vector<TypeSymbol>>;

size_t qHash(const TypeSymbol &symbol, size_t seed = 0);

} // namespace Morvane
