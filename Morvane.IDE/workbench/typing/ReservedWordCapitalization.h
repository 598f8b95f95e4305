#pragma once

#include "TypingEdit.h"

#include <optional>

namespace Morvane {

// Whether typing the text ends a word that capitalisation looks at: it holds no identifier
// character, so typing a letter or digit never capitalises.
bool endsReservedWord(const QString &typedText);

// After typedLength characters were typed before the caret: the word that ends where they
// begin takes its canonical spelling ("wend" -> "Wend", "key_space" -> "KEY_SPACE"), and the
// caret goes after the typed text. None inside a string literal or a comment, for a word the
// casing table does not know, or one already spelled canonically.
std::optional<TypingEdit> reservedWordCapitalizationEdit(const QString &text, int caretOffset,
                                                         int typedLength);

// The same on the editor's document and caret.
void AutoCapitalizeReservedWord(TextEditor &editor, int typedLength);

} // namespace Morvane
