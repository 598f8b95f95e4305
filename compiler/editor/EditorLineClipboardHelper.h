#pragma once

#include "EditorClipboardPasteResult.h"
#include "LineSlice.h"

#include <QString>

namespace Morvane {

// Copy without a selection copies the caret's whole line; pasting such a line inserts it as
// a whole line below the caret's line.
class EditorLineClipboardHelper {
public:
    using LineSlice = Morvane::LineSlice;

    // False when the selection is not empty. Otherwise true, with the caret's line and its
    // line break; a last line without one gets the text's preferred line break.
    static bool TryGetWholeLineCopyText(const QString &text, int selectionStart,
                                        int selectionLength, int caretOffset, QString &copyText);

    // A selection is replaced by the clipboard text. Without one, a whole-line copy goes in
    // at the start of the line after the caret's line, and the caret lands at the end of the
    // last pasted line.
    static EditorClipboardPasteResult PasteClipboardText(const QString &text, int selectionStart,
                                                         int selectionLength, int caretOffset,
                                                         const QString &clipboardText,
                                                         bool isWholeLine);
};

} // namespace Morvane
