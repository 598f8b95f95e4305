/*
 * Loads help pages into a host, which is a tab, a docked viewer or a detached viewer, and handles
 * the links and toolbar actions of those pages. NavigateHelpPage updates the host's history and
 * scroll offset, builds the page from that state and then shows it. The callbacks given to the
 * page lead back into the same navigation methods. History and offset are kept in the host, so one
 * viewer can serve several hosts.
 */
#include "HelpViewer.h"

#include "HelpAddress.h"
#include "HelpPageContent.h"

#include "support/FullPath.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace Morvane {

namespace {

QString messageOf(const std::exception &error) {
    return QString::fromUtf8(error.what());
}

std::runtime_error failedToOpen(const QString &href) {
    return std::runtime_error(
        (QStringLiteral("Failed to open '") + href + QStringLiteral("'.")).toStdString());
}

bool isDesktopLink(const QUrl &url) {
    const QString scheme = url.scheme();
    return scheme == u"http" || scheme == u"https" || scheme == u"mailto";
}

} // namespace

// The window is held by reference and must outlive the viewer; the folder and version text are the
// viewer's own.
HelpViewer::HelpViewer(HelpViewerWindow &window, HelpFolder folder, QString versionText)
    : m_window(window)
    , m_folder(std::move(folder))
    , m_versionText(std::move(versionText)) {}

// The button states and starting offset are read from the host as it is now, so the caller must
// have updated both history stacks and ScrollOffset before this call. The address is not stored in
// the host here; it travels in the returned definition to showHelpPage.
HelpPageDefinition HelpViewer::LoadHelpPage(const QString &address, HelpHost &host) {
    const HelpPageContent page = ReadHelpPageContent(m_folder, address, m_versionText);
    HelpPageOptions options;
    options.CanGoBack = !host.BackStack.empty();
    options.CanGoHome = !isWelcomeHelpAddress(address);
    options.CanGoForward = !host.ForwardStack.empty();
    options.HostButtons = helpHostButtons(host.kind());
    options.ScrollOffset = host.ScrollOffset;
    options.CodeFontFamily = m_window.GetConfiguredEditorFontFamily();
    HelpPageView *control = CreateHelpPageControl(m_folder, page.FilePath, page.Body.get(),
                                                  std::move(options), actionsFor(host));
    return {address, page.Title, control, host.ScrollOffset};
}

// kind() decides which cast is valid. For a tab, the address, title and offset are set before the
// window receives the content and selects the tab; a viewer surface takes the whole definition
// itself and is then revealed if it has a callback for that.
void HelpViewer::showHelpPage(HelpHost &host, const HelpPageDefinition &definition) {
    switch (host.kind()) {
    case HelpHostKind::Tab: {
        auto &tab = static_cast<HelpPageTab &>(host);
        tab.Uri = definition.Uri;
        tab.Title = definition.Title;
        tab.ScrollOffset = definition.ScrollOffset;
        m_window.setHelpPageTabContent(tab, definition.Content);
        m_window.selectHelpPageTab(tab);
        return;
    }
    case HelpHostKind::DockedViewer:
    case HelpHostKind::DetachedViewer: {
        auto &surface = static_cast<HelpViewerSurface &>(host);
        surface.ApplyDefinition(definition);
        if (surface.Reveal)
            surface.Reveal();
        return;
    }
    }
}

void HelpViewer::bringForward(HelpHost &host) {
    if (host.kind() == HelpHostKind::Tab) {
        m_window.selectHelpPageTab(static_cast<HelpPageTab &>(host));
        return;
    }
    auto &surface = static_cast<HelpViewerSurface &>(host);
    if (surface.Reveal)
        surface.Reveal();
}

// Without an offset, asking for the page already shown only brings its host to the front and
// leaves the history untouched. Passing an offset, even 0, skips that shortcut and forces a load.
void HelpViewer::NavigateHelpPage(HelpHost &host, const QString &address, bool pushHistory,
                                  std::optional<double> scrollOffset) {
    if (!scrollOffset && host.isShowing(address)) {
        bringForward(host);
        return;
    }
    // A host with a blank address has no page to return to, so nothing is recorded. Otherwise the
    // page being left is saved with its offset, and the forward entries are dropped because a new
    // branch starts here.
    if (pushHistory && !host.Uri.trimmed().isEmpty()) {
        host.BackStack.push_back({host.Uri, host.ScrollOffset});
        host.ForwardStack.clear();
    }
    // Must come before LoadHelpPage, which reads the offset from the host. A missing offset means
    // the top of the page, and negative values are raised to 0.
    host.ScrollOffset = std::max(0.0, scrollOffset.value_or(0));
    const HelpPageDefinition definition = LoadHelpPage(address, host);
    showHelpPage(host, definition);
    m_window.AppendOutput(QStringLiteral("Opened help page ") + definition.Title + u'.');
}

// Moves one step by saving the current page on one stack and taking the target from the other.
// With A and B on the back stack and C shown, going back puts C on the forward stack, leaves A on
// the back stack and shows B. Both stacks are changed before the load so that the page's buttons
// match them, and history is not pushed again.
void HelpViewer::stepThroughHistory(HelpHost &host, HelpHistory &from, HelpHistory &to) {
    if (from.empty())
        return;
    to.push_back({host.Uri, host.ScrollOffset});
    // Copied, because pop_back destroys the element that back() refers to.
    const HelpNavigationState entry = from.back();
    from.pop_back();
    // With an offset given the page is always loaded again.
    NavigateHelpPage(host, entry.Uri, false, entry.ScrollOffset);
}

void HelpViewer::NavigateHelpBack(HelpHost &host) {
    stepThroughHistory(host, host.BackStack, host.ForwardStack);
}

void HelpViewer::NavigateHelpForward(HelpHost &host) {
    stepThroughHistory(host, host.ForwardStack, host.BackStack);
}

void HelpViewer::NavigateHelpHome(HelpHost &host) {
    NavigateHelpPage(host, WelcomeHelpAddress.toString(), true);
}

// Callbacks hold the host weakly, so a page's actions do not keep its host alive. Which move
// actions are set depends on the host's kind; the others stay empty.
HelpPageActions HelpViewer::actionsFor(HelpHost &host) {
    const std::weak_ptr<HelpHost> weak = host.weak_from_this();
    // Toolbar actions run under the window's guard, so a failure (a page file deleted, for
    // instance) is reported and goes no further; once the host is gone they do nothing.
    const auto guarded = [this, weak](auto action) -> std::function<void()> {
        return [this, weak, action] {
            if (std::shared_ptr<HelpHost> alive = weak.lock())
                m_window.RunUiGuardedAsync(
                    [alive, action]() -> QCoro::Task<> { co_await action(*alive); });
        };
    };

    HelpPageActions actions;
    // Keeps the host's offset current while the user scrolls, so a history entry made later
    // records the position where the page was left.
    actions.OnScrollChanged = [weak](double offset) {
        if (const std::shared_ptr<HelpHost> alive = weak.lock())
            alive->ScrollOffset = offset;
    };
    actions.OnBack = guarded([this](HelpHost &alive) -> QCoro::Task<> {
        NavigateHelpBack(alive);
        co_return;
    });
    actions.OnHome = guarded([this](HelpHost &alive) -> QCoro::Task<> {
        NavigateHelpHome(alive);
        co_return;
    });
    actions.OnForward = guarded([this](HelpHost &alive) -> QCoro::Task<> {
        NavigateHelpForward(alive);
        co_return;
    });
    // Not wrapped in the window's guard, since OpenHyperlink reports standard exceptions itself.
    // The host is locked only when a help page is to be shown, so a web link does not depend on
    // it.
    actions.OnLink = [this, weak](const QString &target) {
        OpenHyperlink(target, [this, weak](const QString &address) {
            if (const std::shared_ptr<HelpHost> alive = weak.lock())
                NavigateHelpPage(*alive, address, true);
        });
    };

    switch (host.kind()) {
    case HelpHostKind::Tab:
        actions.OnDock = guarded([this](HelpHost &alive) -> QCoro::Task<> {
            m_window.MoveHelpPageToDock(static_cast<HelpPageTab &>(alive));
            co_return;
        });
        actions.OnDetach = guarded([this](HelpHost &alive) -> QCoro::Task<> {
            co_await m_window.MoveHelpPageToDetachedAsync(static_cast<HelpPageTab &>(alive));
        });
        break;
    case HelpHostKind::DockedViewer:
        actions.OnDetach = guarded([this](HelpHost &alive) -> QCoro::Task<> {
            // The docked viewer is closed only after the awaited detach has finished; if that
            // throws, the close is skipped and the docked viewer stays.
            co_await m_window.DetachHelpViewerAsync(alive.Uri);
            m_window.CloseDockedHelpViewer();
        });
        actions.OnReturnToTab = guarded([this](HelpHost &) -> QCoro::Task<> {
            m_window.MoveDockedHelpViewerToTab();
            co_return;
        });
        break;
    case HelpHostKind::DetachedViewer:
        actions.OnDock = guarded([this](HelpHost &alive) -> QCoro::Task<> {
            m_window.DockHelpViewerLeft(alive.Uri);
            m_window.closeDetachedHelpViewer();
            co_return;
        });
        actions.OnReturnToTab = guarded([this](HelpHost &) -> QCoro::Task<> {
            m_window.MoveDetachedHelpViewerToTab();
            co_return;
        });
        break;
    }
    return actions;
}

// Returns an empty string unless the link is an absolute path or file URL of an html page inside
// the help folder. A relative link such as "names.html" does not start with a slash and is turned
// down. The folder test, the suffix test and the returned address all use the path as fullPath
// gives it.
QString HelpViewer::localHelpPageAddress(const QString &href) const {
    const QUrl url = parseAbsoluteAddress(href);
    QString path;
    if (url.isEmpty())
        path = href;
    else if (url.isLocalFile())
        path = url.toLocalFile();
    if (!path.startsWith(u'/'))
        return QString();
    path = fullPath(path);
    if (!m_folder.contains(path) ||
        QFileInfo(path).suffix().compare(u"html", Qt::CaseInsensitive) != 0)
        return QString();
    return BuildHelpUriFromPath(m_folder, path);
}

// Tries a help address first, then a local help page, then the desktop. Blank links do nothing.
// Standard exceptions, including those thrown by navigateHelp, end in the output and status bar
// and do not reach the caller.
void HelpViewer::OpenHyperlink(const QString &href,
                               const std::function<void(const QString &)> &navigateHelp) {
    if (href.trimmed().isEmpty())
        return;
    try {
        if (href.startsWith(u"help://", Qt::CaseInsensitive)) {
            navigateHelp(href);
            m_window.SetStatus(QStringLiteral("Help page opened."));
            return;
        }
        // A local file opens only as a help page, so no file can start a program.
        if (const QString page = localHelpPageAddress(href); !page.isEmpty()) {
            navigateHelp(page);
            m_window.SetStatus(QStringLiteral("Help page opened."));
            return;
        }
        const QUrl url = parseAbsoluteAddress(href);
        // The tests run left to right, so the desktop is asked only for http, https and mailto
        // addresses. Other schemes, unparsed text and a refusal by the desktop all take the same
        // failure path.
        if (url.isEmpty() || !isDesktopLink(url) || !QDesktopServices::openUrl(url))
            throw failedToOpen(href);
        m_window.SetStatus(QStringLiteral("Link opened."));
    } catch (const std::exception &error) {
        m_window.AppendOutput(QStringLiteral("Link failed: ") + messageOf(error));
        m_window.SetStatus(QStringLiteral("Link failed."));
    }
}

} // namespace Morvane
