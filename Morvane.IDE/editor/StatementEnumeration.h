#pragma once

#include "semantics/StatementWalk.h"

#include <functional>

namespace Morvane {

// Every statement of the list, each followed by the statements nested in it: pre-order,
// depth first, routine bodies included.
void EnumerateStatements(const StatementList &statements,
                         const std::function<void(const StatementSyntax &)> &visit);

// The statements nested in one statement, in the same order: the blocks of If, the loops and
// Select, and the bodies of Function and Sub.
void EnumerateNestedStatements(const StatementSyntax &statement,
                               const std::function<void(const StatementSyntax &)> &visit);

} // namespace Morvane
