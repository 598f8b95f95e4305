#include "MainWindow.h"

namespace Morvane {

void MainWindow::ShowCompletion(TextEditor &) {}

void MainWindow::QueueParameterHintUpdate(TextEditor &, bool) {}

void MainWindow::CloseParameterHint(TextEditor &) {}

void MainWindow::SetParameterHint(const std::optional<QString> &) {}

} // namespace Morvane
