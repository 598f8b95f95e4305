#pragma once

#include "DocumentAnalysisInputs.h"
#include "NavigationListItem.h"
#include "assistant/AgentChangeList.h"
#include "assistant/CancellationToken.h"
#include "assistant/GitHubAuthSession.h"
#include "help/HelpFolder.h"
#include "help/HelpHost.h"
#include "help/HelpViewerWindow.h"

#include <QCoroTask>

#include <QFuture>
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTextCursor>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCloseEvent;
class QKeyEvent;
class QListWidget;
class QMenu;
class QMouseEvent;
class QSplitterHandle;
class QTemporaryDir;
class QTimer;

namespace Ui {
class MainWindow;
}

namespace Morvane {

class AssistantStreamBuffer;
class AssistantTranscript;
class DocumentFilePicker;
class DocumentTab;
class EditorIndicatorBar;
class EventHook;
class FolderPicker;
class GitHubSignInService;
class HelpViewer;
class HideableSplitterHandle;
class IAssistantProvider;
class IdeAssistantSession;
class LaunchedProgram;
class NativeDebugSession;
class SaveChangesPrompt;
class TextEditor;
class TextView;
class TimedCancellationSource;
class TranscriptTextBlock;
enum class AssistantProviderKind;
enum class CatppuccinThemeFlavor;
enum class SaveChangesDialogResult;
enum class WindowKeyCommand;
struct AssistantStreamUpdate;
struct DebugBreakpoint;
struct DebugStopInfo;
struct EditorDiagnostic;
struct EditorNavigationTarget;
struct EditorServices;
struct IdeAssistantCallbacks;
struct OpenDocumentState;
struct PickedFile;
struct ParameterHintSignature;
struct PointerEvent;

// What the window's dialogs take from the machine; left empty, the machine's own.
struct MainWindowDialogSources {
    // The About logo; none for the one beside the program.
    std::optional<QString> LogoPath;
    // The installed font families the Preferences dialog offers; none for the system's.
    std::optional<QStringList> InstalledFontFamilies;
    // The Preferences dialog's folder chooser; none for Qt's.
    std::shared_ptr<FolderPicker> ToolchainFolderPicker;
    // The open and save pickers of documents; none for Qt's.
    std::shared_ptr<DocumentFilePicker> DocumentPicker;
    // The question before a document with unsaved changes closes; none for the dialog.
    std::shared_ptr<Morvane::SaveChangesPrompt> SaveChangesPrompt;
    // How Stop kills a program's process group; none for the system's kill.
    std::function<void(qint64 processGroup)> ProgramGroupKill;
    // The folder of the help pages; none for the one beside the program.
    std::optional<Morvane::HelpFolder> HelpFolder;
    // Shows the GitHub sign-in's verification page; none for the desktop's default handler.
    std::function<void(const QString &url)> OpenBrowser;
};

// The IDE's one main window. The shell (construction, reporting, the command guard,
// command states, keys, the Messages pane, themes, Preferences, About, Exit) is here and in
// MainWindow.cpp; the control tree is MainWindow.ui; documents, editor integration,
// navigation lists, analysis, formatting, running and debugging, help and the assistant
// add their members in the MainWindow*.cpp files named after them. Everything runs on the
// UI thread.
class MainWindow : public QMainWindow, public HelpViewerWindow {
    Q_OBJECT

public:
    using DocumentTab = Morvane::DocumentTab;
    using EditorServices = Morvane::EditorServices;
    using SaveChangesDialogResult = Morvane::SaveChangesDialogResult;
    using HelpPageTab = Morvane::HelpPageTab;
    using HelpViewerSurface = Morvane::HelpViewerSurface;
    using DetachedHelpViewer = Morvane::DetachedHelpViewer;
    using HelpNavigationState = Morvane::HelpNavigationState;
    using HelpPageDefinition = Morvane::HelpPageDefinition;

    explicit MainWindow(MainWindowDialogSources dialogSources = {}, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The primary modifier of shortcut gestures on this platform.
    static constexpr Qt::KeyboardModifier PrimaryShortcutModifier = Qt::ControlModifier;
    // The IDE's version as shown to the user.
    static const QString &AppVersionText();

    // The key with its modifiers, Control standing for the primary modifier.
    static QKeySequence CreateShortcutGesture(Qt::Key key, Qt::KeyboardModifiers modifiers);

    // Reporting: a line in the Messages pane and the status text.
    void AppendOutput(const QString &text) override;
    void ScrollOutputToBottom();
    void SetStatus(const QString &text) override;

    // Awaits the action; a failure, thrown or as the action's result, becomes the Messages
    // line "Operation failed: " and the message, and the status "Operation failed.".
    QCoro::Task<> RunUiGuardedAsync(std::function<QCoro::Task<>()> action) override;

    void UpdateProgramCommandState();
    void RefreshDocumentState();
    void UpdateCaretPositionStatus();
    void UpdateInsertModeStatus();

    // Shell commands.
    void ToggleMessagesPane_Click();
    void SetMessagesPaneCollapsed(bool collapsed);
    void ClassicTheme_Click();
    void LatteTheme_Click();
    void FrappeTheme_Click();
    void MacchiatoTheme_Click();
    void MochaTheme_Click();
    void ApplyThemeFlavor(CatppuccinThemeFlavor flavor);
    void Preferences_Click();
    void About_Click();
    void Exit_Click();

    // Documents and tabs (MainWindowDocuments.cpp, MainWindowDocumentTabs.cpp).
    void NewFile_Click();
    void OpenFile_Click();
    void SaveFile_Click();
    void SaveFileAs_Click();
    void SelectAdjacentAttachedTab(int direction);
    // A new document in a new tab, which is not selected.
    DocumentTab &CreateDocumentTab(const QString &name, const std::optional<QString> &filePath,
                                   const QString &text);
    // In the order they were opened.
    const std::vector<std::shared_ptr<DocumentTab>> &openDocuments() const { return DocumentTabs; }
    DocumentTab *mainDocument() const { return MainDocument; }
    bool isDocumentOpen(const DocumentTab &document) const;
    DocumentTab *GetCurrentDocument() const;
    DocumentTab *GetExecutionDocument() const;
    DocumentTab *FindDocumentByEditor(const TextEditor *editor) const;
    DocumentTab *FindDocumentByTab(const QWidget *tab) const;
    DocumentTab *FindDocumentByPath(const QString &path) const;
    static bool IsCodeDocument(const DocumentTab &document);
    static QString GetDisplayDocumentName(const DocumentTab &document);
    // The line end the document was loaded with, which saving writes.
    static QString DetectDocumentNewLine(const DocumentTab &document);
    void ToggleMainDocument(DocumentTab &document);
    void GoToEditorLocation(TextEditor &editor, int line, int column);
    QCoro::Task<> NavigateToLocationAsync(QString path, int line, int column);
    QCoro::Task<> OpenFilesAsync(QStringList filePaths);
    QCoro::Task<std::shared_ptr<DocumentTab>> OpenDocumentByPathAsync(QString path);
    QCoro::Task<> CloseTabAsync(QWidget *tab);
    QCoro::Task<> CloseDocumentAsync(std::shared_ptr<DocumentTab> document);
    QCoro::Task<bool> SaveCurrentDocumentAsAsync(std::shared_ptr<DocumentTab> document);
    QCoro::Task<bool> SaveToPathAsync(std::shared_ptr<DocumentTab> document, QString path);

    // Editor integration (MainWindowEditing.cpp).
    void Undo_Click();
    void Cut_Click();
    void Copy_Click();
    void Paste_Click();
    void ApplyThemeToOpenDocuments();
    void ApplyEditorPreferencesToOpenDocuments();
    EditorServices ConfigureEditor(TextEditor &editor);
    void ApplyEditorTheme(TextEditor &editor);
    void ApplyEditorLineNumberTheme(TextEditor &editor);
    static double GetDesiredLineNumberMarginWidth(const TextEditor &editor, double extra);
    QCoro::Task<> CopyEditorSelectionOrCurrentLineAsync(TextEditor *editor);
    QCoro::Task<> PasteEditorTextAsync(TextEditor *editor);
    void MoveSelectedEditorLines(TextEditor &editor, bool moveDown);

    // Breakpoints and execution marks of the documents (MainWindowBreakpoints.cpp).
    static bool TryGetDocumentBreakpointKey(const DocumentTab &document, QString &key);
    void PersistDocumentBreakpoints(const DocumentTab &document);
    void ApplyPersistedBreakpoints(DocumentTab &document);
    void UpdateDocumentDebugState(DocumentTab &document);
    QList<DebugBreakpoint> CollectBreakpoints() const;
    QCoro::Task<> PushBreakpointsToDebugSessionAsync();

    // Navigation lists (MainWindowNavigationLists.cpp): the Funcs, Vars, Types and Labels of
    // the current source document's program as its last analysis saw it.
    using NavigationListItem = Morvane::NavigationListItem;
    static constexpr std::chrono::milliseconds NavigationListsRefreshInterval{5000};
    void RefreshNavigationLists();
    void RefreshFuncsList();
    void RefreshVarsList();
    void RefreshTypesList();
    void RefreshLabelsList();
    // The refresh after an analysis: at most one per interval, a later one waits for a timer.
    void ScheduleNavigationListsRefresh();
    // The monotonic clock of that refresh, in milliseconds; tests put their own in.
    void setNavigationListsClock(std::function<qint64()> clock);

    // Analysis and Check Syntax (MainWindowAnalysis.cpp).
    void CheckSyntax_Click();
    // Analyses the document at once, dropping any pending analysis, and applies the result;
    // a failure of the analysis reaches the caller.
    QCoro::Task<EditorAnalysis>
    RefreshDocumentAnalysisImmediatelyAsync(std::shared_ptr<DocumentTab> document);
    // The wait after a change before its analysis: longer for long texts.
    static int GetAnalysisDebounceMilliseconds(const QString &text);
    // The diagnostic as the Messages pane shows it, led by its file, line and column once.
    static QString FormatDiagnosticForOutput(const EditorDiagnostic &diagnostic);
    std::optional<QString> GetAnalysisRootFilePath(const DocumentTab &document) const;
    // The text of every open document with a path, one entry per path.
    EditorOpenDocuments BuildSourceOverrides() const;
    // The name the analysis gives the document's file: its full path, or "<editor>".
    static QString GetAnalysisFileName(const DocumentTab &document);
    // The analysis the documents run; tests put their own in.
    void setDocumentAnalyzer(DocumentAnalyzer analyzer);

    // Formatting.
    void FormatCode_Click();

    // Running and debugging (MainWindowRun.cpp, MainWindowProgram.cpp,
    // MainWindowDebugSession.cpp); each command returns its guarded task.
    QCoro::Task<> RunProgram_Click();
    QCoro::Task<> DebugProgram_Click();
    QCoro::Task<> StopProgram_Click();
    QCoro::Task<> Continue_Click();
    QCoro::Task<> StepInto_Click();
    QCoro::Task<> StepOver_Click();
    QCoro::Task<> StepOut_Click();
    // Saves to the document's file, or through Save As while it has none; false when the
    // save was cancelled or failed.
    QCoro::Task<bool> SaveDocumentAsync(std::shared_ptr<DocumentTab> document);
    // Saves before a build: with SaveOnRun every dirty document in table order, else the
    // execution document when it is dirty; false as soon as a save was cancelled or failed.
    QCoro::Task<bool> SaveDocumentsForRunAsync(std::shared_ptr<DocumentTab> executionDocument);
    // Starts the built program in its folder, under a new debug session with debug.
    void LaunchProgram(const QString &executablePath, bool debug);
    // Kills the program's process group and releases it, unless its end was claimed first.
    QCoro::Task<> StopProgramAsync(LaunchedProgram *process);
    // Ends the current debug session, if any, and makes the editors writable.
    QCoro::Task<> DisposeDebugSessionAsync();
    // Every editor is read-only exactly while a debug session exists.
    void UpdateEditorReadOnlyState();
    // Removes the execution line from every open document.
    void ClearDebugState();

    // Help (MainWindowHelp.cpp).
    void OpenWelcomePage();
    void Welcome_Click();
    QString GetConfiguredEditorFontFamily() const override;
    // Opens the page in a help tab, the first one already showing it (in any case) or a new
    // one in front of all tabs, with copies of the entries as its history.
    void OpenHelpPage(const QString &address, const std::optional<HelpHistory> &backEntries,
                      const std::optional<HelpHistory> &forwardEntries, double scrollOffset);
    HelpPageDefinition LoadHelpPage(const QString &address, HelpHost &host);
    void NavigateHelpPage(HelpHost &host, const QString &address, bool pushHistory,
                          std::optional<double> scrollOffset);
    void NavigateHelpBack(HelpHost &host);
    void NavigateHelpForward(HelpHost &host);
    void NavigateHelpHome(HelpHost &host);
    void OpenHyperlink(const QString &href,
                       const std::function<void(const QString &)> &navigateHelp);
    void UpdateHelpPageTabHeader(HelpPageTab &helpTab);
    void setHelpPageTabContent(HelpPageTab &tab, QWidget *content) override;
    void selectHelpPageTab(HelpPageTab &tab) override;
    // In the order they were opened.
    const std::vector<std::shared_ptr<HelpPageTab>> &openHelpPages() const { return HelpPageTabs; }
    HelpPageTab *FindHelpPageByTab(const QWidget *tab) const;
    HelpViewerSurface *dockedHelpSurface() const { return DockedHelpSurface.get(); }
    const std::optional<DetachedHelpViewer> &activeDetachedHelpViewer() const {
        return ActiveDetachedHelpViewer;
    }
    HelpViewerSurface &EnsureDockedHelpViewer();
    void SetHelpDockVisible(bool visible);
    void CloseDockedHelpViewer() override;
    void DockHelpViewerLeft(const QString &address) override;
    void MoveHelpPageToDock(HelpPageTab &helpTab) override;
    void MoveDockedHelpViewerToTab() override;
    QCoro::Task<> DetachHelpViewerAsync(const QString &address) override;
    QCoro::Task<> MoveHelpPageToDetachedAsync(HelpPageTab &helpTab) override;
    void MoveDetachedHelpViewerToTab() override;
    void closeDetachedHelpViewer() override;

    // The assistant panel (MainWindowAssistant.cpp). The provider follows the environment
    // variables, read each time, and the cached GitHub sign-in.
    std::shared_ptr<IAssistantProvider> CreateAssistantProviderFromEnvironment();
    std::optional<QString> GetConfiguredAssistantEndpoint() const;
    std::optional<QString> GetConfiguredCustomAssistantModel() const;
    std::optional<QString> GetSelectedCopilotModel() const;
    // The answer streaming in; QueueAssistantStreamUpdate may be called from any thread.
    void BeginAssistantStreamingMessage();
    void QueueAssistantStreamUpdate(const AssistantStreamUpdate &update);
    void FlushAssistantStreamUpdates();
    void EndAssistantStreamingMessage();
    void ShowAssistantActionMessage(const QString &text);
    void ClearAssistantActionMessage();

    // The agent's tools (MainWindowAgentTools.cpp). Every path a tool touches must lie inside
    // the workspace folder; errors reach the session, which answers the model with them.
    // The callbacks an assistant session is given; commandCancellation gives the cancellation
    // of the prompt that runs a command.
    IdeAssistantCallbacks
    AssistantToolCallbacks(std::function<CancellationToken()> commandCancellation);
    // The current document's folder, else the main file's; throws while neither has one.
    QString GetAssistantWorkspaceRoot() const;
    QString ResolveAssistantPath(const QString &path) const;
    std::optional<QString> GetActiveDocumentContext() const;
    QCoro::Task<QString> ReadAssistantFileAsync(QString path);
    QCoro::Task<QStringList> SearchWorkspaceAsync(QString includePattern, QString query);
    QCoro::Task<QString> ReadHelpAsync(QString topic);
    QCoro::Task<QString> OpenFileInEditorAsync(QString path);
    QCoro::Task<QString> CreateFileInEditorAsync(QString path, QString content);
    QCoro::Task<QString> CreateAssistantFileWithSnapshotAsync(QString path, QString content);
    QCoro::Task<QString> ReplaceInFileAsync(QString path, QString oldText, QString newText);
    QCoro::Task<QString> ReplaceAssistantFileWithSnapshotAsync(QString path, QString oldText,
                                                               QString newText);
    QCoro::Task<QString> RunAssistantCommandAsync(QString command, CancellationToken cancellation);
    QCoro::Task<QString> IdeActionAsync(QString action, QString argument);

    // The agent's changes (MainWindowAgentChanges.cpp): each changed file's state before the
    // agent's first change, until Accept or Undo.
    const AgentChangeList &agentChanges() const { return AgentChanges; }
    // The name of the first changed file's document whose tab holds other text than Accept
    // and Undo expect, or none.
    QCoro::Task<std::optional<QString>> FindAssistantChangeConflictAsync();
    void UpdateAssistantChangeButtons();
    // A file the Copilot agent has changed.
    QCoro::Task<> ApplyAssistantFileChangeAsync(AssistantStreamUpdate update);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Building from the markup: the tree, the parts a .ui file cannot hold, the handlers.
    void buildFromMarkup();
    void nameSplitterHandles();
    void setMarkupIcons();
    void setInitialPaneSizes();
    void bindMarkupHandlers();

    void TrySetWindowIcon();
    void ApplyMainMenuShortcutGestures();
    void PopulateShell();
    void UpdateMessagesPaneState();

    bool MainWindow_KeyDown(QKeyEvent *event);
    void runWindowKeyCommand(WindowKeyCommand command);
    void App_ThemeFlavorChanged();
    void App_UnhandledExceptionCaught(const QString &message);
    void reportOperationFailure(const QString &message);
    void trackOutputText(int position, int charsRemoved, int charsAdded);

    QCoro::Task<> ShowPreferencesAsync();
    QCoro::Task<> ShowAboutAsync();

    // The state the shell's steps read from the documents, running and help members.
    bool ShowCurrentDocumentState();
    bool ShowFirstDocumentState();
    bool ShowHelpPageState();
    void setDocumentStateText(const std::optional<QString> &name);
    TextEditor *CurrentEditor() const;
    bool CanRunDocument() const;
    bool HasRunningProcess() const;
    bool IsDebugSessionPaused() const;
    // The session of the current debug run, or none.
    NativeDebugSession *CurrentDebugSession() const;

    // Documents and tabs.
    void ConfigureDocumentTabs();
    void DetachDocumentsFromWindow();
    void RegisterDocumentTab(QWidget *tab, TextEditor *editor, const QString &name,
                             const std::optional<QString> &filePath,
                             const EditorServices &services);
    QString GetNextUntitledDocumentName() const;
    bool IsUntitledDocumentNameAvailable(const QString &name) const;
    void UpdateDocumentTabHeader(DocumentTab &document);
    void BuildDocumentTabContextMenu(DocumentTab &document);
    bool TabHeader_Event(QObject *watched, QEvent *event);
    void TabHeader_PointerPressed(QMouseEvent *event);
    void TabHeader_PointerMoved(QMouseEvent *event);
    void MoveDocumentTab(DocumentTab &dragged, DocumentTab &target);
    // The tab's close button, made once.
    void ensureTabCloseButton(QWidget *tab);
    void CloseTabButton_Click(QWidget *tab);
    void ShiftDocumentDebugState(DocumentTab &document, int line, int delta);
    // Selects the document's tab, shows the lists and the state for it and puts the caret at
    // the line and column.
    void ShowDocumentLocation(DocumentTab &document, int line, int column);
    QCoro::Task<> OpenPickedFilesAsync();
    // Save, or with chooseLocation Save As, of the current document.
    QCoro::Task<> SaveCurrentDocumentAsync(bool chooseLocation);
    QCoro::Task<QString> ReadAllTextAsync(PickedFile file);
    QCoro::Task<SaveChangesDialogResult>
    ShowSaveChangesDialogAsync(std::shared_ptr<DocumentTab> document);
    QCoro::Task<> CloseWindowAfterSavingAsync();
    std::shared_ptr<DocumentFilePicker> documentPicker();
    std::shared_ptr<Morvane::SaveChangesPrompt> saveChangesPrompt();

    // Editor integration.
    bool Editor_Event(QObject *watched, QEvent *event);
    void Editor_CaretPositionChanged(TextEditor &editor);
    void EditorTextBox_TextChanged(TextEditor &editor);
    bool Editor_KeyDown(TextEditor &editor, QKeyEvent *event);
    void Editor_KeyUp(TextEditor &editor, QKeyEvent *event);
    void Editor_TextEntered(TextEditor &editor, const QString &text);

    // Breakpoints and running.
    void EditorIndicatorBar_BreakpointToggled(EditorIndicatorBar *sender, int lineNumber);
    QCoro::Task<> RunRequestAsync(bool debug);
    QCoro::Task<> BuildAndLaunchAsync(std::shared_ptr<DocumentTab> document, bool debug);
    void AttachProcessOutputHandlers(LaunchedProgram *process);
    void DetachProcessOutputHandlers();
    void RunningProcess_Exited(LaunchedProgram *process);
    QCoro::Task<> ReleaseExitedProgramAsync(LaunchedProgram *process);
    // Closing the window ends a running program's process group with it.
    void KillRunningProgramOnClose();

    // The debug session (MainWindowDebugSession.cpp).
    void ConnectDebugSession(NativeDebugSession *session);
    QCoro::Task<> ObserveDebugConnectionAsync(QFuture<void> connection,
                                              QPointer<LaunchedProgram> process);
    void DebugSession_Ready();
    void DebugSession_Stopped(const DebugStopInfo &stopInfo);
    void DebugSession_Closed();
    QCoro::Task<> ShowDebugStopAsync(DebugStopInfo stopInfo);
    QCoro::Task<> SendDebugCommandAsync(quint8 command, QString status);
    void BringToForeground();

    // Analysis (MainWindowAnalysis.cpp).
    void QueueDocumentAnalysis(DocumentTab &document);
    void QueueAllDocumentAnalyses();
    DocumentAnalysisInputs TakeAnalysisInputs(const DocumentTab &document) const;
    QCoro::Task<> AnalyzeDocumentAsync(std::weak_ptr<DocumentTab> document,
                                       DocumentAnalysisInputs inputs, int version, int delay,
                                       std::shared_ptr<std::atomic_bool> cancellation);
    void ApplyDocumentAnalysis(DocumentTab &document, const EditorAnalysis &analysis, int version,
                               const std::shared_ptr<std::atomic_bool> &cancellation);
    QCoro::Task<> CheckSyntaxAsync();

    // Navigation lists (MainWindowNavigationLists.cpp).
    void SetNavigationListItems(QListWidget *list, const std::vector<NavigationListItem> &items);
    QCoro::Task<> NavigateToSelectedListItemAsync(QListWidget *list);

    // Formatting and typing aids (MainWindowFormatting.cpp).
    void ApplyAutoIndent(TextEditor &editor);
    void TryAutoCloseControlBlock(TextEditor &editor);
    void AutoCapitalizeReservedWord(TextEditor &editor, int typedLength);

    // Completion and parameter hints (MainWindowCompletion.cpp).
    void ShowCompletion(TextEditor &editor);
    // The hint of the editor's caret, after a wait unless immediate; a newer request or a
    // caret move meanwhile drops the result.
    void QueueParameterHintUpdate(TextEditor &editor, bool immediate);
    QCoro::Task<> UpdateParameterHintAsync(std::weak_ptr<DocumentTab> document, QString text,
                                           int caretOffset, EditorAnalysis analysis, int version,
                                           int delay,
                                           std::shared_ptr<std::atomic_bool> cancellation);
    void CloseParameterHint(TextEditor &editor);
    void SetParameterHint(const std::optional<QString> &text);
    void SetParameterHint(const std::vector<ParameterHintSignature> &signatures,
                          int activeParameter);

    // Hover navigation (MainWindowHover.cpp): points are the text view's own, before
    // scrolling is added.
    static bool IsPrimaryShortcutKey(int key);
    void UpdateEditorNavigationHover(DocumentTab &document, TextView &textView, QPointF point,
                                     Qt::KeyboardModifiers modifiers);
    void ClearEditorNavigationHover(DocumentTab &document, bool clearPoint, bool clearActive);
    void RefreshEditorNavigationHover(TextEditor &editor, bool active);
    void RefreshEditorNavigationAfterScroll(TextEditor &editor);
    static bool TryResolveEditorNavigationTarget(const DocumentTab &document, TextView &textView,
                                                 QPointF point,
                                                 std::optional<EditorNavigationTarget> &target,
                                                 int &startOffset);
    bool TryFindDocumentByTextView(const TextView *textView, DocumentTab *&document) const;
    static QPointF TranslateTextViewPointerPosition(const TextView &textView, QPointF point);
    QCoro::Task<> NavigateToEditorDeclarationAsync(std::shared_ptr<DocumentTab> document,
                                                   EditorNavigationTarget target);
    // The member chain under the point, written without white space around its dots.
    static bool TryGetHoveredExpressionPath(const DocumentTab &document, TextView &textView,
                                            QPointF point, QString &path);
    static void CloseEditorToolTip(TextEditor *editor, TextView *textView);
    void EditorTextView_PointerMoved(TextEditor &editor, const PointerEvent &event);
    void EditorTextView_PointerExited(TextEditor &editor);
    void EditorTextView_PointerPressed(TextEditor &editor, PointerEvent &event);

    // Help tabs beside the documents, the dock and the detached window.
    void ConfigureHelpViewer();
    bool IsHelpPageTab(const QWidget *tab) const;
    void RemoveHelpPage(QWidget *helpTab, bool announce);
    void createDetachedHelpViewer();
    // Every open page built again from its model in the new theme.
    void refreshHelpPageThemes();

    // Handlers of the markup and of the controls' events.
    void EditorTabControl_SelectionChanged();
    void MainWindow_PointerReleased(QMouseEvent *event);
    void ConfigureNavigationLists();
    void FuncsListBox_DoubleTapped();
    void VarsListBox_DoubleTapped();
    void TypesListBox_DoubleTapped();
    void LabelsListBox_DoubleTapped();
    void HelpDockReturnToTabButton_Click();
    void HelpDockDetachButton_Click();
    void HelpDockCloseButton_Click();
    void AssistantUndoButton_Click();
    void AssistantAcceptButton_Click();

    // The assistant panel.
    void InitializeAssistant();
    void AssistantSendButton_Click();
    void AssistantStopButton_Click();
    void AssistantModelMenuButton_Click();
    void AssistantSignOutButton_Click();
    void AssistantClearButton_Click();
    void AssistantSignInButton_Click();
    bool AssistantPromptTextBox_KeyDown(QKeyEvent *event);
    void RecreateAssistantSession();
    void UpdateAssistantAuthUiState();
    void SaveAssistantPreferences();
    void HandleAssistantDisconnected();
    void ConfigureAssistantModelChoices();
    QMenu *BuildAssistantModelContextMenu();
    void SelectAssistantModel(const QString &modelId);
    QCoro::Task<> FetchAndRefreshModelsAsync();
    QCoro::Task<> SignInToGitHubAsync();
    QCoro::Task<> SendAssistantPromptAsync();
    void ShowDeviceFlowStatus(const QString &status);
    void forgetGitHubSession(const QString &status);
    // The folder the Copilot agent works in: the workspace, else an empty folder of its own.
    QString assistantAgentFolder();
    IdeAssistantCallbacks assistantSessionCallbacks();

    // The agent's tools and changes.
    // The path's open tab as the tools compare it: its text as the file would hold it.
    std::optional<OpenDocumentState> GetAgentDocumentState(const QString &path) const;
    // The document shows the file's text, as one undoable edit; Show also marks it dirty.
    void ReplaceAgentDocumentText(DocumentTab &document, const QString &fileText);
    void ShowAgentFileText(DocumentTab &document, const QString &fileText);
    // The document's tab selected and the lists and the state shown for it.
    void SelectAgentDocument(DocumentTab &document);
    QCoro::Task<> AcceptAssistantChangesAsync();
    QCoro::Task<> UndoAssistantChangesAsync();
    // The end of Accept and Undo: after a failure the list stays, else it is emptied.
    void FinishAssistantChanges(std::exception_ptr failure, const QString &status);

    std::unique_ptr<Ui::MainWindow> m_ui;
    // The splitter handles standing for the grid splitters of the markup.
    QSplitterHandle *HelpDockSplitter = nullptr;
    HideableSplitterHandle *MessagesGridSplitter = nullptr;
    MainWindowDialogSources m_dialogSources;

    bool IsMessagesPaneCollapsed = false;
    int LastMessagesPaneHeight = 180;
    bool IsOverstrikeMode = false;
    bool IsBuilding = false;

    // Documents and tabs.
    std::vector<std::shared_ptr<DocumentTab>> DocumentTabs;
    DocumentTab *MainDocument = nullptr;
    DocumentTab *DraggedDocument = nullptr;
    bool IsDraggingTab = false;
    QPoint TabDragStartPoint;
    // The tab under the pointer during a drag, so that a tab is entered once.
    QWidget *m_dragHoveredTab = nullptr;
    EventHook *m_tabHeaderHook = nullptr;
    // The window closes once every dirty document was saved or discarded.
    bool m_closeConfirmed = false;
    bool m_closeQuestionOpen = false;

    // Editor integration.
    std::optional<QString> LastWholeLineCopyText;
    EventHook *m_editorHook = nullptr;

    // Breakpoint lines by the key of a file's full path; never an empty set.
    QHash<QString, QSet<int>> BreakpointsByPath;

    // Running and debugging: the program of the last launch until its end is released, its
    // output and exit subscriptions, and the session of the current debug run.
    LaunchedProgram *RunningProcess = nullptr;
    QMetaObject::Connection m_outputLinesConnection;
    QMetaObject::Connection m_exitedConnection;
    NativeDebugSession *DebugSession = nullptr;

    // Analysis.
    DocumentAnalyzer m_documentAnalyzer = analyzeDocument;

    // Navigation lists: the trailing refresh, and when the last throttled one ran.
    QTimer *NavigationListsRefreshTimer = nullptr;
    std::optional<qint64> LastNavigationListsRefresh;
    std::function<qint64()> m_navigationListsClock;
    // Help.
    std::unique_ptr<HelpViewer> m_helpViewer;
    // In insertion order.
    std::vector<std::shared_ptr<HelpPageTab>> HelpPageTabs;
    // Exists while the dock shows.
    std::shared_ptr<HelpViewerSurface> DockedHelpSurface;
    // Until its window closes.
    std::optional<DetachedHelpViewer> ActiveDetachedHelpViewer;

    // Where AppendOutput writes, and whether the Messages text holds more than white space.
    QTextCursor m_outputEnd;
    bool m_outputHasVisibleText = false;
    bool m_outputScrollPosted = false;

    // The assistant panel.
    AssistantTranscript *m_assistantTranscript = nullptr;
    std::shared_ptr<IdeAssistantSession> AssistantSession;
    std::shared_ptr<GitHubSignInService> GitHubSignIn;
    std::optional<GitHubAuthSession> CachedGitHubSession;
    QString SelectedAssistantModel = QStringLiteral("auto");
    std::optional<QStringList> AvailableAssistantModels;
    bool AgentModeEnabled = false;
    bool EditsAllowed = false;
    bool CommandsAllowed = false;
    bool IsAssistantSigningIn = false;
    std::shared_ptr<TimedCancellationSource> AssistantRequestCancellation;
    QPointer<QWidget> StreamingMessageItem;
    QPointer<TranscriptTextBlock> StreamingTextBlock;
    // Shared with the stream callbacks, which may outlive the window on other threads.
    std::shared_ptr<AssistantStreamBuffer> m_assistantStream;
    bool HasStreamedContent = false;
    QPointer<QMenu> m_assistantModelMenu;
    // The agent's folder while no document names a workspace, and the folder the session's
    // agent was given.
    std::shared_ptr<QTemporaryDir> m_assistantScratchFolder;
    QString m_assistantSessionFolder;
    // The provider the session was given.
    AssistantProviderKind m_assistantProviderKind = {};

    // The files the agent changed since the last Accept or Undo.
    AgentChangeList AgentChanges;
};

} // namespace Morvane
