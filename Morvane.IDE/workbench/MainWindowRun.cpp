#include "MainWindow.h"

namespace Morvane {

QCoro::Task<> MainWindow::RunProgram_Click() {
    co_return;
}

QCoro::Task<> MainWindow::DebugProgram_Click() {
    co_return;
}

QCoro::Task<> MainWindow::StopProgram_Click() {
    co_return;
}

QCoro::Task<> MainWindow::Continue_Click() {
    co_return;
}

QCoro::Task<> MainWindow::StepInto_Click() {
    co_return;
}

QCoro::Task<> MainWindow::StepOver_Click() {
    co_return;
}

QCoro::Task<> MainWindow::StepOut_Click() {
    co_return;
}

bool MainWindow::HasRunningProcess() const {
    return false;
}

bool MainWindow::IsDebugSessionPaused() const {
    return false;
}

} // namespace Morvane
