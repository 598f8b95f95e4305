#include "MainWindow.h"

namespace Morvane {

void MainWindow::ConfigureNavigationLists() {}

void MainWindow::RefreshNavigationLists() {}

void MainWindow::FuncsListBox_DoubleTapped() {}

void MainWindow::VarsListBox_DoubleTapped() {}

void MainWindow::TypesListBox_DoubleTapped() {}

void MainWindow::LabelsListBox_DoubleTapped() {}

} // namespace Morvane
