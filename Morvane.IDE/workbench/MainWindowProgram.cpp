#include "MainWindow.h"

#include "app/CrashLog.h"
#include "debug/DebugPipeName.h"
#include "debug/LaunchEnvironment.h"
#include "debug/LaunchedProgram.h"
#include "debug/NativeDebugSession.h"

#include <QPointer>

namespace Morvane {

void MainWindow::LaunchProgram(const QString &executablePath, bool debug) {
    LaunchedProgram *process = nullptr;
    try {
        std::optional<QFuture<void>> connection;
        if (debug) {
            ClearDebugState();
            // Made on this thread: its server accepts the program in this event loop.
            DebugSession = new NativeDebugSession(newDebugPipeName(), this);
            ConnectDebugSession(DebugSession);
            connection = DebugSession->WaitForConnectionAsync();
            UpdateEditorReadOnlyState();
        }
        const QProcessEnvironment environment =
            launchEnvironment(QProcessEnvironment::systemEnvironment(),
                              debug ? DebugSession->socketPath() : QString());
        process = m_dialogSources.ProgramGroupKill
                      ? new LaunchedProgram(executablePath, environment, this,
                                            m_dialogSources.ProgramGroupKill)
                      : new LaunchedProgram(executablePath, environment, this);
        m_exitedConnection = connect(process, &LaunchedProgram::exited, this,
                                     [this, process] { RunningProcess_Exited(process); });
        AttachProcessOutputHandlers(process);
        process->start();
        RunningProcess = process;

        AppendOutput(QStringLiteral("Launched ") + process->fileName() +
                     (debug ? QStringLiteral(" under debugger.") : QStringLiteral(".")));
        SetStatus(debug ? QStringLiteral("Debugger attached.")
                        : QStringLiteral("Program running."));
        UpdateProgramCommandState();
        if (connection)
            ObserveDebugConnectionAsync(*connection, process);
    } catch (...) {
        if (process) {
            DetachProcessOutputHandlers();
            disconnect(m_exitedConnection);
            delete process;
        }
        AppendOutput(QStringLiteral("Launch failed: ") +
                     exceptionMessage(std::current_exception()));
        SetStatus(QStringLiteral("Launch failed."));
        DisposeDebugSessionAsync();
    }
}

void MainWindow::AttachProcessOutputHandlers(LaunchedProgram *process) {
    // A batch is one append: the lines of one turn of the event loop, in their order.
    m_outputLinesConnection =
        connect(process, &LaunchedProgram::outputLines, this,
                [this](const QStringList &lines) { AppendOutput(lines.join(u'\n')); });
}

void MainWindow::DetachProcessOutputHandlers() {
    disconnect(m_outputLinesConnection);
}

void MainWindow::RunningProcess_Exited(LaunchedProgram *process) {
    RunUiGuardedAsync([this, process] { return ReleaseExitedProgramAsync(process); });
}

QCoro::Task<> MainWindow::ReleaseExitedProgramAsync(LaunchedProgram *process) {
    // A program that Stop has released is no longer the running one.
    if (!process || RunningProcess != process)
        co_return;
    const QPointer<MainWindow> window(this);
    const QString name = process->fileName();
    RunningProcess = nullptr;
    DetachProcessOutputHandlers();
    disconnect(m_exitedConnection);
    process->deleteLater();

    co_await DisposeDebugSessionAsync();
    if (!window)
        co_return;
    ClearDebugState();
    AppendOutput(name + QStringLiteral(" exited."));
    SetStatus(QStringLiteral("Program exited."));
    UpdateProgramCommandState();
}

QCoro::Task<> MainWindow::StopProgram_Click() {
    // Without a running program nothing happens; a build in progress is not interrupted.
    return RunUiGuardedAsync([this] { return StopProgramAsync(RunningProcess); });
}

QCoro::Task<> MainWindow::StopProgramAsync(LaunchedProgram *process) {
    if (!process || RunningProcess != process)
        co_return;
    const QPointer<MainWindow> window(this);
    const QPointer<LaunchedProgram> stopping(process);
    const QString name = process->fileName();
    const ProgramStopResult stop = co_await process->stop();
    if (!window || !stopping)
        co_return;
    switch (stop.outcome) {
    case ProgramStopOutcome::NotOwned:
        // Its own end, or an earlier Stop, reports it.
        co_return;
    case ProgramStopOutcome::Failed:
        // The program runs on: it stays the running one, Stop can be asked again and its
        // end is still reported.
        AppendOutput(QStringLiteral("Stop failed: ") + stop.errorMessage);
        SetStatus(QStringLiteral("Stop failed."));
        UpdateProgramCommandState();
        co_return;
    case ProgramStopOutcome::Stopped:
        break;
    }
    // Its last output came before the end of the stop; released now, before a new launch
    // can take the subscriptions over.
    if (RunningProcess == process)
        RunningProcess = nullptr;
    DetachProcessOutputHandlers();
    disconnect(m_exitedConnection);
    process->deleteLater();
    AppendOutput(QStringLiteral("Stopped ") + name + u'.');
    SetStatus(QStringLiteral("Program stopped."));

    co_await DisposeDebugSessionAsync();
    if (!window)
        co_return;
    ClearDebugState();
    UpdateProgramCommandState();
}

void MainWindow::KillRunningProgramOnClose() {
    if (RunningProcess)
        RunningProcess->killOnClose();
}

bool MainWindow::HasRunningProcess() const {
    return RunningProcess != nullptr;
}

} // namespace Morvane
