#pragma once

#include "support/NameKey.h"

namespace Morvane {

// The fixed name sets of the analysis, probed with a key folded once.
bool isRuntimeConstantName(const NameKey &name);

// A reserved name or a runtime constant name: no declaration may take it.
bool isRefusedDefinitionName(const NameKey &name);

// Throws the error of a refused definition name at the position.
void validateDefinitionName(const NameKey &name, const QString &fileName, int lineNumber,
                            int columnNumber);

} // namespace Morvane
