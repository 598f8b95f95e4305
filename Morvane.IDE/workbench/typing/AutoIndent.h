#pragma once

#include "TypingEdit.h"

#include <optional>

namespace Morvane {

// After Enter: the caret's line gets the previous line's indentation, one unit deeper when the
// previous line opens a block, and the caret goes after it. None on the first line, when the
// desired indentation is empty, or when the line is already indented at least that far.
std::optional<TypingEdit> autoIndentEdit(const QString &text, int caretOffset,
                                         const QString &indentUnit);

// The same on the editor's document and caret.
void ApplyAutoIndent(TextEditor &editor, const QString &indentUnit);

} // namespace Morvane
