#include "MainWindow.h"

#include "DocumentTab.h"
#include "EditorPreferences.h"
#include "workbench/typing/AutoIndent.h"
#include "workbench/typing/BlockAutoClose.h"
#include "workbench/typing/CodeFormatter.h"
#include "workbench/typing/ReservedWordCapitalization.h"
#include "workbench/typing/WholeTextReplacement.h"

#include "editor/TextEditor.h"

#include <QPointer>

namespace Morvane {

void MainWindow::FormatCode_Click() {
    DocumentTab *document = GetCurrentDocument();
    if (!document || !IsCodeDocument(*document)) {
        SetStatus(QStringLiteral("No code document to format."));
        return;
    }
    TextEditor &editor = *document->Editor;
    const QString text = editor.text();
    const QString formatted =
        FormatDocumentText(text, GetConfiguredUseTabs(), GetConfiguredIndentSize());
    // The formatted text ends its lines in "\n", on disk too.
    const QString lineEnding = QStringLiteral("\n");
    if (formatted == text && editor.lineEnding() == lineEnding) {
        SetStatus(QStringLiteral("Code is already formatted."));
        return;
    }
    const int caret = editor.caretOffset();
    // A change of the line end alone changes no text, so the dirty mark is refreshed here.
    const auto lineEnded = [window = QPointer<MainWindow>(this),
                            changed = QPointer<TextEditor>(&editor)] {
        if (window && changed)
            window->EditorTextBox_TextChanged(*changed);
    };
    replaceWholeText(editor, formatted, lineEnding, lineEnded);
    if (formatted == text)
        lineEnded();
    editor.setCaretOffset(std::min(caret, int(formatted.size())));
    SetStatus(QStringLiteral("Code formatted."));
}

void MainWindow::ApplyAutoIndent(TextEditor &editor) {
    if (GetConfiguredAutoIndent())
        Morvane::ApplyAutoIndent(editor, GetConfiguredIndentUnit());
}

void MainWindow::TryAutoCloseControlBlock(TextEditor &editor) {
    Morvane::TryAutoCloseControlBlock(editor);
}

void MainWindow::AutoCapitalizeReservedWord(TextEditor &editor, int typedLength) {
    Morvane::AutoCapitalizeReservedWord(editor, typedLength);
}

} // namespace Morvane
