#pragma once

#include "TypingEdit.h"

#include <QString>

namespace Morvane {

class TextEditor;

// The one span in which the new text differs from the old: the characters of the old text
// from Offset on, Length of them, give way to Text; the caret offset is the end of Text.
// Nothing to replace when both texts are equal.
TypingEdit differingSpanEdit(const QString &oldText, const QString &newText);

// Gives the editor the new text by replacing only the differing span, in one edit block: one
// undo step, a change that starts where the texts part, and the lines around it keep their
// layout. The caret moves only as the edit moves it.
void replaceDifferingSpan(TextEditor &editor, const QString &newText);

} // namespace Morvane
