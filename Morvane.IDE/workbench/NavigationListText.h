#pragma once

#include "semantics/DeclaredSymbol.h"
#include "semantics/RoutineSymbol.h"
#include "semantics/TypeSymbol.h"
#include "syntax/StatementSyntax.h"

#include <QString>

#include <optional>

namespace Morvane {

// The texts of the navigation lists' entries.

// The symbol's type, followed by "[", a comma per extra dimension and "]" for an array.
QString BuildDeclaredSymbolTypeDisplay(const DeclaredSymbol &symbol);
// "name : type".
QString BuildVariableNavigationDisplayName(const DeclaredSymbol &symbol);
// "name(a : Integer, b : Player)", followed by " : " and the return type for a Function.
QString BuildRoutineNavigationDisplayName(const RoutineSymbol &routine);
// "name (2 fields)"; a built-in type by its name alone.
QString BuildTypeNavigationDisplayName(const TypeSymbol &type);
// "name:".
QString BuildLabelNavigationDisplayName(const LabelStatementSyntax &label);
// The file name without folders, then ":" and the line when there is one; none for a blank
// path.
std::optional<QString> BuildNavigationLocationDisplay(const std::optional<QString> &filePath,
                                                      int line);

} // namespace Morvane
