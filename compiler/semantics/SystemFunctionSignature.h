#pragma once

#include "SystemFunctionParameter.h"
#include "eSemanticType.h"
#include "syntax/eSystemFunction.h"

#include <optional>

namespace Morvane {

// ResultType Void marks a command. Parameters compare by identity of the list.
struct SystemFunctionSignature {
    eSystemFunction Function = eSystemFunction::Cls;
    eSemanticType ResultType = eSemanticType::Void;
    SystemFunctionParameterList Parameters;
    std::optional<QString> ResultUserDefinedTypeName;

    bool operator==(const SystemFunctionSignature &) const = default;

    QString toString() const;
};

size_t qHash(const SystemFunctionSignature &signature, size_t seed = 0);

} // namespace Morvane
