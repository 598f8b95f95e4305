#include "MainWindow.h"

#include "ui_MainWindow.h"

#include "DocumentTab.h"
#include "workbench/typing/DifferingSpan.h"

#include "assistant/ActiveDocumentContext.h"
#include "assistant/AgentFileTools.h"
#include "assistant/AgentTexts.h"
#include "assistant/AssistantCommandRunner.h"
#include "assistant/AssistantHelpTopics.h"
#include "assistant/AssistantWorkspace.h"
#include "assistant/IdeAssistantCallbacks.h"
#include "assistant/WorkspaceSearch.h"
#include "editor/LineEndings.h"
#include "editor/TextEditor.h"
#include "support/Errors.h"

#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>

namespace Morvane {

namespace {

// A session may still run a tool while the window closes.
MainWindow &openWindow(const QPointer<MainWindow> &window) {
    if (!window)
        throw InvalidOperationError(QStringLiteral("The main window has closed."));
    return *window;
}

// The document's text as its file holds it: the editor keeps line feeds only.
QString fileFormOf(const MainWindow::DocumentTab &document) {
    return withLineEnding(document.CurrentText, document.Editor->lineEnding());
}

// A tab whose file is gone holds the only copy of its unsaved text: creating the file anew
// would replace that text, and an Undo would close the tab without asking.
std::optional<QString> unsavedTabOfMissingFile(const MainWindow::DocumentTab *document,
                                               const QString &path) {
    if (!document || !document->IsDirty || QFileInfo(path).isFile())
        return std::nullopt;
    return unsavedTabRefusal(document->Name);
}

} // namespace

IdeAssistantCallbacks
MainWindow::AssistantToolCallbacks(std::function<CancellationToken()> commandCancellation) {
    const QPointer<MainWindow> window(this);
    IdeAssistantCallbacks callbacks;
    callbacks.Read = [window](QString path) {
        return openWindow(window).ReadAssistantFileAsync(std::move(path));
    };
    callbacks.Search = [window](QString includePattern, QString query) {
        return openWindow(window).SearchWorkspaceAsync(std::move(includePattern), std::move(query));
    };
    callbacks.Replace = [window](QString path, QString oldText, QString newText) {
        return openWindow(window).ReplaceAssistantFileWithSnapshotAsync(
            std::move(path), std::move(oldText), std::move(newText));
    };
    callbacks.Run = [window,
                     commandCancellation = std::move(commandCancellation)](QString command) {
        const CancellationToken cancellation =
            commandCancellation ? commandCancellation() : CancellationToken();
        return openWindow(window).RunAssistantCommandAsync(std::move(command), cancellation);
    };
    callbacks.Context = [window]() -> std::optional<QString> {
        return window ? window->GetActiveDocumentContext() : std::nullopt;
    };
    callbacks.Open = [window](QString path) {
        return openWindow(window).OpenFileInEditorAsync(std::move(path));
    };
    callbacks.Create = [window](QString path, QString content) {
        return openWindow(window).CreateAssistantFileWithSnapshotAsync(std::move(path),
                                                                       std::move(content));
    };
    callbacks.Help = [window](QString topic) {
        return openWindow(window).ReadHelpAsync(std::move(topic));
    };
    callbacks.IdeAction = [window](QString action, QString argument) {
        return openWindow(window).IdeActionAsync(std::move(action), std::move(argument));
    };
    return callbacks;
}

QString MainWindow::GetAssistantWorkspaceRoot() const {
    const DocumentTab *current = GetCurrentDocument();
    return Morvane::GetAssistantWorkspaceRoot(current ? current->FilePath : std::nullopt,
                                              MainDocument ? MainDocument->FilePath : std::nullopt);
}

QString MainWindow::ResolveAssistantPath(const QString &path) const {
    return Morvane::ResolveAssistantPath(GetAssistantWorkspaceRoot(), path);
}

std::optional<QString> MainWindow::GetActiveDocumentContext() const {
    const DocumentTab *current = GetCurrentDocument();
    if (!current)
        return std::nullopt;
    return formatActiveDocumentContext(current->FilePath.value_or(current->Name),
                                       current->Editor->text());
}

std::optional<OpenDocumentState> MainWindow::GetAgentDocumentState(const QString &path) const {
    const DocumentTab *document = FindDocumentByPath(path);
    if (!document)
        return std::nullopt;
    return OpenDocumentState{document->Name, fileFormOf(*document)};
}

void MainWindow::ReplaceAgentDocumentText(DocumentTab &document, const QString &fileText) {
    if (fileFormOf(document) == fileText)
        return;
    TextEditor &editor = *document.Editor;
    if (const std::optional<QString> ending = firstLineEnding(fileText))
        editor.setLineEnding(*ending);
    replaceDifferingSpan(editor, toLineFeeds(fileText));
}

void MainWindow::ShowAgentFileText(DocumentTab &document, const QString &fileText) {
    ReplaceAgentDocumentText(document, fileText);
    // Dirty until a save, Accept or Undo, also when the editor's own history returns to the
    // text it was opened with.
    document.Editor->document()->setModified(true);
    document.IsDirty = true;
    UpdateDocumentTabHeader(document);
}

void MainWindow::SelectAgentDocument(DocumentTab &document) {
    m_ui->EditorTabControl->setCurrentWidget(document.Tab);
    RefreshFuncsList();
    RefreshTypesList();
    RefreshLabelsList();
    RefreshDocumentState();
}

QCoro::Task<QString> MainWindow::ReadAssistantFileAsync(QString path) {
    co_return readWorkspaceFile(ResolveAssistantPath(path));
}

QCoro::Task<QStringList> MainWindow::SearchWorkspaceAsync(QString includePattern, QString query) {
    const QString root = GetAssistantWorkspaceRoot();
    const QStringList lines = co_await searchWorkspaceAsync(root, includePattern, query);
    co_return lines;
}

QCoro::Task<QString> MainWindow::ReadHelpAsync(QString topic) {
    co_return readHelpTopic(m_dialogSources.HelpFolder.value_or(HelpFolder::besideProgram()),
                            topic);
}

QCoro::Task<QString> MainWindow::OpenFileInEditorAsync(QString path) {
    const QPointer<MainWindow> window(this);
    const QString resolved = ResolveAssistantPath(path);
    const std::shared_ptr<DocumentTab> document = co_await OpenDocumentByPathAsync(resolved);
    if (!window || !document || !isDocumentOpen(*document))
        co_return openFailedResult(resolved);
    SelectAgentDocument(*document);
    co_return openedInEditorResult(document->Name);
}

QCoro::Task<QString> MainWindow::CreateFileInEditorAsync(QString path, QString content) {
    const QPointer<MainWindow> window(this);
    const QString resolved = ResolveAssistantPath(path);
    if (const std::optional<QString> refusal =
            unsavedTabOfMissingFile(FindDocumentByPath(resolved), resolved))
        co_return *refusal;
    if (const std::optional<QString> refusal =
            writeCreatedFile(resolved, content, GetAgentDocumentState(resolved)))
        co_return *refusal;
    const std::shared_ptr<DocumentTab> document = co_await OpenDocumentByPathAsync(resolved);
    if (!window || !document || !isDocumentOpen(*document))
        co_return createdButNotOpenedResult(resolved);
    ShowAgentFileText(*document, content);
    SelectAgentDocument(*document);
    co_return createdAndOpenedResult(document->Name);
}

QCoro::Task<QString> MainWindow::CreateAssistantFileWithSnapshotAsync(QString path,
                                                                      QString content) {
    const QPointer<MainWindow> window(this);
    const QString root = GetAssistantWorkspaceRoot();
    const QString resolved = Morvane::ResolveAssistantPath(root, path);
    if (const std::optional<QString> refusal =
            unsavedTabOfMissingFile(FindDocumentByPath(resolved), resolved))
        co_return *refusal;
    if (const std::optional<QString> refusal =
            recordBeforeCreate(AgentChanges, root, resolved, GetAgentDocumentState(resolved)))
        co_return *refusal;
    // Also when writing fails: the entry stays, and so do the buttons that offer it.
    const auto showButtons = qScopeGuard([window] {
        if (window)
            window->UpdateAssistantChangeButtons();
    });
    const QString result = co_await CreateFileInEditorAsync(path, content);
    co_return result;
}

QCoro::Task<QString> MainWindow::ReplaceInFileAsync(QString path, QString oldText,
                                                    QString newText) {
    const QPointer<MainWindow> window(this);
    const QString resolved = ResolveAssistantPath(path);
    const FileReplacement replacement =
        replaceInFile(resolved, oldText, newText, GetAgentDocumentState(resolved));
    if (!replacement.WrittenText)
        co_return replacement.Answer;
    if (DocumentTab *open = FindDocumentByPath(resolved)) {
        ShowAgentFileText(*open, *replacement.WrittenText);
        co_return replacement.Answer;
    }
    const std::shared_ptr<DocumentTab> document = co_await OpenDocumentByPathAsync(resolved);
    if (window && document && isDocumentOpen(*document)) {
        ShowAgentFileText(*document, *replacement.WrittenText);
        SelectAgentDocument(*document);
    }
    co_return replacement.Answer;
}

QCoro::Task<QString>
MainWindow::ReplaceAssistantFileWithSnapshotAsync(QString path, QString oldText, QString newText) {
    const QPointer<MainWindow> window(this);
    const QString root = GetAssistantWorkspaceRoot();
    const QString resolved = Morvane::ResolveAssistantPath(root, path);
    if (const std::optional<QString> answer = recordBeforeReplace(
            AgentChanges, root, resolved, oldText, GetAgentDocumentState(resolved)))
        co_return *answer;
    const auto showButtons = qScopeGuard([window] {
        if (window)
            window->UpdateAssistantChangeButtons();
    });
    const QString result = co_await ReplaceInFileAsync(path, oldText, newText);
    co_return result;
}

QCoro::Task<QString> MainWindow::RunAssistantCommandAsync(QString command,
                                                          CancellationToken cancellation) {
    const QString root = GetAssistantWorkspaceRoot();
    const QString result = co_await runAssistantCommand(command, root, cancellation);
    co_return result;
}

QCoro::Task<QString> MainWindow::IdeActionAsync(QString action, QString argument) {
    const QPointer<MainWindow> window(this);
    if (action == u"check_syntax") {
        DocumentTab *execution = GetExecutionDocument();
        if (!execution)
            co_return noDocumentToCheckResult.toString();
        const std::shared_ptr<DocumentTab> document = execution->shared_from_this();
        const EditorAnalysis analysis = co_await RefreshDocumentAnalysisImmediatelyAsync(document);
        co_return formatSyntaxCheckResult(*analysis.Diagnostics);
    }
    // The commands run on as the user's would; the model is told they were issued.
    if (action == u"run_program") {
        RunProgram_Click();
        co_return runIssuedResult.toString();
    }
    if (action == u"debug_program") {
        DebugProgram_Click();
        co_return debugIssuedResult.toString();
    }
    if (action == u"stop_program") {
        StopProgram_Click();
        co_return stopIssuedResult.toString();
    }
    if (action != u"set_main_file")
        co_return unknownIdeActionResult(action);

    if (argument.trimmed().isEmpty())
        co_return mainFilePathRequiredResult.toString();
    const QString resolved = ResolveAssistantPath(argument);
    const std::shared_ptr<DocumentTab> document = co_await OpenDocumentByPathAsync(resolved);
    if (!window || !document || !isDocumentOpen(*document))
        co_return couldNotOpenFileResult(resolved);
    if (!IsCodeDocument(*document))
        co_return onlySourceFilesAsMainResult.toString();
    if (MainDocument != document.get())
        ToggleMainDocument(*document);
    co_return mainFileSetResult(document->Name);
}

} // namespace Morvane
