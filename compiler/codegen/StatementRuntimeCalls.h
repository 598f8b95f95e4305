#pragma once

#include "semantics/BoundTree.h"

#include <QSet>

namespace Morvane {

// Whether the statement's own expressions (not those of its nested blocks) may call a runtime
// function that reports a failure at the statement being run rather than at a location of its
// own: a system function, an allocation, a string operation, a conversion to text or a routine
// the program does not define (one of externalCalls). Only such a statement needs its location
// kept when no debugger runs. returnType is that of the routine the statement is in, whose Return
// converts its value.
bool mayCallRuntimeWithoutLocation(const BoundStatement &statement, eSemanticType returnType,
                                   const QSet<const BoundInvocationExpression *> &externalCalls);

} // namespace Morvane
