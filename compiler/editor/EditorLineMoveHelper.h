#pragma once

#include "EditorLineMoveResult.h"
#include "LineSlice.h"

#include <QList>
#include <QString>

#include <optional>

namespace Morvane {

// Moves the lines touched by the selection one line up or down (Alt+Up, Alt+Down), carrying
// breakpoints and the execution line along with their lines.
class EditorLineMoveHelper {
public:
    using LineSlice = Morvane::LineSlice;

    // Line breaks stay where they are while line contents move, so the text's last line
    // keeps having no break. Nothing moves at the top or bottom of the text.
    static EditorLineMoveResult MoveSelectedLines(const QString &text, int selectionStart,
                                                  int selectionLength, int caretOffset,
                                                  bool moveDown,
                                                  const std::optional<QList<int>> &breakpoints,
                                                  std::optional<int> activeExecutionLine);
};

} // namespace Morvane
