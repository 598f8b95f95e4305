#pragma once

#include <QSet>

#include <optional>

class QTextDocument;

namespace Morvane {

// Moves a document's breakpoints and execution line after delta lines were inserted
// (delta > 0) at the line, or removed from the line on (delta < 0). Marks before the line
// stay, marks at or after it move with their text; breakpoints on removed lines are dropped,
// and an execution line on one moves to the line. Lines below 1 count as line 1.
void shiftDebugLines(QSet<int> &breakpoints, std::optional<int> &executionLine, int line,
                     int delta);

// The first line whose text moves when an edit that starts at the document position inserts
// or removes line breaks: the position's own line when the edit starts at its first column,
// else the line after it (1-based).
int editShiftLine(const QTextDocument &document, int position);

} // namespace Morvane
