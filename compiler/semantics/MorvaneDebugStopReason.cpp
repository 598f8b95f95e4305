/*
 * Names a debug stop reason for display, falling back to its number.
 */
#include "MorvaneDebugStopReason.h"

namespace Morvane {

QString toString(MorvaneDebugStopReason reason) {
    // There is no default case, so an unlisted byte falls through to the number below: 7 gives
    // "7".
    switch (reason) {
    case MorvaneDebugStopReason::Breakpoint:
        return QStringLiteral("Breakpoint");
    case MorvaneDebugStopReason::Step:
        return QStringLiteral("Step");
    case MorvaneDebugStopReason::Pause:
        return QStringLiteral("Pause");
    case MorvaneDebugStopReason::Error:
        return QStringLiteral("Error");
    }
    return QString::number(static_cast<quint8>(reason));
}

} // namespace Morvane
