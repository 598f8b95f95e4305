#include "MainWindow.h"

namespace Morvane {

void MainWindow::OpenWelcomePage() {}

void MainWindow::Welcome_Click() {}

void MainWindow::HelpDockReturnToTabButton_Click() {}

void MainWindow::HelpDockDetachButton_Click() {}

void MainWindow::HelpDockCloseButton_Click() {}

bool MainWindow::ShowHelpPageState() {
    return false;
}

} // namespace Morvane
