/*
 * Formats a breakpoint as one line of text with its field names and values.
 */
#include "DebugBreakpoint.h"

namespace Morvane {

QString DebugBreakpoint::toString() const {
    return QStringLiteral("DebugBreakpoint { FilePath = ") + FilePath +
           QStringLiteral(", LineNumber = ") + QString::number(LineNumber) + QStringLiteral(" }");
}

} // namespace Morvane
