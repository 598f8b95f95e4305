#include "MainWindow.h"

#include "DocumentTab.h"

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

NativeDebugSession *MainWindow::CurrentDebugSession() const {
    return nullptr;
}

QCoro::Task<bool> MainWindow::SaveDocumentAsync(std::shared_ptr<DocumentTab> document) {
    if (!document->FilePath || document->FilePath->trimmed().isEmpty()) {
        const bool saved = co_await SaveCurrentDocumentAsAsync(document);
        co_return saved;
    }
    const QString path = *document->FilePath;
    const bool saved = co_await SaveToPathAsync(document, path);
    co_return saved;
}

} // namespace Morvane
