#include "MainWindow.h"

namespace Morvane {

void MainWindow::NewFile_Click() {}

void MainWindow::OpenFile_Click() {}

void MainWindow::SaveFile_Click() {}

void MainWindow::SaveFileAs_Click() {}

void MainWindow::SelectAdjacentAttachedTab(int) {}

void MainWindow::EditorTabControl_SelectionChanged() {}

void MainWindow::MainWindow_PointerReleased(QMouseEvent *) {}

bool MainWindow::ShowCurrentDocumentState() {
    return false;
}

bool MainWindow::ShowFirstDocumentState() {
    return false;
}

TextEditor *MainWindow::CurrentEditor() const {
    return nullptr;
}

bool MainWindow::CanRunDocument() const {
    return false;
}

} // namespace Morvane
