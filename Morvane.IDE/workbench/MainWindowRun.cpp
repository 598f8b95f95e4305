/*
 * Carries out the Run and Debug commands: it saves documents, builds the program and launches it.
 * RunRequestAsync guards the whole course with IsBuilding, and BuildAndLaunchAsync goes through
 * the steps and stops with a message at the first that fails. The window can be destroyed during a
 * wait, so a QPointer to it is checked before its members are used again.
 */
#include "MainWindow.h"

#include "ui_MainWindow.h"

#include "DocumentTab.h"
#include "ProgramBuild.h"

#include "app/App.h"
#include "app/CrashLog.h"
#include "support/BlankText.h"
#include "support/TextTrimming.h"

#include <QPointer>

namespace Morvane {

namespace {

// Without an App instance, saving counts as switched on.
bool saveOnRun() {
    const App *app = App::current();
    return !app || app->Preferences().SaveOnRun;
}

// Run and Debug report in the same words but for the command's name.
QString commandName(bool debug) {
    return debug ? QStringLiteral("Debug") : QStringLiteral("Run");
}

} // namespace

QCoro::Task<> MainWindow::RunProgram_Click() {
    return RunUiGuardedAsync([this] { return RunRequestAsync(false); });
}

QCoro::Task<> MainWindow::DebugProgram_Click() {
    return RunUiGuardedAsync([this] { return RunRequestAsync(true); });
}

QCoro::Task<> MainWindow::RunRequestAsync(bool debug) {
    // Nothing waits between this check and the setting of IsBuilding, so a second click cannot
    // slip in between.
    if (IsBuilding || HasRunningProcess())
        co_return;
    DocumentTab *execution = GetExecutionDocument();
    if (!execution)
        co_return;
    // Keeps the tab object alive through saving and building, even if the tab is closed meanwhile.
    const std::shared_ptr<DocumentTab> document = execution->shared_from_this();
    IsBuilding = true;
    UpdateProgramCommandState();
    m_ui->OutputTextBox->clear();
    ScrollOutputToBottom();

    const QPointer<MainWindow> window(this);
    std::exception_ptr failure;
    try {
        co_await BuildAndLaunchAsync(document, debug);
    } catch (...) {
        // Kept rather than passed on at once, so that IsBuilding is reset after a failure too;
        // otherwise no further run could start.
        failure = std::current_exception();
    }
    if (!window)
        co_return;
    IsBuilding = false;
    UpdateProgramCommandState();
    if (!failure)
        co_return;
    // Run leaves the report to the command guard; Debug reports the bare message.
    if (!debug)
        std::rethrow_exception(failure);
    AppendOutput(exceptionMessage(failure));
    SetStatus(QStringLiteral("Debug failed."));
}

QCoro::Task<> MainWindow::BuildAndLaunchAsync(std::shared_ptr<DocumentTab> document, bool debug) {
    const QPointer<MainWindow> window(this);
    const QString command = commandName(debug);
    const bool saved = co_await SaveDocumentsForRunAsync(document);
    if (!window)
        co_return;
    // A save that returns false ends the command here and is reported as canceled.
    if (!saved) {
        AppendOutput(command + QStringLiteral(" canceled."));
        SetStatus(command + QStringLiteral(" canceled."));
        co_return;
    }
    // An untitled document without changes was never offered for saving and arrives here without a
    // path.
    if (isBlank(document->FilePath)) {
        AppendOutput(command +
                     QStringLiteral(" failed: current document must be saved before it can be "
                                    "built."));
        SetStatus(command + QStringLiteral(" failed."));
        co_return;
    }

    SetStatus(QStringLiteral("Building..."));
    AppendOutput(QStringLiteral("Build started for ") + document->Name + u'.');
    // Copied before the wait, so the build keeps its path whatever happens to the tab.
    const QString sourcePath = *document->FilePath;
    const ProgramBuild build = co_await buildProgramAsync(sourcePath);
    if (!window)
        co_return;
    // Shown before the result is examined, so the messages of a failed build appear as well.
    const QString log = trimmedEnd(build.Log).toString();
    if (!log.isEmpty())
        AppendOutput(log);

    const MorvaneBuildResult &result = build.Result;
    if (!result.Succeeded) {
        SetStatus(QStringLiteral("Build failed."));
        // A jump needs a line of at least 1; without one the status alone reports the failure.
        if (result.Failure && result.Failure->LineNumber >= 1) {
            const MorvaneBuildFailure failure = *result.Failure;
            const QString file = failure.FileName.value_or(QString());
            co_await NavigateToLocationAsync(file, failure.LineNumber, failure.ColumnNumber);
        }
        co_return;
    }
    if (isBlank(result.ExecutableFile)) {
        AppendOutput(command + QStringLiteral(" failed: build completed without producing an "
                                              "executable."));
        SetStatus(command + QStringLiteral(" failed."));
        co_return;
    }
    // LaunchProgram catches and reports launch errors itself, so they do not reach
    // RunRequestAsync.
    LaunchProgram(*result.ExecutableFile, debug);
}

QCoro::Task<bool>
MainWindow::SaveDocumentsForRunAsync(std::shared_ptr<DocumentTab> executionDocument) {
    // With the preference off, only the document to be run is saved, and only if it has changes.
    if (!saveOnRun()) {
        if (!executionDocument->IsDirty)
            co_return true;
        const bool saved = co_await SaveDocumentAsync(executionDocument);
        co_return saved;
    }
    const QPointer<MainWindow> window(this);
    // The loop runs over a copy, since DocumentTabs may change while a save waits. A tab closed in
    // the meantime is skipped by the check below.
    const std::vector<std::shared_ptr<DocumentTab>> documents = DocumentTabs;
    for (const std::shared_ptr<DocumentTab> &document : documents) {
        if (!isDocumentOpen(*document) || !document->IsDirty)
            continue;
        const bool saved = co_await SaveDocumentAsync(document);
        // The first save that fails ends the loop; documents saved before it stay saved.
        if (!window || !saved)
            co_return false;
    }
    co_return true;
}

QCoro::Task<bool> MainWindow::SaveDocumentAsync(std::shared_ptr<DocumentTab> document) {
    // A document without a path goes through Save As, whose result decides whether the run goes
    // on.
    if (isBlank(document->FilePath)) {
        const bool saved = co_await SaveCurrentDocumentAsAsync(document);
        co_return saved;
    }
    const QString path = *document->FilePath;
    const bool saved = co_await SaveToPathAsync(document, path);
    co_return saved;
}

} // namespace Morvane
