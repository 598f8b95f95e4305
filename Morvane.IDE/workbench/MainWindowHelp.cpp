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

bool MainWindow::IsHelpPageTab(const QWidget *) const {
    return false;
}

void MainWindow::RemoveHelpPage(QWidget *, bool) {}

} // namespace Morvane
