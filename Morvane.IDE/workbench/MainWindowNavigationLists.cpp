/*
 * Fills the side lists with the declarations from the current document's analysis and jumps to the
 * one that is double-clicked. Each row carries its whole item, so a jump needs no second look at
 * the analysis. ScheduleNavigationListsRefresh limits how often the lists are rebuilt: a request
 * after a quiet spell runs at once, and requests that follow too soon share one timer.
 */
#include "MainWindow.h"

#include "ui_MainWindow.h"

#include "DocumentTab.h"
#include "NavigationListItemDelegate.h"
#include "NavigationListItems.h"

#include "editor/EditorFileName.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QTimer>

namespace Morvane {

namespace {

qint64 monotonicMilliseconds() {
    // Started by the first call, so the values mean something only as differences. Changes to the
    // system time do not affect them.
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

} // namespace

void MainWindow::ConfigureNavigationLists() {
    // One delegate serves all the lists. Item views do not take ownership of a delegate, so the
    // window is its parent.
    auto *delegate = new NavigationListItemDelegate(this);
    for (QListWidget *list :
         {m_ui->FuncsListBox, m_ui->VarsListBox, m_ui->TypesListBox, m_ui->LabelsListBox}) {
        list->setItemDelegate(delegate);
        list->setTextElideMode(Qt::ElideRight);
    }
}

void MainWindow::RefreshNavigationLists() {
    RefreshFuncsList();
    RefreshVarsList();
    RefreshTypesList();
    RefreshLabelsList();
}

namespace {

// A list's entries for the current document: none unless it is a source document.
std::vector<NavigationListItem>
listedItems(const MainWindow::DocumentTab *current,
            std::vector<NavigationListItem> (*create)(const EditorAnalysis &)) {
    // The empty result still reaches the list and clears it, so no entries of the previous
    // document stay behind.
    if (!current || !MainWindow::IsCodeDocument(*current))
        return {};
    return create(current->Analysis);
}

} // namespace

void MainWindow::RefreshFuncsList() {
    SetNavigationListItems(m_ui->FuncsListBox,
                           listedItems(GetCurrentDocument(), CreateFuncsListItems));
}

void MainWindow::RefreshVarsList() {
    SetNavigationListItems(m_ui->VarsListBox,
                           listedItems(GetCurrentDocument(), CreateVarsListItems));
}

void MainWindow::RefreshTypesList() {
    SetNavigationListItems(m_ui->TypesListBox,
                           listedItems(GetCurrentDocument(), CreateTypesListItems));
}

void MainWindow::RefreshLabelsList() {
    SetNavigationListItems(m_ui->LabelsListBox,
                           listedItems(GetCurrentDocument(), CreateLabelsListItems));
}

void MainWindow::SetNavigationListItems(QListWidget *list,
                                        const std::vector<NavigationListItem> &items) {
    // Holds back repainting while the rows are replaced; it must be switched on again at the end.
    list->setUpdatesEnabled(false);
    list->clear();
    for (const NavigationListItem &item : items) {
        auto *entry = new QListWidgetItem(item.toString());
        // The item travels with its row, and NavigateToSelectedListItemAsync reads it back under
        // the same role.
        entry->setData(Qt::UserRole, QVariant::fromValue(item));
        list->addItem(entry);
    }
    list->setUpdatesEnabled(true);
}

// The clock must count in milliseconds, as its values are compared with the refresh interval. An
// empty function brings back the built-in clock.
void MainWindow::setNavigationListsClock(std::function<qint64()> clock) {
    m_navigationListsClock = std::move(clock);
}

void MainWindow::ScheduleNavigationListsRefresh() {
    // Looks the clock up at each call, so the timer's copy of this lambda also follows a clock
    // that is set later.
    const auto now = [this] {
        return m_navigationListsClock ? m_navigationListsClock() : monotonicMilliseconds();
    };
    const qint64 interval = NavigationListsRefreshInterval.count();
    const qint64 started = now();
    // Before the first refresh the full interval counts as elapsed, so that request runs at once.
    const qint64 elapsed =
        LastNavigationListsRefresh ? started - *LastNavigationListsRefresh : interval;
    if (elapsed < interval) {
        if (!NavigationListsRefreshTimer) {
            NavigationListsRefreshTimer = new QTimer(this);
            NavigationListsRefreshTimer->setSingleShot(true);
            connect(NavigationListsRefreshTimer, &QTimer::timeout, this, [this, now] {
                RefreshNavigationLists();
                LastNavigationListsRefresh = now();
            });
        }
        // Were the interval 500, a refresh at 1000 and a request at 1200 would start the timer for
        // 300. A request at 1400 finds it active and adds nothing.
        if (NavigationListsRefreshTimer->isActive())
            return;
        NavigationListsRefreshTimer->start(int(interval - elapsed));
        return;
    }
    // A timer still pending here would only repeat the refresh made below.
    if (NavigationListsRefreshTimer)
        NavigationListsRefreshTimer->stop();
    RefreshNavigationLists();
    // Stamped with the time before the work, while the timer stamps the time after it.
    LastNavigationListsRefresh = started;
}

QCoro::Task<> MainWindow::NavigateToSelectedListItemAsync(QListWidget *list) {
    const QList<QListWidgetItem *> selected = list->selectedItems();
    if (selected.isEmpty())
        co_return;
    const QVariant data = selected.front()->data(Qt::UserRole);
    if (!data.canConvert<NavigationListItem>())
        co_return;
    // A copy, because a refresh during the wait deletes the rows and their data.
    const NavigationListItem item = data.value<NavigationListItem>();
    // An untitled document's declarations lie in the document the lists were built from; no
    // file of that name is to be opened.
    DocumentTab *current = GetCurrentDocument();
    if (item.FilePath == editorFileName() && current) {
        ShowDocumentLocation(*current, item.LineNumber, item.ColumnNumber);
        co_return;
    }
    const QString path = item.FilePath.value_or(QString());
    co_await NavigateToLocationAsync(path, item.LineNumber, item.ColumnNumber);
}

void MainWindow::FuncsListBox_DoubleTapped() {
    RunUiGuardedAsync([this] { return NavigateToSelectedListItemAsync(m_ui->FuncsListBox); });
}

void MainWindow::VarsListBox_DoubleTapped() {
    RunUiGuardedAsync([this] { return NavigateToSelectedListItemAsync(m_ui->VarsListBox); });
}

void MainWindow::TypesListBox_DoubleTapped() {
    RunUiGuardedAsync([this] { return NavigateToSelectedListItemAsync(m_ui->TypesListBox); });
}

void MainWindow::LabelsListBox_DoubleTapped() {
    RunUiGuardedAsync([this] { return NavigateToSelectedListItemAsync(m_ui->LabelsListBox); });
}

} // namespace Morvane
