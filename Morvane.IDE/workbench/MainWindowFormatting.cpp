/*
 * Defines four formatting hooks with empty bodies, so calling them leaves the text unchanged.
 */
#include "MainWindow.h"

namespace Morvane {

void MainWindow::FormatCode_Click() {}

void MainWindow::ApplyAutoIndent(TextEditor &) {}

void MainWindow::TryAutoCloseControlBlock(TextEditor &) {}

void MainWindow::AutoCapitalizeReservedWord(TextEditor &, int) {}

} // namespace Morvane
