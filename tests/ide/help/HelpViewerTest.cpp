/*
 * Drives a HelpViewer against real page files and checks what it shows, records and asks of its
 * window. FakeWindow logs window requests as text in the order they arrive, while SurfaceHost
 * stands in for a dock or detached window and receives title, content and reveal through
 * callbacks. A test navigates a surface or tab, clicks the page's own buttons or links, lets
 * events run with settle(), and then compares history stacks and logs. Since a load replaces the
 * page widget, buttons and scroll bars are looked up again after each navigation.
 */
#include "HelpTestSupport.h"

#include "help/HelpInlineLineView.h"
#include "help/HelpViewer.h"

#include "support/Errors.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::HelpFixture;

// Records what the viewer asks of the window; the guard reports as the window's does.
class FakeWindow : public HelpViewerWindow {
public:
    void AppendOutput(const QString &text) override { output.append(text); }
    void SetStatus(const QString &text) override { status = text; }
    // The action is taken by value, so the coroutine frame keeps the callable and its captures
    // alive while it is suspended. An exception derived from std::exception ends here as one
    // output line and a status; it does not reach whoever awaits the guard.
    QCoro::Task<> RunUiGuardedAsync(std::function<QCoro::Task<>()> action) override {
        try {
            co_await action();
        } catch (const std::exception &error) {
            AppendOutput(u"Operation failed: "_s + QString::fromUtf8(error.what()));
            SetStatus(u"Operation failed."_s);
        }
    }
    QString GetConfiguredEditorFontFamily() const override { return u"DejaVu Sans Mono"_s; }
    // Takes ownership of the content, and the reset deletes the previous page at once, so pointers
    // into the old page are dead afterwards. Logging the title shows that it was already set when
    // the content arrived.
    void setHelpPageTabContent(HelpPageTab &tab, QWidget *content) override {
        calls.append(u"content "_s + tab.Title);
        tabContent.reset(content);
    }
    void selectHelpPageTab(HelpPageTab &tab) override { calls.append(u"select "_s + tab.Uri); }
    void MoveHelpPageToDock(HelpPageTab &tab) override { calls.append(u"dock tab "_s + tab.Uri); }
    QCoro::Task<> MoveHelpPageToDetachedAsync(HelpPageTab &tab) override {
        calls.append(u"detach tab "_s + tab.Uri);
        co_return;
    }
    void DockHelpViewerLeft(const QString &address) override { calls.append(u"dock "_s + address); }
    QCoro::Task<> DetachHelpViewerAsync(const QString &address) override {
        calls.append(u"detach "_s + address);
        co_return;
    }
    void CloseDockedHelpViewer() override { calls.append(u"close dock"_s); }
    void closeDetachedHelpViewer() override { calls.append(u"close window"_s); }
    void MoveDockedHelpViewerToTab() override { calls.append(u"dock to tab"_s); }
    void MoveDetachedHelpViewerToTab() override { calls.append(u"window to tab"_s); }

    QStringList output;
    QString status;
    QStringList calls;
    std::unique_ptr<QWidget> tabContent;
};

// A surface whose content is shown in a window of its own, as the dock would.
class SurfaceHost {
public:
    // The callbacks capture this, so a host must stay where it was built and its surface must not
    // be used after it. The frame gets its layout before the surface exists, because the content
    // callback adds to that layout.
    explicit SurfaceHost(HelpHostKind kind) {
        m_frame.setLayout(new QVBoxLayout());
        m_frame.resize(640, 400);
        surface = std::make_shared<HelpViewerSurface>(
            kind, u"help://welcome"_s, [this](const QString &title) { this->title = title; },
            [this](QWidget *content) {
                // Deletion is deferred because a button or link on the old page may have started
                // this load and its handler may still be running.
                if (current)
                    current->deleteLater();
                current = content;
                m_frame.layout()->addWidget(content);
            },
            [this] {
                ++reveals;
                m_frame.show();
            });
    }

    std::shared_ptr<HelpViewerSurface> surface;
    // Owned by m_frame, which becomes its parent when the layout takes it in; null until the first
    // page is loaded.
    QWidget *current = nullptr;
    QString title;
    int reveals = 0;

private:
    QWidget m_frame;
};

class HelpViewerTest : public ::testing::Test {
protected:
    HelpViewerTest()
        : viewer(window, fixture.folder(), u"2.1"_s) {}

    // Needs a page that contains a scroll area; the result belongs to that page and goes when the
    // page is replaced.
    static QScrollBar &scrollBar(QWidget *page) {
        return *page->findChild<QScrollArea *>()->verticalScrollBar();
    }

    // Matches part of the tool tip, case-sensitively: "Back" does not find "Move help viewer back
    // to tab", and "Dock" finds "Dock help viewer left". Null means no such button, which tests
    // use to prove that one is absent.
    static QToolButton *button(QWidget *page, const QString &toolTip) {
        for (QToolButton *candidate : page->findChildren<QToolButton *>()) {
            if (candidate->toolTip().contains(toolTip))
                return candidate;
        }
        return nullptr;
    }

    // Handling one event can post further ones, such as layout after a page change, so a few
    // passes are made before results are read.
    static void settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // The order matters: the viewer is built from the two members above it, and members are
    // destroyed in reverse, so it goes before the window and folder it was given.
    HelpFixture fixture;
    FakeWindow window;
    HelpViewer viewer;
};

// A welcome page long enough to scroll.
void makeWelcomeLong(const HelpFixture &fixture) {
    // The link comes first so that its line is the first one findChild returns. The 80 paragraphs
    // after it make the page overflow the 400 pixel high frame by enough to allow an offset of
    // 200. This replaces the temporary copy of the page, so it must run before the page is loaded.
    QByteArray body = "<p>Read <a href=\"language-reference/enums.html\">enums</a>.</p>";
    for (int i = 0; i < 80; ++i)
        body += "<p>Line " + QByteArray::number(i) + "</p>";
    fixture.writePage(u"welcome.html"_s,
                      "<html><head><title>Welcome</title></head><body>" + body + "</body></html>");
}

TEST_F(HelpViewerTest, LinkBackAndForwardCarryTheHistoryAndRestoreTheOffset) {
    makeWelcomeLong(fixture);
    SurfaceHost host(HelpHostKind::DockedViewer);
    HelpViewerSurface &surface = *host.surface;
    // The third argument says whether the address being left goes on the back stack. A first load
    // passes false, so the stack starts empty.
    viewer.NavigateHelpPage(surface, u"help://welcome"_s, false, 0.0);
    EXPECT_EQ(window.output, QStringList{u"Opened help page Welcome."_s});
    EXPECT_TRUE(surface.IsLoaded);
    EXPECT_EQ(host.title, u"Welcome"_s);
    // The scroll bar gets its range from the layout, and setValue clamps to that range; without
    // this pass the 200 could be cut short.
    settle();
    scrollBar(host.current).setValue(200);
    EXPECT_EQ(surface.ScrollOffset, 200);

    // The link sits at the top, scrolled out of view; the press reaches it all the same.
    auto *line = host.current->findChild<HelpInlineLineView *>();
    ASSERT_TRUE(line);
    QTest::mouseClick(line, Qt::LeftButton, {}, line->linkAreas().front().Rect.center());
    settle();
    EXPECT_EQ(surface.Uri, u"help://language-reference/enums"_s);
    // A history entry pairs the address with the offset at the moment of leaving. Here welcome at
    // 200 goes on the back stack; Back then moves to welcome and puts enums at 0 on the forward
    // stack, and Forward swaps them again, with the 200 intact.
    EXPECT_EQ(surface.BackStack, (HelpHistory{{u"help://welcome"_s, 200}}));
    EXPECT_TRUE(surface.ForwardStack.empty());
    EXPECT_EQ(window.status, u"Help page opened."_s);

    button(host.current, u"Back"_s)->click();
    settle();
    EXPECT_EQ(surface.Uri, u"help://welcome"_s);
    // Read after settle(), since the new page must be laid out before it can be scrolled to the
    // stored offset.
    EXPECT_EQ(scrollBar(host.current).value(), 200);
    EXPECT_EQ(surface.ForwardStack, (HelpHistory{{u"help://language-reference/enums"_s, 0}}));
    EXPECT_TRUE(surface.BackStack.empty());
    EXPECT_FALSE(button(host.current, u"Back"_s)->isEnabled());
    EXPECT_TRUE(button(host.current, u"Forward"_s)->isEnabled());

    button(host.current, u"Forward"_s)->click();
    settle();
    EXPECT_EQ(surface.Uri, u"help://language-reference/enums"_s);
    EXPECT_EQ(surface.BackStack, (HelpHistory{{u"help://welcome"_s, 200}}));
    EXPECT_EQ(window.output,
              (QStringList{u"Opened help page Welcome."_s, u"Opened help page Enums."_s,
                           u"Opened help page Welcome."_s, u"Opened help page Enums."_s}));
}

TEST_F(HelpViewerTest, TheShownAddressInAnyCaseOnlyBringsTheHostForward) {
    SurfaceHost host(HelpHostKind::DetachedViewer);
    viewer.NavigateHelpPage(*host.surface, u"help://welcome"_s, false);
    QWidget *shown = host.current;
    window.output.clear();
    // The first load has revealed the host already, so the later check compares against this count
    // and not against zero.
    const int reveals = host.reveals;
    // History is asked for here, yet nothing is pushed, because the address matches the shown one
    // apart from case.
    viewer.NavigateHelpPage(*host.surface, u"HELP://Welcome"_s, true);
    EXPECT_EQ(host.current, shown) << "nothing reloaded";
    EXPECT_TRUE(window.output.isEmpty());
    EXPECT_TRUE(host.surface->BackStack.empty());
    EXPECT_EQ(host.reveals, reveals + 1);

    // An offset always reloads.
    viewer.NavigateHelpPage(*host.surface, u"HELP://Welcome"_s, false, 0.0);
    // Comparing pointers is reliable because the old page is still waiting for its deferred
    // deletion, so the new one cannot have been given the same address.
    EXPECT_NE(host.current, shown);
}

TEST_F(HelpViewerTest, TabsAreShownThroughTheWindowAndHomeIsOffOnTheWelcomePage) {
    auto tab = std::make_shared<HelpPageTab>(nullptr, u"help://welcome"_s, QString());
    viewer.NavigateHelpPage(*tab, u"HELP://WELCOME"_s, false, 0.0);
    EXPECT_EQ(tab->Title, u"Welcome to Morvane 2.1"_s);
    EXPECT_EQ(tab->Uri, u"HELP://WELCOME"_s) << "the address as requested";
    // Content is handed over before the tab is selected, so the tab already has its page when it
    // comes forward.
    EXPECT_EQ(window.calls,
              (QStringList{u"content Welcome to Morvane 2.1"_s, u"select HELP://WELCOME"_s}));
    EXPECT_FALSE(button(window.tabContent.get(), u"Home"_s)->isEnabled());
    EXPECT_TRUE(button(window.tabContent.get(), u"Dock help viewer left"_s));
    EXPECT_FALSE(button(window.tabContent.get(), u"Move help viewer back to tab"_s));

    window.calls.clear();
    viewer.NavigateHelpPage(*tab, u"help://welcome"_s, true);
    // Asking again for the shown page selects the tab without new content, and the tab keeps the
    // spelling of the first request.
    EXPECT_EQ(window.calls, QStringList{u"select HELP://WELCOME"_s});

    viewer.NavigateHelpPage(*tab, u"help://system-functions/milli-secs"_s, true);
    EXPECT_TRUE(button(window.tabContent.get(), u"Home"_s)->isEnabled());
    EXPECT_EQ(tab->BackStack, (HelpHistory{{u"HELP://WELCOME"_s, 0}}));

    button(window.tabContent.get(), u"Home"_s)->click();
    settle();
    EXPECT_EQ(tab->Uri, u"help://welcome"_s);
    EXPECT_EQ(tab->BackStack.size(), 2u);
}

TEST_F(HelpViewerTest, AFailedLoadKeepsThePageAndAToolbarFailureIsReportedByTheGuard) {
    SurfaceHost host(HelpHostKind::DockedViewer);
    viewer.NavigateHelpPage(*host.surface, u"help://welcome"_s, false);
    QWidget *shown = host.current;
    // Called directly, so the IoError reaches the caller. The toolbar's Back button below goes
    // through the window's guard, which turns the same kind of failure into output and status.
    EXPECT_THROW(viewer.NavigateHelpPage(*host.surface, u"help://missing"_s, true), IoError);
    EXPECT_EQ(host.current, shown);
    EXPECT_EQ(host.surface->Uri, u"help://welcome"_s);
    EXPECT_EQ(host.surface->BackStack.size(), 1u) << "history pushed before the load stays";

    viewer.NavigateHelpPage(*host.surface, u"help://language-reference/enums"_s, true);
    // Going back reads the page from disk again, so removing the file after it was first shown is
    // enough to make Back fail.
    ASSERT_TRUE(QFile::remove(fixture.path(u"welcome.html"_s)));
    button(host.current, u"Back"_s)->click();
    settle();
    EXPECT_EQ(window.output.back(),
              u"Operation failed: Help page 'help://welcome' was not found."_s);
    EXPECT_EQ(window.status, u"Operation failed."_s);
}

TEST_F(HelpViewerTest, HostButtonsAskTheWindowToMoveTheViewer) {
    auto tab = std::make_shared<HelpPageTab>(nullptr, u"help://welcome"_s, QString());
    viewer.NavigateHelpPage(*tab, u"help://welcome"_s, false, 0.0);
    window.calls.clear();
    button(window.tabContent.get(), u"Dock help viewer left"_s)->click();
    button(window.tabContent.get(), u"Detach help viewer"_s)->click();
    settle();
    // A tab is moved as it is, so each button leads to one request that names the tab.
    EXPECT_EQ(window.calls,
              (QStringList{u"dock tab help://welcome"_s, u"detach tab help://welcome"_s}));

    SurfaceHost detached(HelpHostKind::DetachedViewer);
    viewer.NavigateHelpPage(*detached.surface, u"help://language-reference/enums"_s, false);
    window.calls.clear();
    button(detached.current, u"Dock help viewer left"_s)->click();
    button(detached.current, u"Move help viewer back to tab"_s)->click();
    settle();
    // Docking from the detached window takes two requests, first opening the address in the dock
    // and then closing the window. Moving to a tab is a single request.
    EXPECT_EQ(window.calls, (QStringList{u"dock help://language-reference/enums"_s,
                                         u"close window"_s, u"window to tab"_s}));

    // The docked viewer's page shows no host buttons: its header has them.
    SurfaceHost docked(HelpHostKind::DockedViewer);
    viewer.NavigateHelpPage(*docked.surface, u"help://welcome"_s, false);
    for (const char *hostButton : {"Dock", "Detach", "Move"})
        EXPECT_FALSE(button(docked.current, QString::fromLatin1(hostButton))) << hostButton;

    // Once its host is gone a page does nothing.
    QToolButton *home = button(docked.current, u"Home"_s);
    docked.surface.reset();
    window.calls.clear();
    window.output.clear();
    home->click();
    settle();
    EXPECT_TRUE(window.output.isEmpty());
}

// QDesktopServices calls the handler by slot name, which is why this must be a QObject with a slot
// called open. While it is registered, URLs of its schemes are recorded here and no outside
// program starts.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

TEST_F(HelpViewerTest, LinksOpenHelpPagesWebAndMailAddressesAndNothingElse) {
    UrlRecorder recorder;
    // The file and ftp schemes are caught as well, although the viewer must not pass them on: a
    // wrong attempt would show up in recorder.opened.
    for (const char *scheme : {"http", "https", "mailto", "file", "ftp"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    QStringList navigated;
    const auto navigate = [&](const QString &address) { navigated.append(address); };

    // A blank link is ignored without even a status message.
    viewer.OpenHyperlink(u"  "_s, navigate);
    EXPECT_TRUE(window.status.isEmpty());
    viewer.OpenHyperlink(u"HELP://welcome"_s, navigate);
    EXPECT_EQ(window.status, u"Help page opened."_s);
    // A file path or file URL of a page inside the help folder is turned into its help address,
    // without the .html ending; a help address is passed on as written.
    viewer.OpenHyperlink(fixture.path(u"language-reference/enums.html"_s), navigate);
    viewer.OpenHyperlink(QUrl::fromLocalFile(fixture.path(u"welcome.html"_s)).toString(), navigate);
    EXPECT_EQ(navigated, (QStringList{u"HELP://welcome"_s, u"help://language-reference/enums"_s,
                                      u"help://welcome"_s}));

    viewer.OpenHyperlink(u"https://example.org/a"_s, navigate);
    viewer.OpenHyperlink(u"mailto:team@example.org"_s, navigate);
    EXPECT_EQ(window.status, u"Link opened."_s);
    EXPECT_EQ(recorder.opened,
              (QList<QUrl>{QUrl(u"https://example.org/a"_s), QUrl(u"mailto:team@example.org"_s)}));
    EXPECT_TRUE(window.output.isEmpty());

    // In turn: a file in the help folder that is not a page, a program outside it, an unsupported
    // scheme, a sibling folder reached through "..", and a bare relative name.
    const QString refused[] = {fixture.path(u"images/badge.png"_s),
                               QUrl::fromLocalFile(u"/bin/sh"_s).toString(), u"ftp://example.org"_s,
                               fixture.path(u"../Help2/page.html"_s), u"notes.txt"_s};
    for (const QString &href : refused) {
        viewer.OpenHyperlink(href, navigate);
        EXPECT_EQ(window.output.back(), u"Link failed: Failed to open '"_s + href + u"'."_s);
        EXPECT_EQ(window.status, u"Link failed."_s);
    }
    // The counts are unchanged from before the refused links, so none of them was opened or
    // navigated to.
    EXPECT_EQ(recorder.opened.size(), 2);
    EXPECT_EQ(navigated.size(), 3);

    // An exception thrown by the navigate callback is reported as a failed link. The surface can
    // do with null callbacks because the load fails before there is anything to show, and the
    // temporary lives until the call ends.
    viewer.OpenHyperlink(u"help://missing"_s, [this](const QString &address) {
        viewer.NavigateHelpPage(*std::make_shared<HelpViewerSurface>(HelpHostKind::DockedViewer,
                                                                     QString(), nullptr, nullptr,
                                                                     nullptr),
                                address, true);
    });
    EXPECT_EQ(window.output.back(), u"Link failed: Help page 'help://missing' was not found."_s);
    // Handlers are registered for the whole process while the recorder is local, so they must be
    // removed before it goes. The checks above are EXPECTs, which do not leave the test early and
    // skip this.
    for (const char *scheme : {"http", "https", "mailto", "file", "ftp"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

} // namespace
} // namespace Morvane

#include "HelpViewerTest.moc"
