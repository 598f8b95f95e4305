#pragma once

#include <QString>

namespace Morvane {

// Prefix operators; shared by the syntax tree and the bound tree.
enum class eUnaryOperator { Plus = 0, Negate = 1, Not = 2 };

QString toString(eUnaryOperator op);

} // namespace Morvane
