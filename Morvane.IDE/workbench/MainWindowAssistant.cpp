#include "MainWindow.h"

namespace Morvane {

void MainWindow::InitializeAssistant() {}

void MainWindow::AssistantSendButton_Click() {}

void MainWindow::AssistantStopButton_Click() {}

void MainWindow::AssistantModelMenuButton_Click() {}

void MainWindow::AssistantSignOutButton_Click() {}

void MainWindow::AssistantClearButton_Click() {}

void MainWindow::AssistantSignInButton_Click() {}

} // namespace Morvane
