#include "MainWindow.h"

namespace Morvane {

bool MainWindow::IsPrimaryShortcutKey(int key) {
    return key == Qt::Key_Control;
}

void MainWindow::ClearEditorNavigationHover(DocumentTab &, bool, bool) {}

void MainWindow::RefreshEditorNavigationHover(TextEditor &, bool) {}

void MainWindow::RefreshEditorNavigationAfterScroll(TextEditor &) {}

void MainWindow::EditorTextView_PointerMoved(TextEditor &, const PointerEvent &) {}

void MainWindow::EditorTextView_PointerExited(TextEditor &) {}

void MainWindow::EditorTextView_PointerPressed(TextEditor &, PointerEvent &) {}

} // namespace Morvane
