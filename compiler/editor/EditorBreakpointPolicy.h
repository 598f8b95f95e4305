#pragma once

#include <QSet>
#include <QString>
#include <QStringView>

namespace Morvane {

// Which lines may hold a breakpoint: lines that exist and hold code. Lines end at LF; a CR
// before it belongs to the line and counts as white space.
class EditorBreakpointPolicy {
public:
    // Any non-white-space character counts, so comment and Rem lines qualify.
    static bool CanSetBreakpoint(const QString &text, int lineNumber);

    // Drops the lines that no longer exist or hold code; true when the set changed. Throws
    // ArgumentError for a missing set.
    static bool RemoveInvalidBreakpoints(QSet<int> *breakpoints, const QString &text);

    static bool ContainsCode(QStringView span);
};

} // namespace Morvane
