/*
 * Formats a stop as one line of text with its field names and values.
 */
#include "DebugStopInfo.h"

namespace Morvane {

QString DebugStopInfo::toString() const {
    // The namespace is spelled out because a bare toString would find this member instead of the
    // function for the reason.
    return QStringLiteral("DebugStopInfo { Reason = ") + Morvane::toString(Reason) +
           QStringLiteral(", FilePath = ") + FilePath + QStringLiteral(", LineNumber = ") +
           QString::number(LineNumber) + QStringLiteral(", ColumnNumber = ") +
           QString::number(ColumnNumber) + QStringLiteral(", CallDepth = ") +
           QString::number(CallDepth) + QStringLiteral(" }");
}

} // namespace Morvane
