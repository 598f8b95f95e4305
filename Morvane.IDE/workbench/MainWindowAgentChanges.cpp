/*
 * Handles the text changes an assistant makes to workspace files, from recording them to accepting
 * or undoing them as a batch. An incoming update is recorded in AgentChanges first, and its result
 * decides whether a tab is opened to show the new text. Accept and undo both check for conflicts,
 * hide the buttons, work through a copied entry list and end in FinishAssistantChanges. The
 * coroutines can outlive the window, so after a co_await they test a QPointer before using members
 * again.
 */
#include "MainWindow.h"

#include "ui_MainWindow.h"

#include "DocumentTab.h"

#include "assistant/AgentFileTools.h"
#include "assistant/AgentTexts.h"
#include "assistant/AssistantStreamUpdate.h"
#include "editor/TextEditor.h"
#include "support/Errors.h"

#include <QPointer>

namespace Morvane {

namespace {

// Keeps accept and undo from being clicked again while a running batch is suspended;
// FinishAssistantChanges sets the visibility afresh.
void hideChangeButtons(Ui::MainWindow &ui) {
    ui.AssistantUndoButton->setVisible(false);
    ui.AssistantAcceptButton->setVisible(false);
}

// The document holds the text as saved: its undo history's present state is the saved one.
void markSaved(MainWindow::DocumentTab &document) {
    document.SavedText = document.CurrentText;
    document.Editor->document()->setModified(false);
    document.IsDirty = false;
}

} // namespace

QCoro::Task<std::optional<QString>> MainWindow::FindAssistantChangeConflictAsync() {
    co_return findAgentChangeConflict(
        AgentChanges, [this](const QString &path) { return GetAgentDocumentState(path); });
}

void MainWindow::UpdateAssistantChangeButtons() {
    // The markup starts them disabled; while changes are pending they must be clickable.
    const bool pending = !AgentChanges.isEmpty();
    for (QPushButton *button : {m_ui->AssistantUndoButton, m_ui->AssistantAcceptButton}) {
        button->setVisible(pending);
        button->setEnabled(pending);
    }
}

QCoro::Task<> MainWindow::ApplyAssistantFileChangeAsync(AssistantStreamUpdate update) {
    const QPointer<MainWindow> window(this);
    QString root;
    try {
        root = GetAssistantWorkspaceRoot();
    } catch (const InvalidOperationError &) {
        // Without a workspace no path is inside one: nothing is recorded or opened.
        co_return;
    }
    // Recording precedes opening the tab, so the buttons already offer the change even if the open
    // fails or the tab is closed meanwhile.
    const AssistantFileChange change =
        recordAssistantFileChange(AgentChanges, root, update, [this](const QString &path) {
            return GetAgentDocumentState(path);
        });
    if (change.Kind == AssistantFileChangeKind::OutsideWorkspace)
        co_return;
    UpdateAssistantChangeButtons();
    if (change.Kind != AssistantFileChangeKind::Changed) {
        SetStatus(change.Status);
        co_return;
    }
    const std::shared_ptr<DocumentTab> document = co_await OpenDocumentByPathAsync(change.Path);
    // The tab may have been closed during the await, and the shared_ptr alone would not reveal
    // that.
    if (!window || !document || !isDocumentOpen(*document))
        co_return;
    ShowAgentFileText(*document, change.FileText);
    m_ui->EditorTabControl->setCurrentWidget(document->Tab);
    RefreshNavigationLists();
    RefreshDocumentState();
    SetStatus(assistantChangedStatus(document->Name));
}

void MainWindow::AssistantAcceptButton_Click() {
    RunUiGuardedAsync([this] { return AcceptAssistantChangesAsync(); });
}

void MainWindow::AssistantUndoButton_Click() {
    RunUiGuardedAsync([this] { return UndoAssistantChangesAsync(); });
}

QCoro::Task<> MainWindow::AcceptAssistantChangesAsync() {
    const QPointer<MainWindow> window(this);
    if (AgentChanges.isEmpty())
        co_return;
    const std::optional<QString> conflict = co_await FindAssistantChangeConflictAsync();
    if (!window)
        co_return;
    if (conflict) {
        SetStatus(cannotAcceptStatus(*conflict));
        co_return;
    }

    // A local list keeps the loop independent of AgentChanges while it is suspended, and supplies
    // the count for the final status.
    const std::vector<AgentUndoEntry> entries = AgentChanges.entries();
    std::exception_ptr failure;
    hideChangeButtons(*m_ui);
    try {
        for (const AgentUndoEntry &entry : entries) {
            DocumentTab *open = FindDocumentByPath(entry.Path);
            const AgentAcceptAction action =
                acceptActionFor(entry, GetAgentDocumentState(entry.Path));
            // Both branches dereference open unchecked, so they rely on acceptActionFor choosing
            // them only for a path that has a tab.
            if (action == AgentAcceptAction::MarkTabSaved) {
                markSaved(*open);
                UpdateDocumentTabHeader(*open);
            } else if (action == AgentAcceptAction::CloseTab) {
                // Cleared before closing, so the tab no longer counts as having unsaved edits when
                // CloseDocumentAsync runs.
                open->IsDirty = false;
                // Shares ownership so the tab object stays alive across the suspension.
                const std::shared_ptr<DocumentTab> closing = open->shared_from_this();
                co_await CloseDocumentAsync(closing);
                if (!window)
                    co_return;
            }
        }
    } catch (...) {
        // An exception ends the loop, leaving later entries unprocessed, and is held so the
        // buttons can be restored before it is rethrown.
        failure = std::current_exception();
    }
    FinishAssistantChanges(failure, acceptedStatus(qsizetype(entries.size())));
}

QCoro::Task<> MainWindow::UndoAssistantChangesAsync() {
    const QPointer<MainWindow> window(this);
    if (AgentChanges.isEmpty())
        co_return;
    // Before anything is read or written: a folder on an entry's way may have become a link
    // out of the workspace.
    AgentChanges.requireInsideWorkspaces();
    const std::optional<QString> conflict = co_await FindAssistantChangeConflictAsync();
    if (!window)
        co_return;
    if (conflict) {
        SetStatus(cannotUndoStatus(*conflict));
        co_return;
    }

    const std::vector<AgentUndoEntry> entries = AgentChanges.entries();
    std::exception_ptr failure;
    hideChangeButtons(*m_ui);
    try {
        // Runs from last to first: with entries A, B, C, C is restored first and A last.
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
            DocumentTab *open = FindDocumentByPath(entry->Path);
            // Tests whether original content exists, not whether it is blank: a file that was
            // empty before still has its text restored below.
            if (!entry->OriginalContent && open) {
                open->IsDirty = false;
                const std::shared_ptr<DocumentTab> closing = open->shared_from_this();
                co_await CloseDocumentAsync(closing);
                if (!window)
                    co_return;
            }
            restoreAgentChange(*entry);
            // Looked up again because the earlier pointer may be stale after the await. The tab is
            // marked saved only once restoreAgentChange has returned without throwing.
            if (entry->OriginalContent && (open = FindDocumentByPath(entry->Path))) {
                ReplaceAgentDocumentText(*open, *entry->OriginalContent);
                markSaved(*open);
                UpdateDocumentTabHeader(*open);
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    FinishAssistantChanges(failure, undidStatus(qsizetype(entries.size())));
}

void MainWindow::FinishAssistantChanges(std::exception_ptr failure, const QString &status) {
    if (failure) {
        // The list stays as it was, and so do the buttons that offer it.
        UpdateAssistantChangeButtons();
        std::rethrow_exception(failure);
    }
    // Must come before the button update, which reads AgentChanges.isEmpty() and would otherwise
    // show the buttons again.
    AgentChanges.clear();
    UpdateAssistantChangeButtons();
    RefreshNavigationLists();
    RefreshDocumentState();
    SetStatus(status);
}

} // namespace Morvane
