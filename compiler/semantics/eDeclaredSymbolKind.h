/*
 * Tells constants, variables and parameters apart and converts the kind to text.
 */
#pragma once

#include <QString>

namespace Morvane {

enum class eDeclaredSymbolKind {
    Constant,
    Variable,
    Parameter,
};

QString toString(eDeclaredSymbolKind kind);

} // namespace Morvane
