#pragma once

#include <QString>

#include <functional>

namespace Morvane {

class TextEditor;

// Gives the editor the new text in one change and the line end it writes to disk, together one
// undo step: Undo brings back the old text and the old line end, Redo the new ones. lineEnded
// runs whenever Undo or Redo changes the line end alone, which changes no text.
void replaceWholeText(TextEditor &editor, const QString &text, const QString &lineEnding,
                      std::function<void()> lineEnded);

} // namespace Morvane
