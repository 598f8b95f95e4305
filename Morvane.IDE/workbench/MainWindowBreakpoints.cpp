/*
 * Keeps the set of breakpoint lines in each document in step with a store kept by path, the
 * editor's markers and the running debug session. A click in the indicator bar changes the
 * document's set, which is then stored, redrawn and sent to the session. A document without a path
 * can still show breakpoints, but they are neither stored nor sent.
 */
#include "MainWindow.h"

#include "DocumentTab.h"

#include "debug/DebugBreakpoint.h"
#include "debug/NativeDebugSession.h"
#include "editor/EditorBreakpointPolicy.h"
#include "editor/EditorDebugLineRenderer.h"
#include "editor/EditorIndicatorBar.h"
#include "editor/TextEditor.h"
#include "support/FullPath.h"
#include "support/PathRules.h"

#include <QCoroFuture>

namespace Morvane {

// The key is emptied first, so a false result never leaves the key of another document behind.
bool MainWindow::TryGetDocumentBreakpointKey(const DocumentTab &document, QString &key) {
    key.clear();
    if (!document.FilePath || document.FilePath->trimmed().isEmpty())
        return false;
    key = pathKey(fullPath(*document.FilePath));
    return true;
}

void MainWindow::PersistDocumentBreakpoints(const DocumentTab &document) {
    QString key;
    if (!TryGetDocumentBreakpointKey(document, key))
        return;
    // An empty set needs no entry: ApplyPersistedBreakpoints reads a missing key as an empty set.
    if (document.Breakpoints.isEmpty())
        BreakpointsByPath.remove(key);
    else
        BreakpointsByPath.insert(key, document.Breakpoints);
}

void MainWindow::ApplyPersistedBreakpoints(DocumentTab &document) {
    document.Breakpoints.clear();
    QString key;
    if (!TryGetDocumentBreakpointKey(document, key))
        return;
    document.Breakpoints = BreakpointsByPath.value(key);
}

void MainWindow::UpdateDocumentDebugState(DocumentTab &document) {
    if (document.DebugLineRenderer)
        document.DebugLineRenderer->UpdateDebugState(document.Breakpoints, document.ExecutionLine);
    if (document.IndicatorBar)
        document.IndicatorBar->UpdateDebugState(document.Breakpoints, document.ExecutionLine);
}

void MainWindow::EditorIndicatorBar_BreakpointToggled(EditorIndicatorBar *sender, int lineNumber) {
    const auto found =
        std::find_if(DocumentTabs.begin(), DocumentTabs.end(),
                     [sender](const auto &open) { return open->IndicatorBar == sender; });
    if (found == DocumentTabs.end())
        return;
    DocumentTab &document = **found;
    // Removal is tried first and needs no permission, so a breakpoint can still be taken off a
    // line that edits have made unsuitable. The policy is asked only before adding one.
    if (!document.Breakpoints.remove(lineNumber)) {
        if (!EditorBreakpointPolicy::CanSetBreakpoint(document.Editor->text(), lineNumber))
            return;
        document.Breakpoints.insert(lineNumber);
    }
    PersistDocumentBreakpoints(document);
    UpdateDocumentDebugState(document);
    PushBreakpointsToDebugSessionAsync();
}

QList<DebugBreakpoint> MainWindow::CollectBreakpoints() const {
    QList<DebugBreakpoint> breakpoints;
    for (const std::shared_ptr<DocumentTab> &document : DocumentTabs) {
        // The open tabs are walked, not BreakpointsByPath, so lines stored for a file without a
        // tab are not sent.
        if (!IsCodeDocument(*document) || !document->FilePath ||
            document->FilePath->trimmed().isEmpty())
            continue;
        const QString path = fullPath(*document->FilePath);
        for (const int line : std::as_const(document->Breakpoints))
            breakpoints.append(DebugBreakpoint{path, line});
    }
    return breakpoints;
}

QCoro::Task<> MainWindow::PushBreakpointsToDebugSessionAsync() {
    NativeDebugSession *session = CurrentDebugSession();
    // Without a session there is nothing to send to; DebugSession_Ready pushes the full list once
    // one is up.
    if (!session)
        co_return;
    QFuture<void> sending = session->SetBreakpointsAsync(CollectBreakpoints());
    co_await sending;
}

} // namespace Morvane
