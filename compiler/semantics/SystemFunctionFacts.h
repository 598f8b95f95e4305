#pragma once

#include "SystemFunctionSignature.h"
#include "eSemanticType.h"
#include "support/NameKey.h"
#include "syntax/eSystemFunction.h"

#include <map>
#include <optional>
#include <vector>

namespace Morvane {

using SystemFunctionCatalogue = std::map<eSystemFunction, std::vector<SystemFunctionSignature>>;

// The built-in library as the compiler knows it. The catalogue is built on first use and
// only read afterwards, so every operation may run on any thread.
class SystemFunctionFacts {
public:
    // One to three signatures per function, by increasing parameter count.
    static const SystemFunctionCatalogue &Signatures();

    // The written name, type suffix included; digits for a value that is no member.
    static QString GetDisplayName(eSystemFunction function);

    // The key of the function's help page: "SetVSync" -> "set-vsync".
    static QString GetHelpSlug(eSystemFunction function);

    // A member name in any letter case, or a suffixed written name exactly as written;
    // otherwise false with Cls in the out value.
    static bool TryGetFunction(QStringView name, eSystemFunction &function);
    static bool TryGetFunction(const NameKey &name, eSystemFunction &function);

    static const std::vector<SystemFunctionSignature> &GetSignatures(eSystemFunction function);

    // The count itself when a signature takes that many arguments, else the largest
    // parameter count of the function.
    static int GetExpectedArgumentCount(eSystemFunction function, int argumentCount);

    static eSemanticType GetResultType(eSystemFunction function);

    // Present only for a function whose result is a user type (LoadTiledMap).
    static std::optional<QString> GetResultUserDefinedTypeName(eSystemFunction function);
};

} // namespace Morvane
