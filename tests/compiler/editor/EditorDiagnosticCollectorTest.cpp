/*
 * Checks how long the marker for a call should be: from the start column through the parenthesis
 * that closes the call on the same line, or the caller's fallback length when no such span is
 * found.
 */
#include "editor/EditorDiagnosticCollector.h"

#include <gtest/gtest.h>

using namespace Morvane;

namespace {

TEST(EditorDiagnosticCollector, InvocationSpanEndsAtTheCallsOwnParenthesisOnItsLine) {
    const QStringList lines{
        QStringLiteral("x = Go(a, (b), \")\") + 1"), // 1
        QStringLiteral(""),                          // 2
        QStringLiteral("Go(\"say \"\"hi\"\")\")"),   // 3
        QStringLiteral("Go (1"),                     // 4
        QStringLiteral("Go(\"open"),                 // 5
        QStringLiteral("Go"),                        // 6
        QStringLiteral("Go  x"),                     // 7
    };
    const struct {
        int line;
        int column;
        int expected;
    } cases[] = {
        {1, 5, 15},
        {2, 1, 2},
        {3, 1, 17},
        {4, 1, 2},
        {5, 1, 2},
        {6, 1, 2},
        {7, 1, 2},
        {0, 1, 2},
        {8, 1, 2},
        {-3, 1, 2},
        // A column beyond the line starts at its last character.
        {6, 40, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.line) + ":" + std::to_string(c.column));
        // The last argument, 2, is the fallback. In the first row the name starts at column 5 and
        // its own parenthesis closes at column 19, so 19 - 5 + 1 = 15; the nested pair and the
        // quoted parenthesis do not end the span.
        EXPECT_EQ(EditorDiagnosticCollector::GetInvocationSpanLength(lines, c.line, c.column, 2),
                  c.expected);
    }
}

} // namespace
