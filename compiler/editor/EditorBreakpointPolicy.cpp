/*
 * Decides which lines of a text may hold a breakpoint and prunes a set of line numbers against a
 * text. Both checks share one walk that numbers lines from 1 and stops as soon as the answer is
 * settled.
 */
#include "EditorBreakpointPolicy.h"

#include "support/Errors.h"

#include <algorithm>

namespace Morvane {

namespace {

// Calls visit(line number, line) for each line until it returns false.
template <typename Visit>
void forEachLine(QStringView text, Visit visit) {
    int lineNumber = 1;
    qsizetype start = 0;
    while (true) {
        const qsizetype end = text.indexOf(u'\n', start);
        const QStringView line = text.sliced(start, (end < 0 ? text.size() : end) - start);
        if (!visit(lineNumber, line) || end < 0)
            return;
        start = end + 1;
        ++lineNumber;
    }
}

} // namespace

bool EditorBreakpointPolicy::CanSetBreakpoint(const QString &text, int lineNumber) {
    if (lineNumber < 1 || text.isEmpty())
        return false;
    bool holdsCode = false;
    forEachLine(text, [&](int number, QStringView line) {
        if (number < lineNumber)
            return true;
        holdsCode = ContainsCode(line);
        return false;
    });
    // Still false when the text has fewer lines than asked for.
    return holdsCode;
}

bool EditorBreakpointPolicy::RemoveInvalidBreakpoints(QSet<int> *breakpoints, const QString &text) {
    if (!breakpoints)
        throw ArgumentError(QStringLiteral("breakpoints"), QStringLiteral("Value cannot be null."));
    if (breakpoints->isEmpty())
        return false;
    QSet<int> kept;
    if (!text.isEmpty()) {
        forEachLine(text, [&](int number, QStringView line) {
            if (breakpoints->contains(number) && ContainsCode(line))
                kept.insert(number);
            return kept.size() < breakpoints->size();
        });
    }
    // The kept lines are a subset of the set, so equal sizes mean that nothing was dropped.
    if (kept.size() == breakpoints->size())
        return false;
    *breakpoints = kept;
    return true;
}

bool EditorBreakpointPolicy::ContainsCode(QStringView span) {
    return std::any_of(span.begin(), span.end(), [](QChar c) { return !c.isSpace(); });
}

} // namespace Morvane
