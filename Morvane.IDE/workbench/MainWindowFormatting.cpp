#include "MainWindow.h"

namespace Morvane {

void MainWindow::FormatCode_Click() {}

} // namespace Morvane
