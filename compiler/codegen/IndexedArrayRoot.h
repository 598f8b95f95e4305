#pragma once

#include "semantics/eSemanticType.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace Morvane {

// The array behind an array expression, as generated C sees it: its storage, its source
// name for runtime messages, and how to reach the length of each dimension.
struct IndexedArrayRoot {
    QString Storage;
    QString ArrayName;
    // One entry for a runtime-managed array, one per dimension for an array parameter or a
    // flat array; empty for a fixed array, whose lengths come from sizeof.
    QStringList LengthExpressions;
    // Present only for a runtime-managed array.
    std::optional<QString> StorageAddress;
    std::optional<QString> LengthAddress;
    std::optional<QString> ElementUserDefinedTypeName;
    int Rank = 0;
    eSemanticType ElementType = eSemanticType::Unknown;
    bool IsParameter = false;

    bool operator==(const IndexedArrayRoot &) const = default;
};

} // namespace Morvane
