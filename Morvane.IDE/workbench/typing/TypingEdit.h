#pragma once

#include <QString>

namespace Morvane {

class TextEditor;

// What a typing aid does to the text: Length characters at Offset give way to Text, then the
// caret goes to CaretOffset.
struct TypingEdit {
    int Offset = 0;
    int Length = 0;
    QString Text;
    int CaretOffset = 0;

    bool operator==(const TypingEdit &) const = default;
};

// Makes the edit as one change of the editor's document (one undo step) and places the caret;
// an edit that replaces nothing with nothing only moves the caret.
void applyTypingEdit(TextEditor &editor, const TypingEdit &edit);

} // namespace Morvane
