#pragma once

#include <QString>

namespace Morvane {

// The editor's whole new text and selection after a paste; HasChanges false means the
// ordinary paste applies.
struct EditorClipboardPasteResult {
    QString Text;
    int SelectionStart = 0;
    int SelectionLength = 0;
    int CaretOffset = 0;
    bool HasChanges = false;

    bool operator==(const EditorClipboardPasteResult &) const = default;

    QString toString() const;
};

} // namespace Morvane
