#include "MainWindow.h"

#include "DocumentTab.h"

#include "app/CrashLog.h"
#include "debug/DebugPipeProtocol.h"
#include "debug/DebugStopInfo.h"
#include "debug/LaunchedProgram.h"
#include "debug/NativeDebugSession.h"
#include "editor/TextEditor.h"

#include <QCoroFuture>

#include <QApplication>
#include <QFileInfo>

namespace Morvane {

void MainWindow::ConnectDebugSession(NativeDebugSession *session) {
    // Emitted on the session's reader thread, delivered here in the window's. An event still
    // queued when its session has ended is dropped.
    const QPointer<NativeDebugSession> current(session);
    const auto isCurrent = [this, current] { return current && current == DebugSession; };
    connect(session, &NativeDebugSession::Ready, this, [this, isCurrent] {
        if (isCurrent())
            DebugSession_Ready();
    });
    connect(session, &NativeDebugSession::Stopped, this,
            [this, isCurrent](const DebugStopInfo &stopInfo) {
                if (isCurrent())
                    DebugSession_Stopped(stopInfo);
            });
    connect(session, &NativeDebugSession::Closed, this, [this, isCurrent] {
        if (isCurrent())
            DebugSession_Closed();
    });
}

QCoro::Task<> MainWindow::ObserveDebugConnectionAsync(QFuture<void> connection,
                                                      QPointer<LaunchedProgram> process) {
    const QPointer<MainWindow> window(this);
    // A failed wait is also marked cancelled: the failure is told apart by its error.
    std::exception_ptr failure;
    try {
        co_await connection;
    } catch (...) {
        failure = std::current_exception();
    }
    // Connected, or cancelled because the session ended first: nothing to report.
    if (!failure || !window)
        co_return;
    AppendOutput(QStringLiteral("Debugger connection failed: ") + exceptionMessage(failure));
    SetStatus(QStringLiteral("Debugger connection failed."));
    if (process)
        co_await StopProgramAsync(process);
}

QCoro::Task<> MainWindow::DisposeDebugSessionAsync() {
    NativeDebugSession *ending = std::exchange(DebugSession, nullptr);
    if (!ending)
        co_return;
    const QPointer<MainWindow> window(this);
    const QPointer<NativeDebugSession> session(ending);
    disconnect(ending, nullptr, this, nullptr);
    // Watched, never waited for here: a silent program can hold the disposal for seconds.
    QFuture<void> disposal = ending->DisposeAsync();
    co_await disposal;
    // The window deletes a session it still owns when it goes.
    if (session)
        delete ending;
    if (window)
        UpdateEditorReadOnlyState();
}

void MainWindow::DebugSession_Ready() {
    RunUiGuardedAsync([this]() -> QCoro::Task<> {
        AppendOutput(QStringLiteral("Debugger ready."));
        SetStatus(QStringLiteral("Debugger ready."));
        return PushBreakpointsToDebugSessionAsync();
    });
}

void MainWindow::DebugSession_Stopped(const DebugStopInfo &stopInfo) {
    RunUiGuardedAsync([this, stopInfo] { return ShowDebugStopAsync(stopInfo); });
}

QCoro::Task<> MainWindow::ShowDebugStopAsync(DebugStopInfo stopInfo) {
    const QPointer<MainWindow> window(this);
    const QPointer<NativeDebugSession> session(DebugSession);
    BringToForeground();
    ClearDebugState();
    const std::shared_ptr<DocumentTab> document =
        co_await OpenDocumentByPathAsync(stopInfo.FilePath);
    // The program may have gone on or ended while its file was opened.
    if (!window || !session || session != DebugSession)
        co_return;
    if (document && isDocumentOpen(*document)) {
        document->ExecutionLine = stopInfo.LineNumber;
        UpdateDocumentDebugState(*document);
    }
    AppendOutput(QStringLiteral("Paused at %1(%2,%3) [%4].")
                     .arg(QFileInfo(stopInfo.FilePath).fileName())
                     .arg(stopInfo.LineNumber)
                     .arg(stopInfo.ColumnNumber)
                     .arg(toString(stopInfo.Reason)));
    SetStatus(QStringLiteral("Debugger paused."));
    UpdateProgramCommandState();
    co_await NavigateToLocationAsync(stopInfo.FilePath, stopInfo.LineNumber, stopInfo.ColumnNumber);
}

void MainWindow::DebugSession_Closed() {
    // The session stays until the program ends or is stopped, and the editors read-only.
    ClearDebugState();
    UpdateProgramCommandState();
}

void MainWindow::BringToForeground() {
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    // Where the window system refuses the focus, the window asks for attention instead; an
    // active window ignores the request.
    QApplication::alert(this);
}

QCoro::Task<> MainWindow::Continue_Click() {
    return RunUiGuardedAsync([this] {
        return SendDebugCommandAsync(DebugMessageKind::Continue, QStringLiteral("Continuing..."));
    });
}

QCoro::Task<> MainWindow::StepInto_Click() {
    return RunUiGuardedAsync([this] {
        return SendDebugCommandAsync(DebugMessageKind::StepInto,
                                     QStringLiteral("Stepping into..."));
    });
}

QCoro::Task<> MainWindow::StepOver_Click() {
    return RunUiGuardedAsync([this] {
        return SendDebugCommandAsync(DebugMessageKind::StepOver,
                                     QStringLiteral("Stepping over..."));
    });
}

QCoro::Task<> MainWindow::StepOut_Click() {
    return RunUiGuardedAsync([this] {
        return SendDebugCommandAsync(DebugMessageKind::StepOut, QStringLiteral("Stepping out..."));
    });
}

QCoro::Task<> MainWindow::SendDebugCommandAsync(quint8 command, QString status) {
    NativeDebugSession *session = DebugSession;
    if (!session)
        co_return;
    const QPointer<MainWindow> window(this);
    // The execution line stays marked until the next stop, the session's end or the program's.
    QFuture<void> sending = session->SendSimpleCommandAsync(command, true);
    co_await sending;
    if (!window)
        co_return;
    SetStatus(status);
    UpdateProgramCommandState();
}

void MainWindow::UpdateEditorReadOnlyState() {
    const bool readOnly = DebugSession != nullptr;
    for (const std::shared_ptr<DocumentTab> &document : DocumentTabs)
        document->Editor->setReadOnly(readOnly);
}

void MainWindow::ClearDebugState() {
    for (const std::shared_ptr<DocumentTab> &document : DocumentTabs) {
        document->ExecutionLine.reset();
        UpdateDocumentDebugState(*document);
    }
}

bool MainWindow::IsDebugSessionPaused() const {
    return DebugSession && DebugSession->IsPaused();
}

NativeDebugSession *MainWindow::CurrentDebugSession() const {
    return DebugSession;
}

} // namespace Morvane
