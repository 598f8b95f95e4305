#pragma once

#include "SemanticNameKey.h"

namespace Morvane {

// The fixed name sets of the analysis, probed with a key folded once.
bool isRuntimeConstantName(const SemanticNameKey &name);

// A reserved name or a runtime constant name: no declaration may take it.
bool isRefusedDefinitionName(const SemanticNameKey &name);

// Throws the error of a refused definition name at the position.
void validateDefinitionName(const SemanticNameKey &name, const QString &fileName, int lineNumber,
                            int columnNumber);

} // namespace Morvane
