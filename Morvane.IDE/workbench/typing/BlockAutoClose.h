#pragma once

#include "TypingEdit.h"

#include <optional>

namespace Morvane {

// After Enter on a line that opens a block the text never closes: the closer ("End If",
// "Next i", "Wend") on a line of its own below the caret's line, aligned with the opener; the
// caret stays where it is. The inserted line ends in "\n" like every line of the editor.
std::optional<TypingEdit> blockAutoCloseEdit(const QString &text, int caretOffset);

// The same on the editor's document and caret.
void TryAutoCloseControlBlock(TextEditor &editor);

} // namespace Morvane
