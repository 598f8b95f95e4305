/*
 * Checks which lines may carry a breakpoint and how a stored set is pruned when the text changes.
 * A table over one sample text fixes the rule for single lines; the pruning test then applies that
 * rule to a set that is passed by pointer and edited in place, so later calls start from what
 * earlier ones left. A null set is reported as an argument error.
 */
#include "editor/EditorBreakpointPolicy.h"
#include "support/Errors.h"

#include <gtest/gtest.h>

using namespace Morvane;

namespace {

// Line 2 holds blanks and a tab, line 5 only the CR of a CR LF.
const QString sample = QStringLiteral("Print 1\n \t\n' note\nRem\n\r\n  x = 2");

TEST(EditorBreakpointPolicy, LinesThatExistAndHoldCodeQualify) {
    const struct {
        int line;
        bool allowed;
    } cases[] = {{-1, false}, {0, false}, {1, true}, {2, false}, {3, true},
                 {4, true},   {5, false}, {6, true}, {7, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(EditorBreakpointPolicy::CanSetBreakpoint(sample, c.line), c.allowed);
    }
    EXPECT_FALSE(EditorBreakpointPolicy::CanSetBreakpoint(QString(), 1));
    EXPECT_FALSE(EditorBreakpointPolicy::CanSetBreakpoint(QStringLiteral("x\n"), 2));
}

TEST(EditorBreakpointPolicy, RemovesLinesThatNoLongerQualify) {
    QSet<int> breakpoints = {-3, 0, 1, 2, 3, 5, 6, 7, 40};
    EXPECT_TRUE(EditorBreakpointPolicy::RemoveInvalidBreakpoints(&breakpoints, sample));
    EXPECT_EQ(breakpoints, (QSet<int>{1, 3, 6}));

    // The return value reports a change, not a valid set: with nothing left to remove it is false.
    EXPECT_FALSE(EditorBreakpointPolicy::RemoveInvalidBreakpoints(&breakpoints, sample));
    EXPECT_EQ(breakpoints, (QSet<int>{1, 3, 6}));

    EXPECT_TRUE(EditorBreakpointPolicy::RemoveInvalidBreakpoints(&breakpoints, QString()));
    EXPECT_TRUE(breakpoints.isEmpty());
    EXPECT_FALSE(EditorBreakpointPolicy::RemoveInvalidBreakpoints(&breakpoints, sample));
}

TEST(EditorBreakpointPolicy, MissingSetIsAnArgumentError) {
    try {
        EditorBreakpointPolicy::RemoveInvalidBreakpoints(nullptr, sample);
        FAIL() << "accepted a missing set";
    } catch (const ArgumentError &error) {
        EXPECT_EQ(error.parameterName(), QStringLiteral("breakpoints"));
    }
}

} // namespace
