#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace Morvane {

// An enumeration member has no position of its own.
struct EnumMemberSymbol {
    QString Name;
    qint64 Value = 0;

    bool operator==(const EnumMemberSymbol &) const = default;

    QString toString() const;
};

using EnumMemberSymbolList = std::shared_ptr<const std::vector<EnumMemberSymbol>>;

size_t qHash(const EnumMemberSymbol &symbol, size_t seed = 0);

} // namespace Morvane
