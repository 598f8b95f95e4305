#pragma once

#include "semantics/eSemanticType.h"

#include <QString>

#include <optional>

namespace Morvane {

// The type as completion and the navigation lists show it: a user type by its name ("Object"
// without one), any other type by its kind ("Integer", "String", "Enum").
QString FormatSemanticType(eSemanticType type, const std::optional<QString> &userDefinedTypeName);

} // namespace Morvane
