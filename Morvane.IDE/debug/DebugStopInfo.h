#pragma once

#include "semantics/MorvaneDebugStopReason.h"

#include <QMetaType>
#include <QString>

namespace Morvane {

// Where and why the debugged program stopped, as it reported it.
struct DebugStopInfo {
    MorvaneDebugStopReason Reason = MorvaneDebugStopReason::Breakpoint;
    QString FilePath;
    qint32 LineNumber = 0;
    qint32 ColumnNumber = 0;
    qint32 CallDepth = 0;

    bool operator==(const DebugStopInfo &) const = default;

    QString toString() const;
};

} // namespace Morvane

Q_DECLARE_METATYPE(Morvane::DebugStopInfo)
