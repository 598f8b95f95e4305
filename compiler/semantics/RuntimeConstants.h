#pragma once

#include "support/NameMap.h"

namespace Morvane {

// The key, joystick, blend-mode and scale-mode names that programs use undeclared; the
// runtime header gives them their values.
class RuntimeConstants {
public:
    // The 132 names in the runtime header's order, compared ignoring letter case.
    static const NameSet &Names();
};

} // namespace Morvane
