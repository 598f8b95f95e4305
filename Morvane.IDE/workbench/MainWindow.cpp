/*
 * Runs the shell around the documents: it builds the window, routes keys and menu commands to
 * their handlers, and reports results in the Messages pane and the status text. An event filter on
 * the whole application turns key presses into commands before a focused control sees them.
 * Preferences and About are coroutines started through RunUiGuardedAsync, which turns a failure
 * into a Messages line instead of losing it. Output is written through a cursor of its own, while
 * trackOutputText keeps the flag that decides whether the next line needs a line break in front.
 * Theme changes go to the App and come back as its signal, which refreshes the open pages.
 */
#include "MainWindow.h"

#include "ui_MainWindow.h"

#include "AnalysisThreadPool.h"
#include "DocumentTab.h"
#include "EditorPreferences.h"
#include "HideableSplitter.h"

#include "WindowKeyCommand.h"

#include "app/AboutWindow.h"
#include "app/App.h"
#include "app/CrashLog.h"
#include "app/FolderPicker.h"
#include "app/PreferencesWindow.h"
#include "app/UiDispatcher.h"
#include "assistant/AssistantStreamBuffer.h"
#include "help/AppVersionText.h"
#include "help/HelpViewer.h"

#include "editor/TextEditor.h"

#include <QCoroSignal>

#include <QFile>
#include <QImageReader>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>

namespace Morvane {

namespace {

const QString productTitle = QStringLiteral("Morvane IDE");
const QString startupOutput =
    QStringLiteral("Morvane IDE shell initialized.\nReady to edit source.\n");
const QString windowIconResource = QStringLiteral(":/Morvane.IDE/MVIcon.ico");

// Also the least height worth remembering when the pane collapses.
constexpr int minimumMessagesPaneHeight = 80;
constexpr int defaultMessagesPaneHeight = 180;

// False for an empty text; stops at the first character that is not white space.
bool hasVisibleText(QStringView text) {
    for (const QChar unit : text) {
        if (!unit.isSpace())
            return true;
    }
    return false;
}

// Line and column count from 1; smaller values are shown as 1.
QString caretPositionText(int line, int column) {
    return QStringLiteral("Ln %1, Col %2").arg(std::max(line, 1)).arg(std::max(column, 1));
}

// An action's text is its header, then a tab and the gesture it shows.
void setShownGesture(QAction *action, const QKeySequence &gesture) {
    // Taking only the part before the first tab lets a second call replace the gesture instead of
    // adding another: "Save", a tab and an old gesture give back "Save".
    const QString header = action->text().section(u'\t', 0, 0);
    action->setText(header + u'\t' + gesture.toString(QKeySequence::NativeText));
}

// Shows the dialog over its owner without blocking and resumes when it has closed.
QCoro::Task<bool> showModalAsync(QDialog &dialog) {
    dialog.open();
    // open() returns at once, so the caller has to keep the dialog alive until this await resumes.
    const int result = co_await qCoro(&dialog, &QDialog::finished);
    co_return result == QDialog::Accepted;
}

} // namespace

// The order matters: the control tree comes first because the later steps reach the controls
// through m_ui, and the shell is filled only after the handlers are connected.
MainWindow::MainWindow(MainWindowDialogSources dialogSources, QWidget *parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::MainWindow>())
    , m_dialogSources(std::move(dialogSources)) {
    buildFromMarkup();
    TrySetWindowIcon();

    ConfigureNavigationLists();
    InitializeAssistant();
    ApplyMainMenuShortcutGestures();
    ConfigureDocumentTabs();
    ConfigureHelpViewer();

    connect(m_ui->EditorTabControl, &QTabWidget::currentChanged, this,
            &MainWindow::EditorTabControl_SelectionChanged);
    connect(m_ui->FuncsListBox, &QListWidget::itemDoubleClicked, this,
            &MainWindow::FuncsListBox_DoubleTapped);
    connect(m_ui->VarsListBox, &QListWidget::itemDoubleClicked, this,
            &MainWindow::VarsListBox_DoubleTapped);
    connect(m_ui->TypesListBox, &QListWidget::itemDoubleClicked, this,
            &MainWindow::TypesListBox_DoubleTapped);
    connect(m_ui->LabelsListBox, &QListWidget::itemDoubleClicked, this,
            &MainWindow::LabelsListBox_DoubleTapped);
    // Keys and pointer releases are seen before the control under them sees them.
    qApp->installEventFilter(this);
    // Without an App the window still works, but follows no theme changes and hears of no
    // unhandled exceptions.
    if (App *app = App::current()) {
        connect(app, &App::ThemeFlavorChanged, this, &MainWindow::App_ThemeFlavorChanged);
        connect(app, &App::UnhandledExceptionCaught, this,
                &MainWindow::App_UnhandledExceptionCaught);
    }

    PopulateShell();
    OpenWelcomePage();
    ApplyThemeToOpenDocuments();
    UpdateMessagesPaneState();
    UpdateProgramCommandState();
}

MainWindow::~MainWindow() {
    // Stream callbacks may still run on other threads when the window goes: from now on they
    // post nothing to it.
    m_assistantStream->close();
    KillRunningProgramOnClose();
    // Members are destroyed after this body, and events sent meanwhile must not reach eventFilter,
    // which uses them.
    qApp->removeEventFilter(this);
    DetachDocumentsFromWindow();
    // Analyses read the compiler's static tables, which the end of the process destroys before
    // the pool: none may still run by then, and none queued needs to start.
    for (const std::shared_ptr<DocumentTab> &document : DocumentTabs)
        DocumentTab::cancel(document->AnalysisCancellation);
    // Blocks the UI thread until running analyses have returned, so every document is cancelled
    // before the wait starts.
    analysisThreadPool().waitForDone();
}

const QString &MainWindow::AppVersionText() {
    return GetAppVersionText();
}

QKeySequence MainWindow::CreateShortcutGesture(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // Only Control is exchanged; other modifiers stay. Control with Shift becomes the primary
    // modifier with Shift, which is the same while the primary modifier is Control.
    if (modifiers.testFlag(Qt::ControlModifier))
        modifiers =
            (modifiers & ~Qt::KeyboardModifiers(Qt::ControlModifier)) | PrimaryShortcutModifier;
    return QKeySequence(QKeyCombination(modifiers, key));
}

// The line break goes in front of the new text, not after it, so the pane never ends in an empty
// line of its own making. "Built" after "Ready" gives two lines; into a pane that is empty or
// holds only white space it goes without a break.
void MainWindow::AppendOutput(const QString &text) {
    m_outputEnd.movePosition(QTextCursor::End);
    m_outputEnd.insertText(m_outputHasVisibleText ? u'\n' + text : text);
    ScrollOutputToBottom();
}

void MainWindow::ScrollOutputToBottom() {
    // One pending scroll serves every line appended before it runs.
    if (m_outputScrollPosted)
        return;
    m_outputScrollPosted = true;
    postAtBackgroundPriority(this, [this] {
        // Cleared before scrolling, so that a line appended from here on posts a new scroll.
        m_outputScrollPosted = false;
        // textCursor() hands out a copy; moving it has no effect on the box until it is set back.
        QTextCursor end = m_ui->OutputTextBox->textCursor();
        end.movePosition(QTextCursor::End);
        m_ui->OutputTextBox->setTextCursor(end);
    });
}

void MainWindow::SetStatus(const QString &text) {
    m_ui->StatusTextBlock->setText(text);
}

// The action is taken by value so that it lives in this coroutine's frame: a lambda's captures
// must stay alive while the task it started is suspended, and callers pass temporaries.
QCoro::Task<> MainWindow::RunUiGuardedAsync(std::function<QCoro::Task<>()> action) {
    // The window may be destroyed while the action is suspended; the pointer then turns null and
    // the failure is not reported to it.
    const QPointer<MainWindow> window(this);
    std::exception_ptr failure;
    try {
        co_await action();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && window)
        reportOperationFailure(exceptionMessage(failure));
}

// Sets buttons and menu items from the same three conditions, so it has to be called again
// whenever one of them changes. Checking, running and debugging need a runnable document and
// neither a build nor a running program; stepping and continuing need a paused session; Stop needs
// a running program.
void MainWindow::UpdateProgramCommandState() {
    const bool running = HasRunningProcess();
    const bool canRun = CanRunDocument() && !IsBuilding && !running;
    const bool paused = IsDebugSessionPaused();

    for (QWidget *control : {static_cast<QWidget *>(m_ui->CheckSyntaxButton),
                             static_cast<QWidget *>(m_ui->RunProgramButton),
                             static_cast<QWidget *>(m_ui->DebugProgramButton)})
        control->setEnabled(canRun);
    // Debug and Stop take turns: exactly one of the two buttons is set visible.
    m_ui->DebugProgramButton->setVisible(!running);
    for (QWidget *control :
         {m_ui->ContinueButton, m_ui->StepIntoButton, m_ui->StepOverButton, m_ui->StepOutButton})
        control->setEnabled(paused);
    m_ui->StopProgramButton->setEnabled(running);
    m_ui->StopProgramButton->setVisible(running);

    for (QAction *item :
         {m_ui->CheckSyntaxMenuItem, m_ui->RunProgramMenuItem, m_ui->DebugProgramMenuItem})
        item->setEnabled(canRun);
    for (QAction *item : {m_ui->ContinueMenuItem, m_ui->StepIntoMenuItem, m_ui->StepOverMenuItem,
                          m_ui->StepOutMenuItem})
        item->setEnabled(paused);
    m_ui->StopProgramMenuItem->setEnabled(running);
}

void MainWindow::RefreshDocumentState() {
    // The first step that answers true ends the chain, so their order is the priority. When all
    // answer false, the name is cleared and the title falls back to the bare product name.
    if (ShowCurrentDocumentState() || ShowHelpPageState() || ShowFirstDocumentState())
        return;
    setDocumentStateText(std::nullopt);
}

void MainWindow::setDocumentStateText(const std::optional<QString> &name) {
    m_ui->DocumentStateTextBlock->setText(name.value_or(QString()));
    // The name "a.mv" gives the title "Morvane IDE - a.mv".
    setWindowTitle(name ? productTitle + QStringLiteral(" - ") + *name : productTitle);
}

void MainWindow::UpdateCaretPositionStatus() {
    const TextEditor *editor = CurrentEditor();
    if (!editor) {
        m_ui->CaretPositionTextBlock->clear();
        return;
    }
    const QTextCursor caret = editor->textCursor();
    // Qt counts blocks and positions from 0, so the start of the document shows as "Ln 1, Col 1".
    // The column counts UTF-16 units: a tab is one, a character outside the basic plane two.
    m_ui->CaretPositionTextBlock->setText(
        caretPositionText(caret.blockNumber() + 1, caret.positionInBlock() + 1));
}

void MainWindow::UpdateInsertModeStatus() {
    m_ui->InsertModeTextBlock->setText(IsOverstrikeMode ? QStringLiteral("OVR")
                                                        : QStringLiteral("INS"));
}

void MainWindow::ToggleMessagesPane_Click() {
    SetMessagesPaneCollapsed(!IsMessagesPaneCollapsed);
}

// Collapsing and expanding move height between the two rows while their total stays the same. With
// rows of 420 and 180, collapsing remembers 180 and offers all 600 to the tabs; expanding gives
// back 420 and 180.
void MainWindow::SetMessagesPaneCollapsed(bool collapsed) {
    // Row 0 is the document tabs, row 1 the splitter, row 2 the Messages pane.
    QSplitter *grid = m_ui->EditorPaneGrid;
    // Without both rows nothing changes, not even IsMessagesPaneCollapsed.
    if (grid->count() < 2)
        return;
    QWidget *messagesRow = grid->widget(1);
    QList<int> heights = grid->sizes();
    const int total = heights[0] + heights[1];
    if (collapsed) {
        // A second collapse finds only the header's height here, and must not overwrite the
        // remembered one with it.
        if (heights[1] >= minimumMessagesPaneHeight)
            LastMessagesPaneHeight = heights[1];
        // Plain hiding would not last, as the splitter shows its handles again when it lays out.
        MessagesGridSplitter->setKeptHidden(true);
        m_ui->OutputTextBox->hide();
        // As tall as what stays shown: the header.
        messagesRow->setMinimumHeight(0);
        // Measured after the output box is hidden, because a layout leaves hidden widgets out of
        // its minimum; earlier, the box would still count.
        messagesRow->setMaximumHeight(messagesRow->minimumSizeHint().height());
        // The 0 is only a request: the pane keeps its header, since the splitter respects a row's
        // minimum size.
        grid->setSizes({total, 0});
    } else {
        if (LastMessagesPaneHeight < minimumMessagesPaneHeight)
            LastMessagesPaneHeight = defaultMessagesPaneHeight;
        // The maximum still has the header's height from collapsing, so it is raised before the
        // minimum; the other way round the minimum would exceed it for a moment.
        messagesRow->setMaximumHeight(QWIDGETSIZE_MAX);
        messagesRow->setMinimumHeight(minimumMessagesPaneHeight);
        MessagesGridSplitter->setKeptHidden(false);
        m_ui->OutputTextBox->show();
        grid->setSizes({total - LastMessagesPaneHeight, LastMessagesPaneHeight});
    }
    // The flag is set before the toggle is updated, which reads it for its arrow and tool tip.
    IsMessagesPaneCollapsed = collapsed;
    UpdateMessagesPaneState();
}

void MainWindow::UpdateMessagesPaneState() {
    QPushButton *toggle = m_ui->MessagesToggleButton;
    toggle->setText(IsMessagesPaneCollapsed ? QStringLiteral("\u25b8") : QStringLiteral("\u25be"));
    toggle->setToolTip(IsMessagesPaneCollapsed ? QStringLiteral("Expand messages")
                                               : QStringLiteral("Collapse messages"));
}

void MainWindow::ClassicTheme_Click() {
    ApplyThemeFlavor(CatppuccinThemeFlavor::Classic);
}

void MainWindow::LatteTheme_Click() {
    ApplyThemeFlavor(CatppuccinThemeFlavor::Latte);
}

void MainWindow::FrappeTheme_Click() {
    ApplyThemeFlavor(CatppuccinThemeFlavor::Frappe);
}

void MainWindow::MacchiatoTheme_Click() {
    ApplyThemeFlavor(CatppuccinThemeFlavor::Macchiato);
}

void MainWindow::MochaTheme_Click() {
    ApplyThemeFlavor(CatppuccinThemeFlavor::Mocha);
}

void MainWindow::ApplyThemeFlavor(CatppuccinThemeFlavor flavor) {
    // Open documents are not touched here; they follow through App_ThemeFlavorChanged when the App
    // signals the change.
    if (App *app = App::current())
        app->ApplyThemeFlavor(flavor, true);
}

void MainWindow::App_ThemeFlavorChanged() {
    ApplyThemeToOpenDocuments();
    refreshHelpPageThemes();
    if (const App *app = App::current())
        SetStatus(QStringLiteral("Theme changed to ") + toString(app->CurrentThemeFlavor()) + u'.');
}

void MainWindow::App_UnhandledExceptionCaught(const QString &message) {
    // A command outside the guard failed; the crash log has it, the user hears it here.
    reportOperationFailure(message);
}

void MainWindow::reportOperationFailure(const QString &message) {
    AppendOutput(QStringLiteral("Operation failed: ") + message);
    SetStatus(QStringLiteral("Operation failed."));
}

void MainWindow::Preferences_Click() {
    // The returned task is dropped, so the guard is the only place where a failure of the dialog's
    // coroutine is reported.
    RunUiGuardedAsync([this] { return ShowPreferencesAsync(); });
}

QCoro::Task<> MainWindow::ShowPreferencesAsync() {
    App *app = App::current();
    if (!app)
        co_return;
    // A copy that only fills the dialog; the values to save are built from a fresh one later.
    const UserPreferences current = app->Preferences();
    const double fontSize = editorFontSizeOrDefault(current.EditorFontSize);
    std::shared_ptr<FolderPicker> folderPicker = m_dialogSources.ToolchainFolderPicker;
    if (!folderPicker)
        folderPicker = std::make_shared<QtFolderPicker>();
    // The arguments go by position and many neighbours are booleans, so two swapped ones would
    // still compile.
    auto dialog = std::make_unique<PreferencesWindow>(
        current.ToolchainPath, current.SaveOnRun, current.TrimTrailingSpacesOnSave,
        current.ShowLineNumbers, current.ShowScopeGuides, current.ShowRoutineSeparators,
        current.EditorFontFamily, fontSize, current.AutoIndent, current.AutoCloseControlBlocks,
        current.UseTabs, current.IndentSize, std::move(folderPicker),
        m_dialogSources.InstalledFontFamilies, this);
    const bool accepted = co_await showModalAsync(*dialog);
    if (!accepted)
        co_return;

    // Read again, because the window keeps running while the dialog is open and other preferences
    // may have changed meanwhile. Only the dialog's own fields are replaced; starting from the
    // earlier copy would undo such changes.
    UserPreferences changed = app->Preferences();
    changed.ToolchainPath = dialog->ToolchainPath();
    changed.SaveOnRun = dialog->SaveOnRun();
    changed.TrimTrailingSpacesOnSave = dialog->TrimTrailingSpacesOnSave();
    changed.ShowLineNumbers = dialog->ShowLineNumbers();
    changed.ShowScopeGuides = dialog->ShowScopeGuides();
    changed.ShowRoutineSeparators = dialog->ShowRoutineSeparators();
    changed.AutoIndent = dialog->AutoIndent();
    changed.AutoCloseControlBlocks = dialog->AutoCloseControlBlocks();
    changed.EditorFontFamily = dialog->EditorFontFamily();
    changed.EditorFontSize = dialog->EditorFontSize();
    changed.UseTabs = dialog->UseTabs();
    changed.IndentSize = dialog->IndentSize();
    // Only after the last value was read from it; the dialog is gone before the changes take
    // effect.
    dialog.reset();
    // The App gets the new values before the open editors are brought up to date.
    app->UpdatePreferences(changed);
    ApplyEditorPreferencesToOpenDocuments();
    AppendOutput(QStringLiteral("Preferences saved."));
    SetStatus(QStringLiteral("Preferences updated."));
}

void MainWindow::About_Click() {
    RunUiGuardedAsync([this] { return ShowAboutAsync(); });
}

QCoro::Task<> MainWindow::ShowAboutAsync() {
    auto dialog = std::make_unique<AboutWindow>(
        this, m_dialogSources.LogoPath.value_or(AboutWindow::ProgramLogoPath()));
    // The result is ignored: however the dialog closes, the same messages follow.
    co_await showModalAsync(*dialog);
    dialog.reset();
    AppendOutput(QStringLiteral("Displayed About Morvane IDE dialog."));
    SetStatus(QStringLiteral("About Morvane IDE."));
}

void MainWindow::Exit_Click() {
    close();
}

void MainWindow::TrySetWindowIcon() {
    QFile file(windowIconResource);
    // A missing resource leaves the window with the icon it had.
    if (!file.open(QIODevice::ReadOnly))
        return;
    QIcon icon;
    QImageReader reader(&file);
    // An icon file can hold several sizes. Each one is added, so that Qt can choose the closest
    // match; reading ends at the last image or at the first that cannot be decoded.
    for (QImage image = reader.read(); !image.isNull(); image = reader.read()) {
        icon.addPixmap(QPixmap::fromImage(image));
        if (!reader.jumpToNextImage())
            break;
    }
    // When no image could be read, the window's icon is left alone.
    if (!icon.isNull())
        setWindowIcon(icon);
}

// Sets only the text the menus show, not the actions' shortcuts. The keys themselves are handled
// by MainWindow_KeyDown through windowKeyCommand, so a gesture changed here has to be changed
// there as well.
void MainWindow::ApplyMainMenuShortcutGestures() {
    const Qt::KeyboardModifiers primary = Qt::ControlModifier;
    const Qt::KeyboardModifiers primaryShift = primary | Qt::ShiftModifier;
    const struct {
        QAction *item;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } gestures[] = {
        {m_ui->NewFileMenuItem, Qt::Key_N, primary},
        {m_ui->OpenFileMenuItem, Qt::Key_O, primary},
        {m_ui->SaveFileMenuItem, Qt::Key_S, primary},
        {m_ui->SaveFileAsMenuItem, Qt::Key_S, primaryShift},
        {m_ui->UndoMenuItem, Qt::Key_Z, primary},
        {m_ui->CutMenuItem, Qt::Key_X, primary},
        {m_ui->CopyMenuItem, Qt::Key_C, primary},
        {m_ui->PasteMenuItem, Qt::Key_V, primary},
        {m_ui->FormatCodeMenuItem, Qt::Key_F, primaryShift},
        {m_ui->PreferencesMenuItem, Qt::Key_Comma, primary},
    };
    for (const auto &gesture : gestures)
        setShownGesture(gesture.item, CreateShortcutGesture(gesture.key, gesture.modifiers));
}

void MainWindow::PopulateShell() {
    // Replaces the whole text of the pane, so it has to run before anything is appended.
    m_ui->OutputTextBox->setPlainText(startupOutput);
    RefreshNavigationLists();
    RefreshDocumentState();
    UpdateCaretPositionStatus();
    UpdateInsertModeStatus();
    // Comes last, so that none of the refreshes above can overwrite it.
    SetStatus(QStringLiteral("Ready."));
}

// Installed on the application, this sees the events of all its objects, so each case first checks
// that the event belongs to this window. True ends the delivery; other events go on to the base
// class.
bool MainWindow::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        // The window itself sees a key first; a key sent straight to a control of this
        // window is seen there.
        const auto *control = qobject_cast<QWidget *>(watched);
        // A dialog is its own window() even with this one as parent, so keys typed into it are
        // left to it. A key that gives no command at the window handle comes by again for the
        // focused control, where it is looked up once more.
        if (watched == windowHandle() || (control && control->window() == this))
            return MainWindow_KeyDown(static_cast<QKeyEvent *>(event));
        break;
    }
    case QEvent::MouseButtonRelease:
        // Only the window sees each release once, whichever control it reaches.
        if (watched == windowHandle())
            MainWindow_PointerReleased(static_cast<QMouseEvent *>(event));
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::MainWindow_KeyDown(QKeyEvent *event) {
    // The debug state is passed along because the same key can mean another command while the
    // program is paused.
    const std::optional<WindowKeyCommand> command =
        windowKeyCommand(event->key(), event->modifiers(), IsDebugSessionPaused());
    if (!command)
        return false;
    // Accepted and answered with true, so the focused control does not also type or act on the
    // key.
    event->accept();
    runWindowKeyCommand(*command);
    return true;
}

// Calls the handlers directly, without looking at whether a matching button or menu item is
// enabled. The switch has no default, so a new command needs its own case and a compiler can warn
// when it is missing.
void MainWindow::runWindowKeyCommand(WindowKeyCommand command) {
    switch (command) {
    case WindowKeyCommand::SelectPreviousTab:
        SelectAdjacentAttachedTab(-1);
        break;
    case WindowKeyCommand::SelectNextTab:
        SelectAdjacentAttachedTab(1);
        break;
    case WindowKeyCommand::SaveFileAs:
        SaveFileAs_Click();
        break;
    case WindowKeyCommand::SaveFile:
        SaveFile_Click();
        break;
    case WindowKeyCommand::Continue:
        Continue_Click();
        break;
    case WindowKeyCommand::RunProgram:
        RunProgram_Click();
        break;
    case WindowKeyCommand::DebugProgram:
        DebugProgram_Click();
        break;
    case WindowKeyCommand::StopProgram:
        StopProgram_Click();
        break;
    case WindowKeyCommand::StepInto:
        StepInto_Click();
        break;
    case WindowKeyCommand::StepOver:
        StepOver_Click();
        break;
    case WindowKeyCommand::StepOut:
        StepOut_Click();
        break;
    case WindowKeyCommand::NewFile:
        NewFile_Click();
        break;
    case WindowKeyCommand::OpenFile:
        OpenFile_Click();
        break;
    case WindowKeyCommand::FormatCode:
        FormatCode_Click();
        break;
    case WindowKeyCommand::Preferences:
        Preferences_Click();
        break;
    }
}

// Keeps m_outputHasVisibleText right for AppendOutput without reading the whole text on each
// append.
void MainWindow::trackOutputText(int position, int charsRemoved, int charsAdded) {
    QTextDocument *output = m_ui->OutputTextBox->document();
    // A removal may have taken the last visible character, and only the whole remaining text can
    // tell.
    if (charsRemoved > 0) {
        m_outputHasVisibleText = hasVisibleText(output->toPlainText());
        return;
    }
    // Additions cannot make visible text disappear, so once the flag is set they need no look.
    if (m_outputHasVisibleText || charsAdded <= 0)
        return;
    // The count may take in the paragraph end that closes the document.
    const int end = std::min(position + charsAdded, output->characterCount() - 1);
    QTextCursor added(output);
    added.setPosition(position);
    // For a document holding "abc", characterCount() is 4; a change reported as 4 added at 0 is
    // cut to end at 3, the last position a cursor can take.
    added.setPosition(end, QTextCursor::KeepAnchor);
    // selectedText() gives paragraph breaks as U+2029, which counts as white space, so added empty
    // lines alone leave the flag false.
    m_outputHasVisibleText = hasVisibleText(added.selectedText());
}

} // namespace Morvane
