/*
 * Starts a document's state from its editor and path, and cancels pending computations.
 */
#include "DocumentTab.h"

#include "editor/TextEditor.h"

namespace Morvane {

// SavedText and IsDirty are initialised from FilePath, so FilePath must stay declared before them.
DocumentTab::DocumentTab(QWidget *tab, TextEditor *editor, const EditorServices &services,
                         QString name, std::optional<QString> filePath)
    : EditorServices(services)
    , Tab(tab)
    , Editor(editor)
    , Name(std::move(name))
    , FilePath(std::move(filePath))
    , CurrentText(editor->text())
    , SavedText(FilePath ? std::optional<QString>(CurrentText) : std::nullopt)
    , LastLineCount(std::max(editor->lineCount(), 1))
    , IsDirty(!FilePath) {}

void DocumentTab::cancel(Cancellation &cancellation) {
    // The flag is set before this reference is dropped.
    if (cancellation)
        cancellation->store(true);
    cancellation.reset();
}

} // namespace Morvane
