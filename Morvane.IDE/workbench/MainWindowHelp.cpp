/*
 * Shows help pages in three places, a tab among the documents, a dock beside the editors and a
 * window of its own, and moves a page between them. Each place is a HelpHost, and navigation in it
 * goes through m_helpViewer, so ConfigureHelpViewer has to run first. A move shows the page at its
 * target before it removes the source, so an exception on the way leaves the source standing. Tabs
 * are kept in HelpPageTabs, while the dock and the window have at most one surface each, made on
 * demand and dropped on closing.
 */
#include "MainWindow.h"

#include "ui_MainWindow.h"

#include "EditorPreferences.h"
#include "EventHook.h"
#include "HostedContent.h"

#include "app/CrashLog.h"
#include "help/HelpAddress.h"
#include "help/HelpViewer.h"
#include "support/NameComparison.h"

#include <QPointer>
#include <QSplitter>
#include <QTabBar>

namespace Morvane {

namespace {

// Given to the dock whenever SetHelpDockVisible shows it, and taken from the width of the editors.
constexpr int dockWidth = 380;
// Holds only while the dock shows; a hidden one has a minimum of 0.
constexpr int dockMinimumWidth = 260;

constexpr QSize detachedWindowSize(920, 720);
constexpr QSize detachedWindowMinimumSize(640, 480);

// A tab bar reads '&' as a mnemonic mark; a page title is shown as written.
QString plainTabText(const QString &text) {
    // Copied because replace works in place. "Q&A" becomes "Q&&A", which the tab bar draws as
    // "Q&A".
    QString escaped = text;
    return escaped.replace(u'&', QStringLiteral("&&"));
}

// A page is drawn over its host, which takes the theme's colour of a document tab or a
// window.
void setThemeBackground(QWidget &host, const QString &brushKey) {
    // Stores the key of the brush, not a colour. The attribute lets a plain widget paint a styled
    // background.
    host.setProperty("themeBackground", brushKey);
    host.setAttribute(Qt::WA_StyledBackground);
}

void revealWindow(QWidget &window) {
    if (!window.isVisible())
        window.show();
    // Raising only changes the stacking order; activating is what asks for the keyboard focus.
    window.raise();
    window.activateWindow();
}

} // namespace

void MainWindow::ConfigureHelpViewer() {
    // A folder given in the dialog sources wins over the one beside the program.
    m_helpViewer = std::make_unique<HelpViewer>(
        *this, m_dialogSources.HelpFolder.value_or(HelpFolder::besideProgram()));
}

QString MainWindow::GetConfiguredEditorFontFamily() const {
    // The qualified name picks the free function; without it the method would call itself without
    // end.
    return Morvane::GetConfiguredEditorFontFamily();
}

void MainWindow::OpenWelcomePage() {
    // Caught here, so a welcome page that fails to load ends as a line in the output and does not
    // reach the caller.
    try {
        OpenHelpPage(WelcomeHelpAddress.toString(), std::nullopt, std::nullopt, 0);
        SetStatus(QStringLiteral("Welcome page opened."));
    } catch (...) {
        AppendOutput(QStringLiteral("Welcome page failed: ") +
                     exceptionMessage(std::current_exception()));
        SetStatus(QStringLiteral("Welcome page failed."));
    }
}

void MainWindow::Welcome_Click() {
    OpenWelcomePage();
}

// This and the navigation methods below pass straight through to the viewer, which must already
// exist.
HelpPageDefinition MainWindow::LoadHelpPage(const QString &address, HelpHost &host) {
    return m_helpViewer->LoadHelpPage(address, host);
}

void MainWindow::NavigateHelpPage(HelpHost &host, const QString &address, bool pushHistory,
                                  std::optional<double> scrollOffset) {
    m_helpViewer->NavigateHelpPage(host, address, pushHistory, scrollOffset);
}

void MainWindow::NavigateHelpBack(HelpHost &host) {
    m_helpViewer->NavigateHelpBack(host);
}

void MainWindow::NavigateHelpForward(HelpHost &host) {
    m_helpViewer->NavigateHelpForward(host);
}

void MainWindow::NavigateHelpHome(HelpHost &host) {
    m_helpViewer->NavigateHelpHome(host);
}

void MainWindow::OpenHyperlink(const QString &href,
                               const std::function<void(const QString &)> &navigateHelp) {
    m_helpViewer->OpenHyperlink(href, navigateHelp);
}

void MainWindow::OpenHelpPage(const QString &address, const std::optional<HelpHistory> &backEntries,
                              const std::optional<HelpHistory> &forwardEntries,
                              double scrollOffset) {
    // An address already open reuses its tab instead of adding a second one for the same page.
    const auto open = std::find_if(HelpPageTabs.begin(), HelpPageTabs.end(),
                                   [&](const auto &tab) { return namesEqual(tab->Uri, address); });
    if (open != HelpPageTabs.end()) {
        // A copy of the pointer, not the iterator, so the tab stays alive even if the list changes
        // while the page is shown.
        const std::shared_ptr<HelpPageTab> tab = *open;
        // Missing histories are passed as empty ones, so opening without them does not mean
        // keeping the tab's own.
        TransferHelpViewerHistory(backEntries.value_or(HelpHistory()),
                                  forwardEntries.value_or(HelpHistory()), *tab);
        tab->ScrollOffset = scrollOffset;
        m_helpViewer->showHelpPage(*tab, LoadHelpPage(address, *tab));
        return;
    }

    // Registered only once its page has loaded: a page that fails leaves no tab behind.
    auto item = std::make_unique<QWidget>();
    setThemeBackground(*item, QStringLiteral("EditorBackgroundBrush"));
    const auto tab = std::make_shared<HelpPageTab>(item.get(), address, QString());
    tab->ScrollOffset = scrollOffset;
    TransferHelpViewerHistory(backEntries.value_or(HelpHistory()),
                              forwardEntries.value_or(HelpHistory()), *tab);
    // If this throws, the unique_ptr still owns the widget and deletes it, and neither the list
    // nor the tab control has heard of the tab.
    const HelpPageDefinition definition = LoadHelpPage(address, *tab);
    // Listed before it is inserted, because inserting a first tab makes it current and signals
    // that, and a lookup by widget should then find it. The tab control takes ownership at
    // release; the label starts empty and is written by UpdateHelpPageTabHeader.
    HelpPageTabs.push_back(tab);
    m_ui->EditorTabControl->insertTab(0, item.release(), QString());
    // Showing selects the tab, which refreshes the lists and the state.
    m_helpViewer->showHelpPage(*tab, definition);
    AppendOutput(QStringLiteral("Opened help page ") + tab->Title + u'.');
}

void MainWindow::setHelpPageTabContent(HelpPageTab &tab, QWidget *content) {
    setHostedContent(*tab.Tab, content);
    UpdateHelpPageTabHeader(tab);
}

void MainWindow::selectHelpPageTab(HelpPageTab &tab) {
    m_ui->EditorTabControl->setCurrentWidget(tab.Tab);
    RefreshNavigationLists();
    RefreshDocumentState();
}

void MainWindow::UpdateHelpPageTabHeader(HelpPageTab &helpTab) {
    // The index is -1 while the page is not in the tab control, and there is then no label to
    // write.
    const int index = m_ui->EditorTabControl->indexOf(helpTab.Tab);
    if (index < 0)
        return;
    m_ui->EditorTabControl->tabBar()->setTabText(index, plainTabText(helpTab.Title));
    ensureTabCloseButton(helpTab.Tab);
}

// Accepts null, which the tab control returns as its current widget when it has no tabs, and
// answers null for a tab that is not a help page.
HelpPageTab *MainWindow::FindHelpPageByTab(const QWidget *tab) const {
    if (!tab)
        return nullptr;
    const auto found = std::find_if(HelpPageTabs.begin(), HelpPageTabs.end(),
                                    [tab](const auto &open) { return open->Tab == tab; });
    return found != HelpPageTabs.end() ? found->get() : nullptr;
}

bool MainWindow::IsHelpPageTab(const QWidget *tab) const {
    return FindHelpPageByTab(tab) != nullptr;
}

void MainWindow::RemoveHelpPage(QWidget *helpTab, bool announce) {
    const auto found = std::find_if(HelpPageTabs.begin(), HelpPageTabs.end(),
                                    [helpTab](const auto &open) { return open->Tab == helpTab; });
    if (found == HelpPageTabs.end())
        return;
    // Keeps the entry alive past the erase, since its title is still needed for the closing
    // message.
    const std::shared_ptr<HelpPageTab> removed = *found;
    // Erased before the tab is removed, because the removal can change the current tab, and code
    // reacting to that should no longer find this page.
    HelpPageTabs.erase(found);
    QTabWidget *tabs = m_ui->EditorTabControl;
    tabs->removeTab(tabs->indexOf(helpTab));
    // Removing a tab does not delete its widget. Deleting it later lets a handler still running
    // inside the page finish first.
    helpTab->deleteLater();
    if (tabs->currentIndex() < 0 && tabs->count() > 0)
        tabs->setCurrentIndex(0);

    RefreshNavigationLists();
    RefreshDocumentState();
    SetParameterHint(std::nullopt);
    // The moves to the dock and to the window pass false and set a status of their own.
    if (announce) {
        AppendOutput(QStringLiteral("Closed ") + removed->Title + u'.');
        SetStatus(QStringLiteral("Tab closed."));
    }
}

bool MainWindow::ShowHelpPageState() {
    const HelpPageTab *shown = FindHelpPageByTab(m_ui->EditorTabControl->currentWidget());
    // With some other tab selected, the first help page stands in. False is returned only when no
    // help page is open.
    if (!shown && !HelpPageTabs.empty())
        shown = HelpPageTabs.front().get();
    if (!shown)
        return false;
    setDocumentStateText(shown->Title);
    return true;
}

void MainWindow::SetHelpDockVisible(bool visible) {
    QWidget *border = m_ui->HelpDockBorder;
    border->setVisible(visible);
    HelpDockSplitter->setVisible(visible);
    auto *columns = qobject_cast<QSplitter *>(border->parentWidget());
    if (!columns || columns->count() < 2)
        return;
    // The minimum first, so that the width set next is not held to the old one. The handle
    // in front of the editors keeps its markup width and shows and hides with the dock.
    border->setMinimumWidth(visible ? dockMinimumWidth : 0);
    QList<int> widths = columns->sizes();
    // The two panes trade width and their sum is kept: 0 and 1200 become 380 and 820 on showing,
    // and 0 and 1200 again on hiding. If the sum is below 380, the editors' share stops at 0
    // instead of going negative.
    const int shared = widths[0] + widths[1];
    widths[0] = visible ? dockWidth : 0;
    widths[1] = std::max(0, shared - widths[0]);
    columns->setSizes(widths);
}

HelpViewerSurface &MainWindow::EnsureDockedHelpViewer() {
    SetHelpDockVisible(true);
    // Made once and reused until the dock is closed, so later calls get the same surface with its
    // history.
    if (!DockedHelpSurface) {
        DockedHelpSurface = std::make_shared<HelpViewerSurface>(
            HelpHostKind::DockedViewer, WelcomeHelpAddress.toString(),
            [this](const QString &title) { m_ui->HelpDockTitleTextBlock->setText(title); },
            [this](QWidget *content) { setHostedContent(*m_ui->HelpDockContentHost, content); },
            // Showing the dock resets its width; a dock already showing keeps what the user
            // dragged it to.
            [this] {
                // Asks whether the dock itself was hidden; isVisible would also be false while
                // only the main window is not showing.
                if (m_ui->HelpDockBorder->isHidden())
                    SetHelpDockVisible(true);
            });
    }
    return *DockedHelpSurface;
}

void MainWindow::CloseDockedHelpViewer() {
    if (DockedHelpSurface) {
        // Marked before the release, because others may hold the surface too, as
        // MoveDockedHelpViewerToTab does while it calls this.
        DockedHelpSurface->IsLoaded = false;
        DockedHelpSurface.reset();
    }
    setHostedContent(*m_ui->HelpDockContentHost, nullptr);
    m_ui->HelpDockTitleTextBlock->setText(QStringLiteral("Help"));
    SetHelpDockVisible(false);
}

void MainWindow::DockHelpViewerLeft(const QString &address) {
    HelpViewerSurface &surface = EnsureDockedHelpViewer();
    // The surface may be a reused one, so the old history is cleared and the page starts without
    // entries to go back or forward to.
    surface.BackStack.clear();
    surface.ForwardStack.clear();
    NavigateHelpPage(surface, address, false, 0.0);
}

void MainWindow::MoveHelpPageToDock(HelpPageTab &helpTab) {
    // Removing the page erases the list's pointer to it, so this one keeps the tab alive to the
    // end of the move.
    const auto moved = std::static_pointer_cast<HelpPageTab>(helpTab.shared_from_this());
    HelpViewerSurface &surface = EnsureDockedHelpViewer();
    TransferHelpViewerHistory(moved->BackStack, moved->ForwardStack, surface);
    NavigateHelpPage(surface, moved->Uri, false, moved->ScrollOffset);
    RemoveHelpPage(moved->Tab, false);
    SetStatus(QStringLiteral("Help viewer docked left."));
}

void MainWindow::MoveDockedHelpViewerToTab() {
    if (!DockedHelpSurface)
        return;
    // Held across the call that closes the dock. The dock closes only after the tab has opened, so
    // a page that throws on loading stays docked.
    const std::shared_ptr<HelpViewerSurface> surface = DockedHelpSurface;
    OpenHelpPage(surface->Uri, surface->BackStack, surface->ForwardStack, surface->ScrollOffset);
    CloseDockedHelpViewer();
    SetStatus(QStringLiteral("Help viewer returned to tab."));
}

void MainWindow::HelpDockReturnToTabButton_Click() {
    // Guarded, so that a page file gone since it was shown is reported and goes no further.
    RunUiGuardedAsync([this]() -> QCoro::Task<> {
        MoveDockedHelpViewerToTab();
        co_return;
    });
}

void MainWindow::HelpDockDetachButton_Click() {
    RunUiGuardedAsync([this]() -> QCoro::Task<> {
        // The window may be destroyed while the task is suspended, so the dock is touched
        // afterwards only if the pointer still holds it.
        const QPointer<MainWindow> window(this);
        if (!DockedHelpSurface)
            co_return;
        const QString address = DockedHelpSurface->Uri;
        co_await DetachHelpViewerAsync(address);
        if (window)
            CloseDockedHelpViewer();
    });
}

void MainWindow::HelpDockCloseButton_Click() {
    RunUiGuardedAsync([this]() -> QCoro::Task<> {
        CloseDockedHelpViewer();
        co_return;
    });
}

void MainWindow::createDetachedHelpViewer() {
    // Owned by this window, so it closes with it; gone once closed.
    auto *window = new QWidget(this, Qt::Window);
    setThemeBackground(*window, QStringLiteral("WindowBackgroundBrush"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(detachedWindowSize);
    window->setMinimumSize(detachedWindowMinimumSize);
    // Centres the window on this one and therefore needs the size set above. At 920 by 720 its own
    // centre is (459, 359), so a frame centred at (1000, 600) puts the corner at (541, 241).
    window->move(frameGeometry().center() - window->rect().center());
    // The callbacks hold the bare window pointer, so the surface must not be shown in once that
    // window is gone; the hook below forgets it on closing.
    auto surface = std::make_shared<HelpViewerSurface>(
        HelpHostKind::DetachedViewer, WelcomeHelpAddress.toString(),
        [window](const QString &title) {
            window->setWindowTitle(QStringLiteral("Morvane Help - ") + title);
        },
        [window](QWidget *content) { setHostedContent(*window, content); },
        [window] { revealWindow(*window); });
    ActiveDetachedHelpViewer = DetachedHelpViewer{window, std::move(surface)};
    // Compares the windows, so one that closes late does not wipe the record of a newer one.
    // Returning false lets the close go ahead.
    auto *closing = new EventHook(
        [this, window](QObject *, QEvent *event) {
            if (event->type() == QEvent::Close && ActiveDetachedHelpViewer &&
                ActiveDetachedHelpViewer->Window == window)
                ActiveDetachedHelpViewer.reset();
            return false;
        },
        window);
    window->installEventFilter(closing);
}

QCoro::Task<> MainWindow::DetachHelpViewerAsync(const QString &address) {
    // Copied, so the address stays the same even if the caller's string changes during navigation.
    const QString shown = address;
    if (!ActiveDetachedHelpViewer)
        createDetachedHelpViewer();
    // Navigating reveals the window: shown, raised and active.
    const std::shared_ptr<HelpViewerSurface> surface = ActiveDetachedHelpViewer->Surface;
    NavigateHelpPage(*surface, shown, false, std::nullopt);
    co_return;
}

QCoro::Task<> MainWindow::MoveHelpPageToDetachedAsync(HelpPageTab &helpTab) {
    const QPointer<MainWindow> window(this);
    const auto moved = std::static_pointer_cast<HelpPageTab>(helpTab.shared_from_this());
    // With no window yet, the page is first opened there by address alone; the navigation below
    // then shows it again with its history and scroll offset.
    if (!ActiveDetachedHelpViewer) {
        const QString address = moved->Uri;
        co_await DetachHelpViewerAsync(address);
    }
    // Checked again after the wait, since either window may have closed meanwhile; the page then
    // stays in its tab.
    if (!window || !ActiveDetachedHelpViewer)
        co_return;
    const std::shared_ptr<HelpViewerSurface> surface = ActiveDetachedHelpViewer->Surface;
    TransferHelpViewerHistory(moved->BackStack, moved->ForwardStack, *surface);
    NavigateHelpPage(*surface, moved->Uri, false, moved->ScrollOffset);
    RemoveHelpPage(moved->Tab, false);
    SetStatus(QStringLiteral("Help viewer detached."));
}

void MainWindow::MoveDetachedHelpViewerToTab() {
    if (!ActiveDetachedHelpViewer)
        return;
    const std::shared_ptr<HelpViewerSurface> surface = ActiveDetachedHelpViewer->Surface;
    OpenHelpPage(surface->Uri, surface->BackStack, surface->ForwardStack, surface->ScrollOffset);
    closeDetachedHelpViewer();
    SetStatus(QStringLiteral("Help viewer returned to tab."));
}

void MainWindow::closeDetachedHelpViewer() {
    if (!ActiveDetachedHelpViewer)
        return;
    // Read before the record is reset. Closing then deletes the window through its delete-on-close
    // attribute.
    QWidget *window = ActiveDetachedHelpViewer->Window;
    // Forgotten at once, also when the window never showed and sees no close event.
    ActiveDetachedHelpViewer.reset();
    window->close();
}

void MainWindow::refreshHelpPageThemes() {
    std::vector<QWidget *> hosts;
    for (const std::shared_ptr<HelpPageTab> &tab : HelpPageTabs)
        hosts.push_back(tab->Tab);
    hosts.push_back(m_ui->HelpDockContentHost);
    if (ActiveDetachedHelpViewer)
        hosts.push_back(ActiveDetachedHelpViewer->Window);
    // An empty host or one with other content gives null from the cast and is skipped, so the dock
    // can be listed even when it shows no page.
    for (QWidget *host : hosts) {
        if (auto *page = qobject_cast<HelpPageView *>(hostedContent(*host)))
            page->refreshTheme();
    }
}

} // namespace Morvane
