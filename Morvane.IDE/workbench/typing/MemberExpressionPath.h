#pragma once

#include <QString>

namespace Morvane {

// Scanners for member chains such as "p.pos.x", with white space allowed around the dots.

// The run of identifier characters nearest at or before index (clamped to the text, stepping
// back from its end): start inclusive, end exclusive. False for a text without one there.
bool TryGetIdentifierBoundsAtOrBefore(const QString &text, int index, int &start, int &end);

// Moves start over "name ." to the left, when a dot and an identifier stand before it.
bool TryExpandMemberExpressionLeft(const QString &text, int &start);

// Moves end over ". name" to the right, when a dot and an identifier follow it.
bool TryExpandMemberExpressionRight(const QString &text, int &end);

// The parts between the dots, trimmed, without empty ones, joined with ".".
QString NormalizeMemberExpressionPath(const QString &path);

} // namespace Morvane
