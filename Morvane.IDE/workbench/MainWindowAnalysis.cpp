#include "MainWindow.h"

namespace Morvane {

void MainWindow::CheckSyntax_Click() {}

void MainWindow::QueueDocumentAnalysis(DocumentTab &) {}

void MainWindow::QueueAllDocumentAnalyses() {}

} // namespace Morvane
