#pragma once

#include <QString>

namespace Morvane {

// A breakpoint as the debugged program receives it: a source file's full path and a 1-based line.
struct DebugBreakpoint {
    QString FilePath;
    qint32 LineNumber = 0;

    bool operator==(const DebugBreakpoint &) const = default;

    QString toString() const;
};

} // namespace Morvane
