#include "MainWindow.h"

namespace Morvane {

void MainWindow::Undo_Click() {}

void MainWindow::Cut_Click() {}

void MainWindow::Copy_Click() {}

void MainWindow::Paste_Click() {}

void MainWindow::ApplyThemeToOpenDocuments() {}

void MainWindow::ApplyEditorPreferencesToOpenDocuments() {}

} // namespace Morvane
