#pragma once

#include <QString>

namespace Morvane {

// Why a debugged program stopped. The reason byte comes from the program and is kept as it
// is, also when it names no member.
enum class MorvaneDebugStopReason : quint8 {
    Breakpoint = 1,
    Step = 2,
    Pause = 3,
    Error = 4,
};

// The member name, or the decimal number of a value that names no member.
QString toString(MorvaneDebugStopReason reason);

} // namespace Morvane
