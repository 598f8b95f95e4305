#include "MainWindow.h"

#include "ui_MainWindow.h"

#include "DocumentTab.h"

#include "assistant/AgentFileTools.h"
#include "assistant/AssistantWorkspace.h"

#include "assistant/AssistantStreamUpdate.h"
#include "support/Errors.h"

namespace Morvane {

namespace {

// The tools that are not in the window yet answer with this error, which the session hands
// to the model as the tool's result.
InvalidOperationError toolNotAvailable(const char *tool) {
    return InvalidOperationError(
        QStringLiteral("The %1 tool is not available yet.").arg(QLatin1String(tool)));
}

} // namespace

QString MainWindow::GetAssistantWorkspaceRoot() const {
    const DocumentTab *current = GetCurrentDocument();
    return Morvane::GetAssistantWorkspaceRoot(current ? current->FilePath : std::nullopt,
                                              MainDocument ? MainDocument->FilePath : std::nullopt);
}

QCoro::Task<QString> MainWindow::ReadAssistantFileAsync(QString path) {
    co_return readWorkspaceFile(ResolveAssistantPath(GetAssistantWorkspaceRoot(), path));
}

QCoro::Task<QStringList> MainWindow::SearchWorkspaceAsync(QString, QString) {
    throw toolNotAvailable("search_workspace");
    co_return {};
}

QCoro::Task<QString> MainWindow::ReplaceAssistantFileWithSnapshotAsync(QString, QString, QString) {
    throw toolNotAvailable("replace_in_file");
    co_return {};
}

QCoro::Task<QString> MainWindow::RunAssistantCommandAsync(QString) {
    throw toolNotAvailable("run_command");
    co_return {};
}

std::optional<QString> MainWindow::GetActiveDocumentContext() const {
    return std::nullopt;
}

QCoro::Task<QString> MainWindow::OpenFileInEditorAsync(QString) {
    throw toolNotAvailable("open_file");
    co_return {};
}

QCoro::Task<QString> MainWindow::CreateAssistantFileWithSnapshotAsync(QString, QString) {
    throw toolNotAvailable("create_file");
    co_return {};
}

QCoro::Task<QString> MainWindow::ReadHelpAsync(QString) {
    throw toolNotAvailable("read_help");
    co_return {};
}

QCoro::Task<QString> MainWindow::IdeActionAsync(QString, QString) {
    throw toolNotAvailable("IDE action");
    co_return {};
}

QCoro::Task<> MainWindow::ApplyAssistantFileChangeAsync(AssistantStreamUpdate) {
    co_return;
}

void MainWindow::UpdateAssistantChangeButtons() {
    m_ui->AssistantUndoButton->setVisible(!AgentChanges.isEmpty());
    m_ui->AssistantAcceptButton->setVisible(!AgentChanges.isEmpty());
}

void MainWindow::AssistantUndoButton_Click() {}

void MainWindow::AssistantAcceptButton_Click() {}

} // namespace Morvane
