#pragma once

#include "SystemFunctionParameter.h"
#include "eSemanticType.h"

namespace Morvane {

// Parameters compare by identity of the list.
struct RuntimeHelperSignature {
    QString Name;
    eSemanticType ResultType = eSemanticType::Unknown;
    SystemFunctionParameterList Parameters;

    bool operator==(const RuntimeHelperSignature &) const = default;

    QString toString() const;
};

size_t qHash(const RuntimeHelperSignature &signature, size_t seed = 0);

} // namespace Morvane
