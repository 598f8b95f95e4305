/*
 * Builds the text forms of ScopeGuide, BlockKind and OpenBlock.
 */
#include "ScopeGuide.h"

#include "OpenBlock.h"

#include "support/EnumNames.h"

#include <array>

namespace Morvane {

QString ScopeGuide::toString() const {
    return QStringLiteral("ScopeGuide { StartLine = %1, EndLine = %2, IndentColumns = %3 }")
        .arg(StartLine)
        .arg(EndLine)
        .arg(IndentColumns);
}

QString toString(BlockKind kind) {
    // The names follow the declaration order of BlockKind, so a new kind needs its name at the
    // same place.
    static constexpr std::array<const char *, 9> names = {
        "Type", "Function", "Sub", "If", "While", "For", "Repeat", "Do", "Select"};
    return enumName(kind, names);
}

// The free toString needs its qualifier here, since the member of the same name hides it.
QString OpenBlock::toString() const {
    return QStringLiteral("OpenBlock { Kind = %1, StartLine = %2, IndentColumns = %3 }")
        .arg(Morvane::toString(Kind))
        .arg(StartLine)
        .arg(IndentColumns);
}

} // namespace Morvane
