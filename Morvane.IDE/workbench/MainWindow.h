#pragma once

#include <QCoroTask>

#include <QKeySequence>
#include <QMainWindow>
#include <QStringList>
#include <QTextCursor>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QKeyEvent;
class QMouseEvent;
class QSplitterHandle;

namespace Ui {
class MainWindow;
}

namespace Morvane {

class FolderPicker;
class HideableSplitterHandle;
class TextEditor;
enum class CatppuccinThemeFlavor;
enum class WindowKeyCommand;

// What the window's dialogs take from the machine; left empty, the machine's own.
struct MainWindowDialogSources {
    // The About logo; none for the one beside the program.
    std::optional<QString> LogoPath;
    // The installed font families the Preferences dialog offers; none for the system's.
    std::optional<QStringList> InstalledFontFamilies;
    // The Preferences dialog's folder chooser; none for Qt's.
    std::shared_ptr<FolderPicker> ToolchainFolderPicker;
};

// The IDE's one main window. The shell (construction, reporting, the command guard,
// command states, keys, the Messages pane, themes, Preferences, About, Exit) is here and in
// MainWindow.cpp; the control tree is MainWindow.ui; documents, editor integration,
// navigation lists, analysis, formatting, running and debugging, help and the assistant
// add their members in the MainWindow*.cpp files named after them. Everything runs on the
// UI thread.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(MainWindowDialogSources dialogSources = {}, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The primary modifier of shortcut gestures on this platform.
    static constexpr Qt::KeyboardModifier PrimaryShortcutModifier = Qt::ControlModifier;
    // The IDE's version as shown to the user.
    static const QString &AppVersionText();

    // The key with its modifiers, Control standing for the primary modifier.
    static QKeySequence CreateShortcutGesture(Qt::Key key, Qt::KeyboardModifiers modifiers);

    // Reporting: a line in the Messages pane and the status text.
    void AppendOutput(const QString &text);
    void ScrollOutputToBottom();
    void SetStatus(const QString &text);

    // Awaits the action; a failure, thrown or as the action's result, becomes the Messages
    // line "Operation failed: " and the message, and the status "Operation failed.".
    QCoro::Task<> RunUiGuardedAsync(std::function<QCoro::Task<>()> action);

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

    // Documents and tabs.
    void NewFile_Click();
    void OpenFile_Click();
    void SaveFile_Click();
    void SaveFileAs_Click();
    void SelectAdjacentAttachedTab(int direction);

    // Editor integration.
    void Undo_Click();
    void Cut_Click();
    void Copy_Click();
    void Paste_Click();
    void ApplyThemeToOpenDocuments();
    void ApplyEditorPreferencesToOpenDocuments();

    // Navigation lists.
    void RefreshNavigationLists();

    // Analysis and formatting.
    void CheckSyntax_Click();
    void FormatCode_Click();

    // Running and debugging; each returns its guarded task.
    QCoro::Task<> RunProgram_Click();
    QCoro::Task<> DebugProgram_Click();
    QCoro::Task<> StopProgram_Click();
    QCoro::Task<> Continue_Click();
    QCoro::Task<> StepInto_Click();
    QCoro::Task<> StepOver_Click();
    QCoro::Task<> StepOut_Click();

    // Help.
    void OpenWelcomePage();
    void Welcome_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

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
    void InitializeAssistant();
    void AssistantSendButton_Click();
    void AssistantStopButton_Click();
    void AssistantModelMenuButton_Click();
    void AssistantSignOutButton_Click();
    void AssistantClearButton_Click();
    void AssistantSignInButton_Click();
    void AssistantUndoButton_Click();
    void AssistantAcceptButton_Click();

    std::unique_ptr<Ui::MainWindow> m_ui;
    // The splitter handles standing for the grid splitters of the markup.
    QSplitterHandle *HelpDockSplitter = nullptr;
    HideableSplitterHandle *MessagesGridSplitter = nullptr;
    MainWindowDialogSources m_dialogSources;

    bool IsMessagesPaneCollapsed = false;
    int LastMessagesPaneHeight = 180;
    bool IsOverstrikeMode = false;
    bool IsBuilding = false;

    // Where AppendOutput writes, and whether the Messages text holds more than white space.
    QTextCursor m_outputEnd;
    bool m_outputHasVisibleText = false;
    bool m_outputScrollPosted = false;
};

} // namespace Morvane
