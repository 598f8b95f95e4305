#include "MainWindow.h"

namespace Morvane {

void MainWindow::CheckSyntax_Click() {}

} // namespace Morvane
