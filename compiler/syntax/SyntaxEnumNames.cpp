/*
 * Gives the syntax enums their text, each from a constant table passed to enumName along with the
 * value.
 */
#include "eBinaryOperator.h"
#include "eDoLoopConditionKind.h"
#include "eDoLoopConditionPlacement.h"
#include "eSyntaxKind.h"
#include "eUnaryOperator.h"

#include "support/EnumNames.h"

namespace Morvane {

QString toString(eUnaryOperator op) {
    static constexpr std::array<const char *, 3> names{"Plus", "Negate", "Not"};
    return enumName(op, names);
}

QString toString(eBinaryOperator op) {
    // The length is spelled out: a surplus name fails to compile, but a missing one would leave a
    // null pointer at the end, so change both together.
    static constexpr std::array<const char *, 14> names{
        "Or",   "And",         "Equal",    "NotEqual",
        "Less", "LessOrEqual", "Greater",  "GreaterOrEqual",
        "Add",  "Subtract",    "Multiply", "Divide",
        "Mod",  "Power"};
    return enumName(op, names);
}

QString toString(eDoLoopConditionPlacement placement) {
    static constexpr std::array<const char *, 3> names{"None", "Top", "Bottom"};
    return enumName(placement, names);
}

QString toString(eDoLoopConditionKind kind) {
    static constexpr std::array<const char *, 3> names{"None", "While", "Until"};
    return enumName(kind, names);
}

QString toString(eSyntaxKind kind) {
    // Each list entry expands to its own name as a string literal plus a comma, and the array's
    // length is deduced from them, so a kind added to the list gets its text here too.
    static constexpr std::array names{
#define MORVANE_SYNTAX_KIND(name) #name,
#include "SyntaxKindList.def"
#undef MORVANE_SYNTAX_KIND
    };
    return enumName(kind, names);
}

} // namespace Morvane
