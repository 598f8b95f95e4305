/*
 * Keeps the tab strip in step with the open documents and turns mouse input on it into closing,
 * reordering and menus. Mouse events reach TabHeader_Event through an event filter and go on to
 * the press and move handlers, which share the drag state that MainWindow_PointerReleased clears.
 * UpdateDocumentTabHeader redraws one tab from MainDocument and the document's own state, so those
 * must be changed before it is called. The close button and the middle button both end in
 * CloseTabAsync, run as a guarded coroutine. DetachDocumentsFromWindow has to run while the
 * widgets still exist.
 */
#include "MainWindow.h"

#include "ui_MainWindow.h"

#include "DocumentTab.h"
#include "EventHook.h"

#include "app/StyleClasses.h"
#include "editor/EditorDiagnosticRenderer.h"
#include "editor/EditorIndicatorBar.h"
#include "editor/TextEditor.h"
#include "editor/TextView.h"
#include "editor/ThemeBrushProvider.h"
#include "support/Errors.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QToolTip>

namespace Morvane {

namespace {

// How far the pointer moves with the button held before a press on a tab becomes a drag.
constexpr int tabDragThreshold = 4;

} // namespace

void MainWindow::ConfigureDocumentTabs() {
    QTabBar *bar = m_ui->EditorTabControl->tabBar();
    // Tabs are drawn by their bar, which carries their style class.
    setStyleClasses(bar, {QStringLiteral("small-tab")});
    // Tabs keep their natural width and full text; once they no longer fit, the bar scrolls
    // instead of shortening names.
    bar->setExpanding(false);
    bar->setElideMode(Qt::ElideNone);
    bar->setUsesScrollButtons(true);
    m_tabHeaderHook = new EventHook(
        [this](QObject *watched, QEvent *event) { return TabHeader_Event(watched, event); }, this);
    bar->installEventFilter(m_tabHeaderHook);
    m_editorHook = new EventHook(
        [this](QObject *watched, QEvent *event) { return Editor_Event(watched, event); }, this);
}

void MainWindow::DetachDocumentsFromWindow() {
    // The window's members go before its widgets: nothing the widgets say while they are
    // destroyed may reach it.
    disconnect(m_ui->EditorTabControl, nullptr, this, nullptr);
    // Deleting a filter object also takes it off whatever it watches, so its lambda can no longer
    // call into the window.
    delete m_tabHeaderHook;
    m_tabHeaderHook = nullptr;
    delete m_editorHook;
    m_editorHook = nullptr;
    for (const std::shared_ptr<DocumentTab> &document : DocumentTabs) {
        // With a null signal and a null slot, disconnect drops all connections from this sender to
        // the window, lambdas with the window as context included, and leaves those to other
        // receivers alone.
        for (QObject *sender :
             std::initializer_list<QObject *>{document->Editor, document->Editor->document(),
                                              document->Editor->textView(), document->IndicatorBar})
            disconnect(sender, nullptr, this, nullptr);
    }
}

// Can be called again at will: the text, mark and menu are made anew each time, while the close
// button is created once and kept.
void MainWindow::UpdateDocumentTabHeader(DocumentTab &document) {
    QTabBar *bar = m_ui->EditorTabControl->tabBar();
    const int index = m_ui->EditorTabControl->indexOf(document.Tab);
    if (index < 0)
        return;

    // The tab's text is the name; the main-file mark stands before it, the close button after.
    bar->setTabText(index, GetDisplayDocumentName(document));
    // The old mark is only set aside here, because the bar merely hides a replaced button widget
    // and does not delete it. It is released after the bar has its successor.
    QLabel *previousMark = document.MainFileMark;
    document.MainFileMark = nullptr;
    if (MainDocument == &document) {
        auto *mark = new QLabel(QStringLiteral("\u2605"));
        const QColor accent =
            GetThemeBrush(QStringLiteral("RunAccentBrush"), QColor(Qt::black)).color();
        mark->setStyleSheet(QStringLiteral("color: %1;").arg(accent.name(QColor::HexArgb)));
        document.MainFileMark = mark;
    }
    // A null mark clears the left side, which is how a document loses its star.
    bar->setTabButton(index, QTabBar::LeftSide, document.MainFileMark);
    if (previousMark)
        previousMark->deleteLater();

    if (!bar->tabButton(index, QTabBar::RightSide)) {
        auto *close = new QPushButton(QStringLiteral("\u00d7"));
        setStyleClasses(close, {QStringLiteral("tab-close-button")});
        close->setFocusPolicy(Qt::NoFocus);
        // The page is held weakly: if it is gone by the time of the click, the pointer reads null
        // and FindDocumentByTab finds no document.
        connect(close, &QPushButton::clicked, this,
                [this, tab = QPointer<QWidget>(document.Tab)] { CloseTabButton_Click(tab); });
        bar->setTabButton(index, QTabBar::RightSide, close);
    }
    BuildDocumentTabContextMenu(document);
}

void MainWindow::BuildDocumentTabContextMenu(DocumentTab &document) {
    // This can run from the old menu's own action, by way of ToggleMainDocument and
    // UpdateDocumentTabHeader, so the menu must outlive the current event.
    if (document.TabContextMenu)
        document.TabContextMenu->deleteLater();
    document.TabContextMenu = new QMenu(document.Tab);
    QAction *item = document.TabContextMenu->addAction(MainDocument == &document
                                                           ? QStringLiteral("Unset main file")
                                                           : QStringLiteral("Mark as main file"));
    // A weak pointer keeps the menu from prolonging the document's life. Locking it is not enough,
    // since a close in progress may still hold a document that has already left the list; hence
    // the isDocumentOpen check.
    connect(item, &QAction::triggered, this,
            [this, weak = std::weak_ptr<DocumentTab>(document.shared_from_this())] {
                const std::shared_ptr<DocumentTab> marked = weak.lock();
                if (marked && isDocumentOpen(*marked))
                    ToggleMainDocument(*marked);
            });
}

void MainWindow::CloseTabButton_Click(QWidget *tab) {
    RunUiGuardedAsync(
        [this, tab = QPointer<QWidget>(tab)]() -> QCoro::Task<> { return CloseTabAsync(tab); });
}

// Follows the convention of Qt event filters: true keeps the event from the bar, false lets the
// bar handle it too. Left presses therefore still select a tab, while middle presses stop here.
bool MainWindow::TabHeader_Event(QObject *, QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        TabHeader_PointerPressed(press);
        return press->button() == Qt::MiddleButton;
    }
    case QEvent::MouseMove:
        TabHeader_PointerMoved(static_cast<QMouseEvent *>(event));
        return false;
    case QEvent::ContextMenu: {
        auto *request = static_cast<QContextMenuEvent *>(event);
        QTabBar *bar = m_ui->EditorTabControl->tabBar();
        // Over empty space tabAt gives -1, widget(-1) is null and no document is found, so the
        // event stays with the bar. The same holds for a help page, which has no document.
        DocumentTab *document =
            FindDocumentByTab(m_ui->EditorTabControl->widget(bar->tabAt(request->pos())));
        if (!document || !document->TabContextMenu)
            return false;
        document->TabContextMenu->popup(request->globalPos());
        return true;
    }
    default:
        return false;
    }
}

void MainWindow::TabHeader_PointerPressed(QMouseEvent *event) {
    QTabBar *bar = m_ui->EditorTabControl->tabBar();
    QWidget *tab = m_ui->EditorTabControl->widget(bar->tabAt(event->position().toPoint()));
    if (event->button() == Qt::MiddleButton) {
        // A middle press ends any drag under way, so that no later move works on a tab that is
        // being closed.
        DraggedDocument = nullptr;
        IsDraggingTab = false;
        if (tab)
            RunUiGuardedAsync([this, tab = QPointer<QWidget>(tab)]() -> QCoro::Task<> {
                return CloseTabAsync(tab);
            });
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (DocumentTab *document = FindDocumentByTab(tab)) {
        DraggedDocument = document;
        // Stored in window coordinates, the same ones TabHeader_PointerMoved measures against.
        TabDragStartPoint = bar->mapTo(this, event->position().toPoint());
        IsDraggingTab = false;
    }
}

// Works in two stages: the press becomes a drag once the pointer has moved far enough, and from
// then on each newly entered document tab makes the dragged one take its place.
void MainWindow::TabHeader_PointerMoved(QMouseEvent *event) {
    if (!DraggedDocument || !event->buttons().testFlag(Qt::LeftButton))
        return;
    QTabBar *bar = m_ui->EditorTabControl->tabBar();
    const QPoint point = event->position().toPoint();
    if (!IsDraggingTab) {
        const QPoint moved = bar->mapTo(this, point) - TabDragStartPoint;
        // Either axis is enough. From (100, 20), a move to (103, 22) gives 3 and 2 and is still a
        // click; (104, 20) gives 4 and starts the drag.
        if (std::abs(moved.x()) < tabDragThreshold && std::abs(moved.y()) < tabDragThreshold)
            return;
        IsDraggingTab = true;
        // Starting from the dragged tab itself means nothing moves until the pointer enters
        // another one.
        m_dragHoveredTab = DraggedDocument->Tab;
    }
    QWidget *hovered = m_ui->EditorTabControl->widget(bar->tabAt(point));
    // Acts once per tab entered. When a narrow tab is dragged onto a wide one, the wide one may
    // still lie under the pointer after the swap, and without this check each further move would
    // swap them back and forth.
    if (hovered == m_dragHoveredTab)
        return;
    m_dragHoveredTab = hovered;
    DocumentTab *target = FindDocumentByTab(hovered);
    if (target && target != DraggedDocument)
        MoveDocumentTab(*DraggedDocument, *target);
}

void MainWindow::MainWindow_PointerReleased(QMouseEvent *) {
    DraggedDocument = nullptr;
    IsDraggingTab = false;
    m_dragHoveredTab = nullptr;
}

// Moves the tab in the bar and leaves the order of DocumentTabs as it was. With tabs A, B, C,
// dragging A onto C gives B, C, A.
void MainWindow::MoveDocumentTab(DocumentTab &dragged, DocumentTab &target) {
    QTabWidget *tabs = m_ui->EditorTabControl;
    const int from = tabs->indexOf(dragged.Tab);
    const int to = tabs->indexOf(target.Tab);
    if (from < 0 || to < 0 || from == to)
        return;
    tabs->tabBar()->moveTab(from, to);
    tabs->setCurrentWidget(dragged.Tab);
}

void MainWindow::EditorTabControl_SelectionChanged() {
    // Goes through every document, as the handler is not told which tab was left; hover popups
    // must not stay behind on a hidden page.
    for (const std::shared_ptr<DocumentTab> &document : DocumentTabs) {
        if (document->DiagnosticRenderer)
            document->DiagnosticRenderer->CloseToolTip();
        document->Editor->textView()->closeToolTip();
        ClearEditorNavigationHover(*document, true, true);
    }
    QToolTip::hideText();
    RefreshNavigationLists();
    RefreshDocumentState();
    UpdateCaretPositionStatus();
    UpdateProgramCommandState();
    if (DocumentTab *current = GetCurrentDocument())
        QueueParameterHintUpdate(*current->Editor, true);
    else
        SetParameterHint(std::nullopt);
}

// Steps through document and help tabs in their visible order, wrapping at both ends and passing
// over tabs of other kinds.
void MainWindow::SelectAdjacentAttachedTab(int direction) {
    if (direction != -1 && direction != 1)
        throw ArgumentError(QStringLiteral("direction"),
                            QStringLiteral("The direction must be -1 or +1."));
    QTabWidget *tabs = m_ui->EditorTabControl;
    QList<QWidget *> attached;
    for (int index = 0; index < tabs->count(); ++index) {
        QWidget *tab = tabs->widget(index);
        if (FindDocumentByTab(tab) || IsHelpPageTab(tab))
            attached.append(tab);
    }
    if (attached.isEmpty())
        return;
    const qsizetype selected = attached.indexOf(tabs->currentWidget());
    const qsizetype count = attached.size();
    // If the current tab is not among them, forward enters at the first and backward at the last.
    // Otherwise, with four tabs, going back from 0 gives (0 - 1 + 4) % 4 = 3. Adding the count
    // once is enough because direction is only -1 or +1.
    if (selected < 0)
        tabs->setCurrentWidget(direction > 0 ? attached.first() : attached.last());
    else
        tabs->setCurrentWidget(attached[(selected + direction + count) % count]);
}

bool MainWindow::ShowCurrentDocumentState() {
    DocumentTab *current = GetCurrentDocument();
    if (!current)
        return false;
    UpdateDocumentTabHeader(*current);
    setDocumentStateText(GetDisplayDocumentName(*current));
    return true;
}

bool MainWindow::ShowFirstDocumentState() {
    if (DocumentTabs.empty())
        return false;
    // First in the order of DocumentTabs, which can differ from the leftmost tab after a drag.
    DocumentTab &first = *DocumentTabs.front();
    UpdateDocumentTabHeader(first);
    setDocumentStateText(GetDisplayDocumentName(first));
    return true;
}

TextEditor *MainWindow::CurrentEditor() const {
    const DocumentTab *current = GetCurrentDocument();
    return current ? current->Editor : nullptr;
}

// A main document can be run whichever tab is shown. Without one only the current tab counts,
// whereas GetExecutionDocument goes on to look for the first open code document.
bool MainWindow::CanRunDocument() const {
    if (MainDocument)
        return true;
    const DocumentTab *current = GetCurrentDocument();
    return current && IsCodeDocument(*current);
}

} // namespace Morvane
