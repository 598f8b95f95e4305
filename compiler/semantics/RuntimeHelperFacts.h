#pragma once

#include "RuntimeHelperSignature.h"
#include "support/NameMap.h"

namespace Morvane {

// The helpers whose arguments the editor checks: KeyHit, then KeyDown.
class RuntimeHelperFacts {
public:
    // Keys compare ignoring letter case.
    static const NameMap<RuntimeHelperSignature> &Signatures();
};

} // namespace Morvane
