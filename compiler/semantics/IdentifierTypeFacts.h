#pragma once

#include "eSemanticType.h"

namespace Morvane {

class IdentifierTypeFacts {
public:
    // The type a name's last character gives: "!" Float, "#" Double, "$" String,
    // "%" Integer; Unknown otherwise and for a blank name. Boolean has no suffix.
    static eSemanticType GetTypeFromIdentifierSuffix(QStringView name);
};

} // namespace Morvane
