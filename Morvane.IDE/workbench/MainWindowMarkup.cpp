/*
 * Brings the main window from its markup to a working state: it creates the widgets, names the
 * splitter handles, sets icons, divides the space, connects commands to handlers and places the
 * window on its screen. buildFromMarkup runs these steps in order, and the later ones reach the
 * widgets through m_ui, so setupUi has to come first. Menu actions and buttons are wired
 * separately but often lead to the same handler.
 */
#include "MainWindow.h"

#include "ui_MainWindow.h"

#include "HideableSplitter.h"

#include "app/MaterialIconEngine.h"
#include "app/MaterialIconWidget.h"
#include "app/StyleClasses.h"

#include <QScreen>
#include <QSplitterHandle>

namespace Morvane {

namespace {

constexpr int sidePanelWidth = 380;
constexpr int messagesPaneHeight = 180;

// The kind a markup element names in its property iconKind.
std::optional<MaterialIconKind> markupIconKind(const QObject *element) {
    // QObject::property gives an invalid variant for an element that lacks iconKind, and toString
    // makes an empty name of it, so the property may be left out of the markup.
    return materialIconKindFromName(element->property("iconKind").toString());
}

} // namespace

void MainWindow::buildFromMarkup() {
    // Creates the widgets behind m_ui; the steps below dereference them without a check.
    m_ui->setupUi(this);
    nameSplitterHandles();
    setMarkupIcons();
    setInitialPaneSizes();
    bindMarkupHandlers();

    QTextDocument *output = m_ui->OutputTextBox->document();
    // A QTextCursor stays tied to its document, and Qt adjusts its position as the text around it
    // is edited.
    m_outputEnd = QTextCursor(output);
    // Connected only after m_outputEnd belongs to this document, so trackOutputText is not called
    // before that cursor is set.
    connect(output, &QTextDocument::contentsChange, this, &MainWindow::trackOutputText);

    // Centred on the screen the window opens on.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

// QSplitter creates its handles itself, and handle 0 is always hidden. Handle 1 lies between the
// first and the second pane, so the panes must already be in the splitter when it is fetched.
void MainWindow::nameSplitterHandles() {
    // The grid splitters of the markup are the handles in front of the panes they resize.
    HelpDockSplitter = m_ui->workAreaColumns->handle(1);
    // The object name makes the handle reachable for style sheets and findChild.
    HelpDockSplitter->setObjectName(QStringLiteral("HelpDockSplitter"));
    MessagesGridSplitter = m_ui->EditorPaneGrid->hideableHandle(1);
    MessagesGridSplitter->setObjectName(QStringLiteral("MessagesGridSplitter"));
}

void MainWindow::setMarkupIcons() {
    // The search is recursive, so actions deeper in the object tree are found too. An action
    // without a recognised kind keeps the icon it has.
    for (QAction *item : findChildren<QAction *>()) {
        if (const std::optional<MaterialIconKind> kind = markupIconKind(item))
            item->setIcon(menuIcon(*kind));
    }
    QTabWidget *sideTabs = m_ui->sidePanelTabs;
    // Tabs are drawn by their bar, which carries their style class.
    setStyleClasses(sideTabs->tabBar(), {QStringLiteral("small-tab")});
    // A tab header holds its page's icon beside the title; a .ui file cannot place it there.
    for (int index = 0; index < sideTabs->count(); ++index) {
        // Made without a parent: setTabButton places it in the tab bar, which then owns it.
        auto *icon = new MaterialIconWidget;
        // The optional is passed on as it is, so a page without a recognised kind still gets an
        // icon widget.
        icon->setKind(markupIconKind(sideTabs->widget(index)));
        setStyleClasses(icon, {QStringLiteral("panel-icon")});
        sideTabs->tabBar()->setTabButton(index, QTabBar::LeftSide, icon);
    }
}

// A pane with stretch factor 0 tends to keep its size when the window is resized, while the pane
// with factor 1 takes up the change. The middle column and the upper row are the ones that grow.
void MainWindow::setInitialPaneSizes() {
    QSplitter *columns = m_ui->workAreaColumns;
    columns->setStretchFactor(0, 0);
    columns->setStretchFactor(1, 1);
    columns->setStretchFactor(2, 0);
    // At a window width of 1280 this asks for 0, 900 and 380. QSplitter treats the numbers as
    // weights when its real width differs from their sum.
    columns->setSizes({0, width() - sidePanelWidth, sidePanelWidth});

    QSplitter *rows = m_ui->EditorPaneGrid;
    rows->setStretchFactor(0, 1);
    rows->setStretchFactor(1, 0);
    // At a window height of 800 the upper pane gets 620 and the lower one 180.
    rows->setSizes({height() - messagesPaneHeight, messagesPaneHeight});
}

void MainWindow::bindMarkupHandlers() {
    // The run and debug handlers hand back their guarded task, which nobody here awaits.
    const auto onTriggered = [this](QAction *item, auto handler) {
        // The inner lambda takes no argument, which drops the checked flag of the signal. The
        // generic handler type lets handlers that return nothing and handlers that return a task
        // share one wrapper. With the window as context, the connection ends with it.
        connect(item, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    // The same wrapper for buttons, whose clicked signal carries a checked flag as well.
    const auto onClicked = [this](QAbstractButton *button, auto handler) {
        connect(button, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };

    onTriggered(m_ui->NewFileMenuItem, &MainWindow::NewFile_Click);
    onTriggered(m_ui->OpenFileMenuItem, &MainWindow::OpenFile_Click);
    onTriggered(m_ui->SaveFileMenuItem, &MainWindow::SaveFile_Click);
    onTriggered(m_ui->SaveFileAsMenuItem, &MainWindow::SaveFileAs_Click);
    onTriggered(m_ui->exitMenuItem, &MainWindow::Exit_Click);
    onTriggered(m_ui->UndoMenuItem, &MainWindow::Undo_Click);
    onTriggered(m_ui->CutMenuItem, &MainWindow::Cut_Click);
    onTriggered(m_ui->CopyMenuItem, &MainWindow::Copy_Click);
    onTriggered(m_ui->PasteMenuItem, &MainWindow::Paste_Click);
    onTriggered(m_ui->FormatCodeMenuItem, &MainWindow::FormatCode_Click);
    onTriggered(m_ui->PreferencesMenuItem, &MainWindow::Preferences_Click);
    onTriggered(m_ui->CheckSyntaxMenuItem, &MainWindow::CheckSyntax_Click);
    onTriggered(m_ui->RunProgramMenuItem, &MainWindow::RunProgram_Click);
    onTriggered(m_ui->DebugProgramMenuItem, &MainWindow::DebugProgram_Click);
    onTriggered(m_ui->ContinueMenuItem, &MainWindow::Continue_Click);
    onTriggered(m_ui->StepIntoMenuItem, &MainWindow::StepInto_Click);
    onTriggered(m_ui->StepOverMenuItem, &MainWindow::StepOver_Click);
    onTriggered(m_ui->StepOutMenuItem, &MainWindow::StepOut_Click);
    onTriggered(m_ui->StopProgramMenuItem, &MainWindow::StopProgram_Click);
    onTriggered(m_ui->classicThemeMenuItem, &MainWindow::ClassicTheme_Click);
    onTriggered(m_ui->latteThemeMenuItem, &MainWindow::LatteTheme_Click);
    onTriggered(m_ui->frappeThemeMenuItem, &MainWindow::FrappeTheme_Click);
    onTriggered(m_ui->macchiatoThemeMenuItem, &MainWindow::MacchiatoTheme_Click);
    onTriggered(m_ui->mochaThemeMenuItem, &MainWindow::MochaTheme_Click);
    onTriggered(m_ui->welcomeMenuItem, &MainWindow::Welcome_Click);
    onTriggered(m_ui->aboutMenuItem, &MainWindow::About_Click);

    // These buttons call the same handlers as the menu actions above. Button and action remain
    // separate objects, each with its own enabled state, so a command that is switched off must be
    // switched off on both.
    onClicked(m_ui->newFileToolbarButton, &MainWindow::NewFile_Click);
    onClicked(m_ui->openFileToolbarButton, &MainWindow::OpenFile_Click);
    onClicked(m_ui->saveFileToolbarButton, &MainWindow::SaveFile_Click);
    onClicked(m_ui->CheckSyntaxButton, &MainWindow::CheckSyntax_Click);
    onClicked(m_ui->RunProgramButton, &MainWindow::RunProgram_Click);
    onClicked(m_ui->DebugProgramButton, &MainWindow::DebugProgram_Click);
    onClicked(m_ui->StopProgramButton, &MainWindow::StopProgram_Click);
    onClicked(m_ui->ContinueButton, &MainWindow::Continue_Click);
    onClicked(m_ui->StepIntoButton, &MainWindow::StepInto_Click);
    onClicked(m_ui->StepOverButton, &MainWindow::StepOver_Click);
    onClicked(m_ui->StepOutButton, &MainWindow::StepOut_Click);

    // The buttons from here on have no counterpart among the menu actions above; a new one needs
    // its own line here to do anything through this table.
    onClicked(m_ui->HelpDockReturnToTabButton, &MainWindow::HelpDockReturnToTabButton_Click);
    onClicked(m_ui->HelpDockDetachButton, &MainWindow::HelpDockDetachButton_Click);
    onClicked(m_ui->HelpDockCloseButton, &MainWindow::HelpDockCloseButton_Click);
    onClicked(m_ui->MessagesToggleButton, &MainWindow::ToggleMessagesPane_Click);

    onClicked(m_ui->AssistantSignInButton, &MainWindow::AssistantSignInButton_Click);
    onClicked(m_ui->AssistantSendButton, &MainWindow::AssistantSendButton_Click);
    onClicked(m_ui->AssistantStopButton, &MainWindow::AssistantStopButton_Click);
    onClicked(m_ui->AssistantModelMenuButton, &MainWindow::AssistantModelMenuButton_Click);
    onClicked(m_ui->AssistantSignOutButton, &MainWindow::AssistantSignOutButton_Click);
    onClicked(m_ui->AssistantClearButton, &MainWindow::AssistantClearButton_Click);
    onClicked(m_ui->AssistantUndoButton, &MainWindow::AssistantUndoButton_Click);
    onClicked(m_ui->AssistantAcceptButton, &MainWindow::AssistantAcceptButton_Click);
}

} // namespace Morvane
