#pragma once

#include "semantics/SemanticModel.h"

#include <optional>

namespace Morvane {

// Look-ups of user types and their fields by name, ignoring case, for the editor aids that
// follow member chains such as "p.pos.x". Each gives null when nothing matches.

// The first of the model's types with that name.
const TypeSymbol *findTypeSymbol(const SemanticModel &model, QStringView name);

// The first of the type's fields with that name.
const FieldSymbol *findFieldSymbol(const TypeSymbol &type, QStringView name);

// The user type that a value of this type holds, when it names one of the model's types.
const TypeSymbol *findUserType(const SemanticModel &model, eSemanticType type,
                               const std::optional<QString> &userDefinedTypeName);

} // namespace Morvane
