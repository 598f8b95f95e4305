/*
 * Gives bound nodes their kind names and gives LiteralValue, a variant, its hash and text as
 * record fields.
 */
#include "BoundNode.h"

#include "BoundRecord.h"
#include "support/NumberText.h"

#include <QHash>

namespace Morvane {

QString toString(eBoundNodeKind kind) {
    // The kind's numeric value is the index, so the list file must keep the enumerators' order,
    // starting at 0.
    static constexpr std::array names{
#define MORVANE_BOUND_KIND(name) #name,
#include "BoundNodeKindList.def"
#undef MORVANE_BOUND_KIND
    };
    return QString::fromLatin1(names[std::size_t(kind)]);
}

std::size_t boundFieldHash(const LiteralValue &value) {
    // The alternative's index is mixed in so equal payload hashes stay apart: payload hash 5 gives
    // 36 in alternative 1 and 67 in alternative 2.
    return value.index() * 31 + std::visit([](const auto &v) { return ::qHash(v); }, value);
}

QString boundFieldText(const LiteralValue &value) {
    return std::visit(
        [](const auto &v) -> QString {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, double>)
                return shortestNumberText(v);
            else
                return recordFieldText(v);
        },
        value);
}

} // namespace Morvane
