#include "MainWindow.h"

namespace Morvane {

void MainWindow::AssistantUndoButton_Click() {}

void MainWindow::AssistantAcceptButton_Click() {}

} // namespace Morvane
