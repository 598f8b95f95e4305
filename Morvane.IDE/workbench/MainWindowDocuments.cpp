/*
 * Creates, finds, navigates to and closes documents, and holds back the closing of the window
 * until unsaved changes are settled. CreateDocumentTab builds the page and RegisterDocumentTab
 * enters it in DocumentTabs, whose shared pointers own the documents; MainDocument and
 * DraggedDocument are plain pointers that CloseDocumentAsync clears before it drops an entry. The
 * coroutines keep their document alive with a shared pointer and watch the window through a
 * QPointer, checking again after an await whether both are still there. For the window, closeEvent
 * refuses the first attempt, and CloseWindowAfterSavingAsync asks about each changed document
 * before closing again.
 */
#include "MainWindow.h"

#include "ui_MainWindow.h"

#include "DebugLineShift.h"
#include "DocumentTab.h"
#include "EditorServices.h"
#include "FileExtension.h"
#include "SaveChangesPrompt.h"

#include "app/StyleClasses.h"
#include "editor/CompletionWindow.h"
#include "editor/EditorIndicatorBar.h"
#include "editor/TextEditor.h"
#include "support/BlankText.h"
#include "support/Errors.h"
#include "support/FullPath.h"
#include "support/PathRules.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QScopeGuard>
#include <QTextBlock>

#include <limits>

namespace Morvane {

namespace {

// The full form of the path, or none when it has none (a null character, say).
std::optional<QString> tryFullPath(const QString &path) {
    try {
        return fullPath(path);
    } catch (const ArgumentError &) {
        return std::nullopt;
    }
}

} // namespace

// The returned reference belongs to DocumentTabs and is good only while the document stays open or
// someone holds a shared pointer to it.
MainWindow::DocumentTab &MainWindow::CreateDocumentTab(const QString &name,
                                                       const std::optional<QString> &filePath,
                                                       const QString &text) {
    auto *page = new QWidget;
    auto *editor = new TextEditor(page);
    editor->setText(text);
    setStyleClasses(editor, {QStringLiteral("code-editor")});
    const EditorServices services = ConfigureEditor(*editor);
    editor->setOverwriteMode(IsOverstrikeMode);
    // The bar's lines are the text view's: it is the editor's first left margin.
    editor->insertLeftMargin(0, services.IndicatorBar);
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor);

    // The page has to be in the tab widget before it is registered, because the header update
    // looks up its index. The title starts empty and is filled in by that update.
    m_ui->EditorTabControl->addTab(page, QString());
    RegisterDocumentTab(page, editor, name, filePath, services);
    DocumentTab &document = *FindDocumentByTab(page);
    QueueDocumentAnalysis(document);
    return document;
}

void MainWindow::RegisterDocumentTab(QWidget *tab, TextEditor *editor, const QString &name,
                                     const std::optional<QString> &filePath,
                                     const EditorServices &services) {
    // Shared ownership must exist before the header is built, since the context menu calls
    // shared_from_this on the document.
    auto document = std::make_shared<DocumentTab>(tab, editor, services, name, filePath);
    DocumentTabs.push_back(document);

    // A document opened in the middle of a debug session starts read-only.
    editor->setReadOnly(CurrentDebugSession() != nullptr);
    // Text that came with a path counts as saved; without a path the modified flag is left as it
    // is.
    if (filePath)
        editor->document()->setModified(false);
    connect(services.IndicatorBar, &EditorIndicatorBar::BreakpointToggled, this,
            &MainWindow::EditorIndicatorBar_BreakpointToggled);
    ApplyPersistedBreakpoints(*document);
    UpdateDocumentDebugState(*document);
    UpdateDocumentTabHeader(*document);
}

void MainWindow::NewFile_Click() {
    DocumentTab &document = CreateDocumentTab(GetNextUntitledDocumentName(), std::nullopt, {});
    // A tab widget selects an added page by itself only when it is the first, so the new tab is
    // selected here, before the refreshes that depend on the current document.
    m_ui->EditorTabControl->setCurrentWidget(document.Tab);
    RefreshNavigationLists();
    RefreshDocumentState();
    UpdateProgramCommandState();
    AppendOutput(QStringLiteral("Created a new Morvane document."));
    SetStatus(QStringLiteral("New document created."));
}

// Takes the lowest free number, so numbers come back into use. With untitled1.mv open and
// untitled2.mv on disk the result is untitled3.mv. The loop stops short of the largest int so that
// the increment cannot overflow.
QString MainWindow::GetNextUntitledDocumentName() const {
    for (int number = 1; number < std::numeric_limits<int>::max(); ++number) {
        const QString candidate = QStringLiteral("untitled%1.mv").arg(number);
        if (IsUntitledDocumentNameAvailable(candidate))
            return candidate;
    }
    throw InvalidOperationError(
        QStringLiteral("Unable to generate an available untitled document name."));
}

// A name is taken if an open document has it in any letter case, or if a file of that name exists
// in the process's current directory.
bool MainWindow::IsUntitledDocumentNameAvailable(const QString &name) const {
    const bool taken = std::any_of(DocumentTabs.begin(), DocumentTabs.end(), [&](const auto &open) {
        return open->Name.compare(name, Qt::CaseInsensitive) == 0;
    });
    return !taken && !QFileInfo::exists(QDir::current().filePath(name));
}

// The path decides when there is one, otherwise the name. A missing extension counts as code:
// "notes" and "MAIN.MV" pass, "readme.txt" does not.
bool MainWindow::IsCodeDocument(const DocumentTab &document) {
    const QString extension = fileExtension(document.FilePath.value_or(document.Name));
    return extension.trimmed().isEmpty() ||
           extension.compare(QStringLiteral(".mv"), Qt::CaseInsensitive) == 0;
}

QString MainWindow::GetDisplayDocumentName(const DocumentTab &document) {
    return document.IsDirty ? document.Name + u'*' : document.Name;
}

QString MainWindow::DetectDocumentNewLine(const DocumentTab &document) {
    return document.Editor->lineEnding();
}

// Marking the current main document again unmarks it. If A is main and B is toggled, B becomes
// main and both headers are redrawn; toggling B once more leaves no main document.
void MainWindow::ToggleMainDocument(DocumentTab &document) {
    if (!IsCodeDocument(document)) {
        SetStatus(QStringLiteral("Only Morvane source files can be marked as main."));
        return;
    }
    DocumentTab *previous = MainDocument;
    MainDocument = previous == &document ? nullptr : &document;
    if (previous && previous != &document)
        UpdateDocumentTabHeader(*previous);
    // Must follow the change of MainDocument, from which the header takes both its star and its
    // menu text.
    UpdateDocumentTabHeader(document);
    RefreshDocumentState();
    UpdateProgramCommandState();
    QueueAllDocumentAnalyses();
    SetStatus(MainDocument ? QStringLiteral("Main file set to ") + MainDocument->Name + u'.'
                           : QStringLiteral("Main file unset."));
}

void MainWindow::ShiftDocumentDebugState(DocumentTab &document, int line, int delta) {
    shiftDebugLines(document.Breakpoints, document.ExecutionLine, line, delta);
}

// Looks the document up by its page and compares identity, so a closed document that a coroutine
// still holds gives false. The document itself must still be alive.
bool MainWindow::isDocumentOpen(const DocumentTab &document) const {
    return FindDocumentByTab(document.Tab) == &document;
}

MainWindow::DocumentTab *MainWindow::GetCurrentDocument() const {
    return FindDocumentByTab(m_ui->EditorTabControl->currentWidget());
}

// Prefers the main document, then the current tab if it holds code, then the first code document
// in DocumentTabs. Null means that no code document is open.
MainWindow::DocumentTab *MainWindow::GetExecutionDocument() const {
    if (MainDocument)
        return MainDocument;
    if (DocumentTab *current = GetCurrentDocument(); current && IsCodeDocument(*current))
        return current;
    const auto code = std::find_if(DocumentTabs.begin(), DocumentTabs.end(),
                                   [](const auto &open) { return IsCodeDocument(*open); });
    return code != DocumentTabs.end() ? code->get() : nullptr;
}

MainWindow::DocumentTab *MainWindow::FindDocumentByEditor(const TextEditor *editor) const {
    const auto found = std::find_if(DocumentTabs.begin(), DocumentTabs.end(),
                                    [editor](const auto &open) { return open->Editor == editor; });
    return found != DocumentTabs.end() ? found->get() : nullptr;
}

MainWindow::DocumentTab *MainWindow::FindDocumentByTab(const QWidget *tab) const {
    if (!tab)
        return nullptr;
    const auto found = std::find_if(DocumentTabs.begin(), DocumentTabs.end(),
                                    [tab](const auto &open) { return open->Tab == tab; });
    return found != DocumentTabs.end() ? found->get() : nullptr;
}

// Both sides are brought to full form before comparing, so different spellings of one path can
// match. Untitled documents are skipped, and an open path without a full form is passed over
// without ending the search.
MainWindow::DocumentTab *MainWindow::FindDocumentByPath(const QString &path) const {
    if (path.trimmed().isEmpty())
        return nullptr;
    const std::optional<QString> wanted = tryFullPath(path);
    if (!wanted)
        return nullptr;
    for (const std::shared_ptr<DocumentTab> &open : DocumentTabs) {
        if (isBlank(open->FilePath))
            continue;
        const std::optional<QString> openPath = tryFullPath(*open->FilePath);
        if (openPath && samePath(*openPath, *wanted))
            return open.get();
    }
    return nullptr;
}

void MainWindow::GoToEditorLocation(TextEditor &editor, int line, int column) {
    const QTextDocument *text = editor.document();
    const QTextBlock block =
        text->findBlockByNumber(std::min(std::max(line, 1), text->blockCount()) - 1);
    // A block's length includes its separator, so "abc" has length 4. Column 10 then gives min(9,
    // 3) = 3, which puts the caret just after the c.
    const int offset = std::min(std::max(column, 1) - 1, block.length() - 1);
    QTextCursor caret = editor.textCursor();
    caret.setPosition(block.position() + offset);
    editor.setTextCursor(caret);
    editor.ensureCursorVisible();
    editor.setFocus();
}

void MainWindow::ShowDocumentLocation(DocumentTab &document, int line, int column) {
    // Selected first, so that the refreshes see this document as current and the editor is on the
    // visible page when it takes the focus.
    m_ui->EditorTabControl->setCurrentWidget(document.Tab);
    RefreshNavigationLists();
    RefreshDocumentState();
    GoToEditorLocation(*document.Editor, line, column);
}

// Takes the path by value, since the coroutine may outlive the caller's string. A blank path
// stands for the execution document.
QCoro::Task<> MainWindow::NavigateToLocationAsync(QString path, int line, int column) {
    const QPointer<MainWindow> window(this);
    std::shared_ptr<DocumentTab> document;
    if (path.trimmed().isEmpty()) {
        if (DocumentTab *execution = GetExecutionDocument())
            document = execution->shared_from_this();
    } else {
        document = co_await OpenDocumentByPathAsync(path);
    }
    // The window or the document may have gone during the await. The window is tested first
    // because isDocumentOpen reads its members.
    if (!window || !document || !isDocumentOpen(*document))
        co_return;
    ShowDocumentLocation(*document, line, column);
}

QCoro::Task<> MainWindow::CloseTabAsync(QWidget *tab) {
    if (DocumentTab *document = FindDocumentByTab(tab)) {
        // Taken before the first await, after which the plain tab pointer is not used again.
        const std::shared_ptr<DocumentTab> closing = document->shared_from_this();
        co_await CloseDocumentAsync(closing);
    } else if (IsHelpPageTab(tab)) {
        RemoveHelpPage(tab, true);
    }
}

QCoro::Task<> MainWindow::CloseDocumentAsync(std::shared_ptr<DocumentTab> document) {
    const QPointer<MainWindow> window(this);
    // A second request for the same document, made while the first was waiting, ends here.
    if (!isDocumentOpen(*document))
        co_return;
    if (document->IsDirty) {
        const SaveChangesDialogResult answer = co_await ShowSaveChangesDialogAsync(document);
        // The user may have closed the document another way while the question was open. An answer
        // that is neither Cancel nor Save falls through and closes without saving.
        if (!window || !isDocumentOpen(*document) || answer == SaveChangesDialogResult::Cancel)
            co_return;
        if (answer == SaveChangesDialogResult::Save) {
            const bool saved = co_await SaveDocumentAsync(document);
            // A save that reports false leaves the document open with its changes.
            if (!window || !isDocumentOpen(*document) || !saved)
                co_return;
        }
    }

    // The plain pointers are cleared before the list lets go of the document, so that neither is
    // left dangling.
    if (MainDocument == document.get())
        MainDocument = nullptr;
    if (DraggedDocument == document.get()) {
        DraggedDocument = nullptr;
        IsDraggingTab = false;
    }
    DocumentTab::cancel(document->AnalysisCancellation);
    DocumentTab::cancel(document->HintCancellation);
    if (document->CompletionWindow)
        document->CompletionWindow->close();

    // Erased before its page is removed, because removing the page can change the current tab, and
    // whatever reacts to that should find only the remaining documents. The parameter keeps this
    // one alive for the lines below.
    std::erase(DocumentTabs, document);
    QTabWidget *tabs = m_ui->EditorTabControl;
    tabs->removeTab(tabs->indexOf(document->Tab));
    // removeTab takes the page out without deleting it. The deferred deletion lets events still
    // being handled finish first.
    document->Tab->deleteLater();
    if (tabs->currentIndex() < 0 && tabs->count() > 0)
        tabs->setCurrentIndex(0);

    RefreshNavigationLists();
    RefreshDocumentState();
    UpdateProgramCommandState();
    SetParameterHint(std::nullopt);
    AppendOutput(QStringLiteral("Closed ") + document->Name + u'.');
    SetStatus(QStringLiteral("Document closed."));
}

QCoro::Task<MainWindow::SaveChangesDialogResult>
MainWindow::ShowSaveChangesDialogAsync(std::shared_ptr<DocumentTab> document) {
    // The prompt and the name are held in the coroutine itself, so both last until the answer
    // arrives.
    const std::shared_ptr<Morvane::SaveChangesPrompt> prompt = saveChangesPrompt();
    const QString name = document->Name;
    const SaveChangesDialogResult answer = co_await prompt->AskAsync(this, name);
    co_return answer;
}

std::shared_ptr<SaveChangesPrompt> MainWindow::saveChangesPrompt() {
    // A prompt that is already set is used as it is; the dialog is created only on first need and
    // then kept.
    if (!m_dialogSources.SaveChangesPrompt)
        m_dialogSources.SaveChangesPrompt = std::make_shared<SaveChangesDialogPrompt>();
    return m_dialogSources.SaveChangesPrompt;
}

// A close event cannot wait for an answer. With unsaved changes it is therefore refused, the
// questions are queued, and the window closes itself later with m_closeConfirmed set.
void MainWindow::closeEvent(QCloseEvent *event) {
    const bool anyDirty = std::any_of(DocumentTabs.begin(), DocumentTabs.end(),
                                      [](const auto &open) { return open->IsDirty; });
    if (m_closeConfirmed || !anyDirty) {
        KillRunningProgramOnClose();
        QMainWindow::closeEvent(event);
        return;
    }
    event->ignore();
    // Trying to close again while the questions are pending is refused as well, without starting a
    // second round.
    if (m_closeQuestionOpen)
        return;
    m_closeQuestionOpen = true;
    // Asked after this close has ended, so that the window can close itself afterwards.
    QMetaObject::invokeMethod(
        this, [this] { RunUiGuardedAsync([this] { return CloseWindowAfterSavingAsync(); }); },
        Qt::QueuedConnection);
}

QCoro::Task<> MainWindow::CloseWindowAfterSavingAsync() {
    const QPointer<MainWindow> window(this);
    // Runs on every way out, Cancel and failed saves included; otherwise the window could never
    // ask again. It tests the window because the coroutine may end after the window is gone.
    const auto questionClosed = qScopeGuard([window] {
        if (window)
            window->m_closeQuestionOpen = false;
    });
    // Works on a copy, since documents may be opened or closed during the awaits, which would
    // invalidate a loop over the list itself.
    const std::vector<std::shared_ptr<DocumentTab>> documents = DocumentTabs;
    for (const std::shared_ptr<DocumentTab> &document : documents) {
        // Checked at each turn, as a document may have been closed or saved while an earlier
        // question was open.
        if (!isDocumentOpen(*document) || !document->IsDirty)
            continue;
        m_ui->EditorTabControl->setCurrentWidget(document->Tab);
        const SaveChangesDialogResult answer = co_await ShowSaveChangesDialogAsync(document);
        // Cancel stops the whole close. If it is given at the second of three documents, a first
        // one already saved stays saved and the window stays open.
        if (!window || answer == SaveChangesDialogResult::Cancel)
            co_return;
        if (!isDocumentOpen(*document))
            continue;
        if (answer == SaveChangesDialogResult::Save) {
            const bool saved = co_await SaveDocumentAsync(document);
            if (!window || !saved)
                co_return;
        }
    }
    // Set only around close(), which calls closeEvent before it returns. Documents whose changes
    // were declined are still dirty, and the flag lets the event pass in spite of them. Resetting
    // it makes a later close ask again if this one did not go through.
    m_closeConfirmed = true;
    close();
    m_closeConfirmed = false;
}

} // namespace Morvane
