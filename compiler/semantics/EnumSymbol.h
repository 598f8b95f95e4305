#pragma once

#include "EnumMemberSymbol.h"

#include <QString>

#include <memory>
#include <vector>

namespace Morvane {

// An enumeration with its members in declaration order.
// Lists compare by identity, never element by element.
struct EnumSymbol {
    QString Name;
    EnumMemberSymbolList Members;
    QString FileName;
    int LineNumber = 0;
    int ColumnNumber = 0;

    bool operator==(const EnumSymbol &) const = default;

    QString toString() const;
};

using EnumSymbolList = std::shared_ptr<const std::vector<EnumSymbol>>;

size_t qHash(const EnumSymbol &symbol, size_t seed = 0);

} // namespace Morvane
