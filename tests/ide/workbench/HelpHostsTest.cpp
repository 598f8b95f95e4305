/*
 * Checks the three places that can show a help page, a tab, the dock at the left and a detached
 * window, and what happens when a page moves between them. The fixture writes its own pages into a
 * temporary help folder and builds the window over it, so the welcome page is already open when a
 * test begins. Tests then follow links, press page or dock buttons, or call the window directly,
 * and compare address, history stacks, scroll offset, output lines and status. Loading and layout
 * need the event loop, so the helpers call settleHelp() after an action and before values are
 * read.
 */
#include "HelpWindowTestSupport.h"

#include "help/AppVersionText.h"
#include "help/HelpPageView.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::followHelpLink;
using Testing::helpButton;
using Testing::HelpFixture;
using Testing::MainWindowTest;
using Testing::selectedHelpPage;
using Testing::settleHelp;
using Testing::shownHelpPage;

const QString Welcome = u"help://welcome"_s;
const QString Enums = u"help://language-reference/enums"_s;
const QString MilliSecs = u"help://system-functions/milli-secs"_s;

// A page long enough to scroll, with links to the other pages a little way down, where
// they can be clicked while the page is scrolled by 200 pixels.
QByteArray longPage(const QByteArray &title) {
    // The title goes into the markup unescaped, so pass text that is valid HTML already.
    QByteArray body;
    for (int line = 0; line < 80; ++line) {
        if (line == 10)
            body += "<p>Read <a href=\"help://language-reference/enums\">enums</a>, "
                    "<a href=\"help://system-functions/milli-secs\">MilliSecs</a> or "
                    "<a href=\"help://welcome\">the start</a>.</p>";
        body += "<p>Line " + QByteArray::number(line) + "</p>";
    }
    return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

// The window over the fixture help folder, whose welcome and enums pages scroll.
class HelpHosts : public MainWindowTest {
protected:
    // The pages have to be on disk before reopenWindow(), because the window loads the welcome
    // page as it starts.
    HelpHosts() {
        fixture.writePage(u"welcome.html"_s, longPage("Welcome"));
        fixture.writePage(u"language-reference/enums.html"_s, longPage("Enums"));
        reopenWindow();
    }

    // Builds the window again over the fixture folder. Call it after changing files that matter at
    // the start. Fetch tabs and page views afresh afterwards, since they belong to the window that
    // was replaced.
    void reopenWindow() {
        MainWindowDialogSources sources;
        sources.HelpFolder = fixture.folder();
        rebuildWindow(std::move(sources));
        settleHelp();
    }

    QTabWidget *tabs() { return control<QTabWidget>("EditorTabControl"); }
    // The position counts in openHelpPages(), which follows the order of opening and not the order
    // of the tabs on screen. at() throws for a position that doesn't exist.
    MainWindow::HelpPageTab &helpTab(int position = 0) {
        return *window().openHelpPages().at(size_t(position));
    }
    static QScrollBar &scrollBar(HelpPageView *page) {
        return *page->scrollArea().verticalScrollBar();
    }
    // Settling after the change gives the tab time to note the new offset, which is what later
    // goes into its history.
    static void scrollTo(HelpPageView *page, int offset) {
        scrollBar(page).setValue(offset);
        settleHelp();
    }
    // A failed ASSERT_TRUE leaves this helper but not the test that called it. A click can move
    // the page to another host, so callers look the page up again afterwards and don't keep the
    // old pointer.
    void click(HelpPageView *page, const QString &toolTip) {
        QToolButton *button = helpButton(*page, toolTip);
        ASSERT_TRUE(button) << toolTip.toStdString();
        button->click();
        settleHelp();
    }
    HelpPageView *dockedPage() { return shownHelpPage(*control<QWidget>("HelpDockContentHost")); }
    // Gives null when no detached window is open, just as dockedPage() gives null for an empty
    // dock.
    HelpPageView *detachedPage() {
        const auto &detached = window().activeDetachedHelpViewer();
        return detached ? shownHelpPage(*detached->Window) : nullptr;
    }
    // Takes the text after the last newline, or the whole output when it is a single line.
    QString lastLine() { return output().section(u'\n', -1); }

    HelpFixture fixture;
};

TEST_F(HelpHosts, StartShowsTheWelcomePageInTheFirstTabAndWelcomeReusesIt) {
    ASSERT_EQ(tabs()->count(), 1);
    EXPECT_TRUE(window().FindHelpPageByTab(tabs()->widget(0)));
    EXPECT_EQ(tabs()->tabText(0), u"Welcome"_s);
    EXPECT_EQ(lastLine(), u"Opened help page Welcome."_s);
    EXPECT_EQ(status(), u"Welcome page opened."_s);
    EXPECT_EQ(window().windowTitle(), u"Morvane IDE - Welcome"_s);
    HelpPageView *page = selectedHelpPage(window());
    ASSERT_TRUE(page);
    // The window has just opened its first page, so there is no history in either direction. Home
    // is disabled because the page shown is the one Home leads to; on another page it is enabled.
    for (const char *disabled : {"Back", "Home", "Forward"})
        EXPECT_FALSE(helpButton(*page, QString::fromLatin1(disabled))->isEnabled()) << disabled;
    EXPECT_TRUE(helpButton(*page, u"Dock help viewer left"_s));
    EXPECT_TRUE(helpButton(*page, u"Detach help viewer"_s));
    // This button belongs to the detached window. A page in a tab offers docking and detaching
    // instead.
    EXPECT_FALSE(helpButton(*page, u"Move help viewer back to tab"_s));
    auto *close = qobject_cast<QPushButton *>(tabs()->tabBar()->tabButton(0, QTabBar::RightSide));
    ASSERT_TRUE(close);
    EXPECT_EQ(close->text(), u"\u00d7"_s);
    EXPECT_FALSE(tabs()->tabBar()->tabButton(0, QTabBar::LeftSide));

    // Welcome again reloads the open tab and writes nothing.
    const QString before = output();
    control<QAction>("welcomeMenuItem")->trigger();
    settleHelp();
    EXPECT_EQ(tabs()->count(), 1);
    EXPECT_EQ(output(), before);
    EXPECT_EQ(status(), u"Welcome page opened."_s);

    // Closing the last tab also has to empty the list of open pages and take the page title out of
    // the window title. Choosing Welcome then makes a new tab and writes an opening line again,
    // unlike the reload above.
    close->click();
    settleHelp();
    EXPECT_EQ(tabs()->count(), 0);
    EXPECT_TRUE(window().openHelpPages().empty());
    EXPECT_TRUE(output().endsWith(u"\nClosed Welcome."_s));
    EXPECT_EQ(status(), u"Tab closed."_s);
    EXPECT_EQ(window().windowTitle(), u"Morvane IDE"_s);
    control<QAction>("welcomeMenuItem")->trigger();
    EXPECT_EQ(tabs()->count(), 1);
    EXPECT_EQ(lastLine(), u"Opened help page Welcome."_s);
}

// The window is rebuilt without its welcome page. The failure goes to the output and the status
// line, no half-made tab is left behind, and the window still opens.
TEST_F(HelpHosts, AWelcomePageThatFailsIsReportedAndLeavesNoTab) {
    ASSERT_TRUE(QFile::remove(fixture.path(u"welcome.html"_s)));
    reopenWindow();
    EXPECT_EQ(lastLine(), u"Welcome page failed: Help page 'help://welcome' was not found."_s);
    EXPECT_EQ(status(), u"Welcome page failed."_s);
    EXPECT_EQ(tabs()->count(), 0);
    EXPECT_TRUE(window().openHelpPages().empty());
    EXPECT_EQ(window().windowTitle(), u"Morvane IDE"_s);
    EXPECT_TRUE(window().isVisible());
}

TEST_F(HelpHosts, LinkBackAndForwardInATabRestoreTheOffset) {
    // The reference stays good through the whole test, because links, Back and Forward change this
    // tab in place and don't replace it.
    MainWindow::HelpPageTab &tab = helpTab();
    scrollTo(selectedHelpPage(window()), 200);
    EXPECT_EQ(tab.ScrollOffset, 200);

    ASSERT_TRUE(followHelpLink(*selectedHelpPage(window()), Enums));
    EXPECT_EQ(tab.Uri, Enums);
    EXPECT_EQ(tabs()->tabText(0), u"Enums"_s);
    EXPECT_EQ(window().windowTitle(), u"Morvane IDE - Enums"_s);
    // An entry pairs the address with the offset at the moment of leaving. Welcome is left at 200,
    // so that is what Back restores. Enums is left at 90 by Back, which puts {Enums, 90} on the
    // forward stack, and Forward then returns to 90.
    EXPECT_EQ(tab.BackStack, (HelpHistory{{Welcome, 200}}));
    EXPECT_EQ(lastLine(), u"Opened help page Enums."_s);
    EXPECT_EQ(status(), u"Help page opened."_s);
    scrollTo(selectedHelpPage(window()), 90);

    click(selectedHelpPage(window()), u"Back"_s);
    EXPECT_EQ(tab.Uri, Welcome);
    EXPECT_EQ(scrollBar(selectedHelpPage(window())).value(), 200);
    EXPECT_EQ(tab.ForwardStack, (HelpHistory{{Enums, 90}}));
    click(selectedHelpPage(window()), u"Forward"_s);
    EXPECT_EQ(tab.Uri, Enums);
    EXPECT_EQ(scrollBar(selectedHelpPage(window())).value(), 90);
    EXPECT_TRUE(helpButton(*selectedHelpPage(window()), u"Home"_s)->isEnabled());

    // The page shown, in another case: nothing is loaded or written, no history is made.
    HelpPageView *shown = selectedHelpPage(window());
    const QString before = output();
    window().NavigateHelpPage(tab, u"HELP://Language-Reference/ENUMS"_s, true, std::nullopt);
    settleHelp();
    // Comparing the view pointers shows that the page was not built again, which equal titles or
    // addresses could not show.
    EXPECT_EQ(selectedHelpPage(window()), shown);
    EXPECT_EQ(output(), before);
    EXPECT_EQ(tab.BackStack, (HelpHistory{{Welcome, 200}}));
}

TEST_F(HelpHosts, OpenHelpPageAddsTabsInFrontAndReusesOneIgnoringCaseSilently) {
    window().NewFile_Click();
    ASSERT_EQ(tabs()->count(), 2);
    // The new help tab goes to index 0 although the document tab was in front, so existing tabs
    // move one place to the right.
    window().OpenHelpPage(MilliSecs, std::nullopt, std::nullopt, 0);
    ASSERT_EQ(tabs()->count(), 3);
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_EQ(tabs()->tabText(0), u"MilliSecs"_s);
    EXPECT_EQ(lastLine(), u"Opened help page MilliSecs."_s);
    EXPECT_EQ(control<QLabel>("DocumentStateTextBlock")->text(), u"MilliSecs"_s);

    // Reopening the welcome tab replaces its history and offset and writes nothing.
    MainWindow::HelpPageTab &welcome = *window().openHelpPages().front();
    // Filled by hand so that the call below, which passes no forward history, can be seen to clear
    // it. The back history passed in replaces the tab's own, and Back becomes available with it.
    welcome.ForwardStack = {{Enums, 5}};
    QWidget *item = welcome.Tab;
    const QString before = output();
    const HelpHistory back{{Enums, 30}, {MilliSecs, 0}};
    window().OpenHelpPage(u"HELP://Welcome"_s, back, std::nullopt, 120);
    settleHelp();
    EXPECT_EQ(tabs()->count(), 3);
    EXPECT_EQ(tabs()->currentWidget(), item);
    EXPECT_EQ(welcome.BackStack, back);
    EXPECT_TRUE(welcome.ForwardStack.empty());
    EXPECT_EQ(scrollBar(selectedHelpPage(window())).value(), 120);
    EXPECT_EQ(output(), before);
    EXPECT_TRUE(helpButton(*selectedHelpPage(window()), u"Back"_s)->isEnabled());
}

TEST_F(HelpHosts, HelpTabsTakePartInCyclingMiddleClicksAndTheDocumentState) {
    window().NewFile_Click();
    ASSERT_EQ(tabs()->count(), 2);
    EXPECT_EQ(tabs()->currentIndex(), 1);
    // The new document is in front at index 1. With two tabs the first Ctrl+Tab wraps round to
    // Welcome, and the next two go to the document and back again.
    for (const char *expected : {"Welcome", "untitled1.mv*", "Welcome"}) {
        QTest::keyClick(window().windowHandle(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(control<QLabel>("DocumentStateTextBlock")->text(), QString::fromLatin1(expected));
    }
    // A help tab is not a document, so while one is in front there is no current document.
    EXPECT_EQ(window().GetCurrentDocument(), nullptr);

    QTest::mouseClick(tabs()->tabBar(), Qt::MiddleButton, {},
                      tabs()->tabBar()->tabRect(0).center());
    settleHelp();
    EXPECT_EQ(tabs()->count(), 1);
    EXPECT_TRUE(window().openHelpPages().empty());
    EXPECT_TRUE(output().endsWith(u"\nClosed Welcome."_s));
    EXPECT_EQ(control<QLabel>("DocumentStateTextBlock")->text(), u"untitled1.mv*"_s);
}

TEST_F(HelpHosts, ATabMovesToTheDockWithItsHistoryAndReturnsToATab) {
    MainWindow::HelpPageTab &tab = helpTab();
    scrollTo(selectedHelpPage(window()), 200);
    ASSERT_TRUE(followHelpLink(*selectedHelpPage(window()), Enums));
    scrollTo(selectedHelpPage(window()), 120);
    // Taken after the link was followed, so the comparison below sees just what the move to the
    // dock writes.
    const QString before = output();

    click(selectedHelpPage(window()), u"Dock help viewer left"_s);
    MainWindow::HelpViewerSurface *docked = window().dockedHelpSurface();
    ASSERT_TRUE(docked);
    EXPECT_TRUE(window().openHelpPages().empty());
    EXPECT_EQ(tabs()->count(), 0);
    EXPECT_EQ(docked->Uri, Enums);
    EXPECT_EQ(docked->BackStack, (HelpHistory{{Welcome, 200}}));
    EXPECT_EQ(scrollBar(dockedPage()).value(), 120);
    EXPECT_EQ(control<QLabel>("HelpDockTitleTextBlock")->text(), u"Enums"_s);
    // Moving opens the page in the dock and removes the tab quietly. The output gains one opening
    // line, and the closing line that a user's close would write is absent.
    EXPECT_EQ(output(), before + u"\nOpened help page Enums."_s) << "no Closed line";
    EXPECT_EQ(status(), u"Help viewer docked left."_s);
    for (const char *hostButton : {"Dock", "Detach", "Move"})
        EXPECT_FALSE(helpButton(*dockedPage(), QString::fromLatin1(hostButton))) << hostButton;
    EXPECT_TRUE(helpButton(*dockedPage(), u"Back"_s)->isEnabled());

    // The way back carries address, history and offset too, and the emptied dock is hidden with
    // its title set back to "Help".
    control<QPushButton>("HelpDockReturnToTabButton")->click();
    settleHelp();
    EXPECT_FALSE(window().dockedHelpSurface());
    EXPECT_TRUE(control<QWidget>("HelpDockBorder")->isHidden());
    EXPECT_EQ(control<QLabel>("HelpDockTitleTextBlock")->text(), u"Help"_s);
    EXPECT_FALSE(dockedPage());
    EXPECT_EQ(status(), u"Help viewer returned to tab."_s);
    ASSERT_EQ(window().openHelpPages().size(), 1u);
    MainWindow::HelpPageTab &returned = helpTab();
    EXPECT_NE(&returned, &tab);
    EXPECT_EQ(returned.Uri, Enums);
    EXPECT_EQ(returned.BackStack, (HelpHistory{{Welcome, 200}}));
    EXPECT_EQ(scrollBar(selectedHelpPage(window())).value(), 120);
}

TEST_F(HelpHosts, TheDockComesBackAtItsWidthAfterBeingDragged) {
    auto *border = control<QWidget>("HelpDockBorder");
    auto *splitter = control<QSplitterHandle>("HelpDockSplitter");
    auto *columns = qobject_cast<QSplitter *>(border->parentWidget());
    ASSERT_TRUE(columns);
    EXPECT_TRUE(border->isHidden());
    EXPECT_FALSE(splitter->isVisible());
    // Index 0 is the dock and index 1 the editors. The sum is kept so that the end of the test can
    // show that closing the dock gives its space back.
    const int editorsAndDock = columns->sizes()[0] + columns->sizes()[1];

    window().DockHelpViewerLeft(Welcome);
    settleHelp();
    EXPECT_TRUE(border->isVisible());
    EXPECT_EQ(border->width(), 380);
    EXPECT_EQ(border->minimumWidth(), 260);
    EXPECT_TRUE(splitter->isVisible());
    EXPECT_EQ(splitter->width(), 6);

    // Dragged wider, the dock keeps its width while it shows a link.
    QList<int> sizes = columns->sizes();
    // Moves 120 pixels from the editors to the dock, as dragging the handle would: 380 + 120 =
    // 500. Following a link must not put the width back to 380.
    sizes[1] -= 120;
    sizes[0] += 120;
    columns->setSizes(sizes);
    settleHelp();
    ASSERT_EQ(border->width(), 500);
    ASSERT_TRUE(followHelpLink(*dockedPage(), Enums));
    EXPECT_EQ(border->width(), 500);

    control<QPushButton>("HelpDockCloseButton")->click();
    settleHelp();
    EXPECT_TRUE(border->isHidden());
    EXPECT_FALSE(splitter->isVisible());
    // The minimum of 260 applies while the dock is open. It has to fall to 0 on closing, or the
    // column could go on claiming space.
    EXPECT_EQ(border->minimumWidth(), 0);
    EXPECT_EQ(columns->sizes()[0] + columns->sizes()[1], editorsAndDock)
        << "the editors take the dock's place";

    window().DockHelpViewerLeft(Enums);
    settleHelp();
    // Opening the dock again starts from 380 and not from the dragged 500, and its history starts
    // empty.
    EXPECT_EQ(border->width(), 380);
    EXPECT_EQ(splitter->width(), 6);
    EXPECT_TRUE(window().dockedHelpSurface()->BackStack.empty());
}

TEST_F(HelpHosts, TheDetachedWindowTakesATabAndDocksWithoutItsHistory) {
    ASSERT_TRUE(followHelpLink(*selectedHelpPage(window()), Enums));
    scrollTo(selectedHelpPage(window()), 60);
    click(selectedHelpPage(window()), u"Detach help viewer"_s);

    // activeDetachedHelpViewer() gives an optional, which is empty when no help window is open.
    // The copy here serves the checks up to the docking below; after that the window is asked
    // again.
    const std::optional<MainWindow::DetachedHelpViewer> detached =
        window().activeDetachedHelpViewer();
    ASSERT_TRUE(detached);
    QWidget *frame = detached->Window;
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->isWindow());
    // The help window has the main window as its parent but is still a top-level window, so both
    // checks hold together.
    EXPECT_EQ(frame->parentWidget(), &window());
    EXPECT_EQ(frame->size(), QSize(920, 720));
    EXPECT_EQ(frame->minimumSize(), QSize(640, 480));
    EXPECT_EQ(frame->windowTitle(), u"Morvane Help - Enums"_s);
    // The link was followed without scrolling first, so Welcome is stored with offset 0. The 60
    // set afterwards belongs to Enums and moves along with it.
    EXPECT_EQ(detached->Surface->BackStack, (HelpHistory{{Welcome, 0}}));
    EXPECT_EQ(scrollBar(detachedPage()).value(), 60);
    EXPECT_TRUE(window().openHelpPages().empty());
    EXPECT_EQ(status(), u"Help viewer detached."_s);
    EXPECT_FALSE(output().contains(u"Closed"_s));
    EXPECT_TRUE(helpButton(*detachedPage(), u"Move help viewer back to tab"_s));
    EXPECT_FALSE(helpButton(*detachedPage(), u"Detach help viewer"_s));

    // Docked from the window: an empty history, and the window closes.
    click(detachedPage(), u"Dock help viewer left"_s);
    EXPECT_FALSE(window().activeDetachedHelpViewer());
    ASSERT_TRUE(window().dockedHelpSurface());
    EXPECT_EQ(window().dockedHelpSurface()->Uri, Enums);
    EXPECT_TRUE(window().dockedHelpSurface()->BackStack.empty());
    EXPECT_TRUE(window().dockedHelpSurface()->ForwardStack.empty());

    // Detached from the dock: a new window with a history of its own, and the dock closes.
    control<QPushButton>("HelpDockDetachButton")->click();
    settleHelp();
    EXPECT_FALSE(window().dockedHelpSurface());
    EXPECT_TRUE(control<QWidget>("HelpDockBorder")->isHidden());
    ASSERT_TRUE(window().activeDetachedHelpViewer());
    EXPECT_EQ(window().activeDetachedHelpViewer()->Surface->Uri, Enums);
    EXPECT_TRUE(window().activeDetachedHelpViewer()->Surface->BackStack.empty());

    click(detachedPage(), u"Move help viewer back to tab"_s);
    EXPECT_FALSE(window().activeDetachedHelpViewer());
    ASSERT_EQ(window().openHelpPages().size(), 1u);
    EXPECT_EQ(helpTab().Uri, Enums);
    EXPECT_EQ(status(), u"Help viewer returned to tab."_s);

    // A window closed by the user is forgotten; the next detach makes a new one.
    QCoro::waitFor(window().DetachHelpViewerAsync(Welcome));
    // A QPointer turns null when its object is destroyed, so the check below shows that closing
    // deletes the window and doesn't merely hide it.
    QPointer<QWidget> first = window().activeDetachedHelpViewer()->Window;
    first->close();
    settleHelp();
    EXPECT_FALSE(window().activeDetachedHelpViewer());
    EXPECT_TRUE(first.isNull());
    QCoro::waitFor(window().DetachHelpViewerAsync(Welcome));
    ASSERT_TRUE(window().activeDetachedHelpViewer());
    EXPECT_EQ(window().activeDetachedHelpViewer()->Window->windowTitle(),
              u"Morvane Help - Welcome"_s);
}

TEST_F(HelpHosts, FailuresOfPageAndDockButtonsAreReportedAndKeepThePage) {
    window().DockHelpViewerLeft(Enums);
    settleHelp();
    // The dock shows Enums already, but returning to a tab loads the page again, which fails
    // without the file. The dock must keep its surface and page, or the user would lose the page
    // from both places.
    ASSERT_TRUE(QFile::remove(fixture.path(u"language-reference/enums.html"_s)));
    control<QPushButton>("HelpDockReturnToTabButton")->click();
    settleHelp();
    EXPECT_EQ(lastLine(),
              u"Operation failed: Help page 'help://language-reference/enums' was not found."_s);
    EXPECT_EQ(status(), u"Operation failed."_s);
    EXPECT_TRUE(window().dockedHelpSurface());
    EXPECT_TRUE(dockedPage());
    ASSERT_EQ(window().openHelpPages().size(), 1u) << "the welcome tab alone";

    ASSERT_TRUE(followHelpLink(*selectedHelpPage(window()), MilliSecs));
    // The same rule inside a tab: Home can't load its page, so the tab stays on MilliSecs.
    ASSERT_TRUE(QFile::remove(fixture.path(u"welcome.html"_s)));
    click(selectedHelpPage(window()), u"Home"_s);
    EXPECT_EQ(lastLine(), u"Operation failed: Help page 'help://welcome' was not found."_s);
    EXPECT_EQ(helpTab().Uri, MilliSecs);
    EXPECT_TRUE(window().isVisible());
}

TEST_F(HelpHosts, AThemeChangeRebuildsEveryOpenPageAtItsOffset) {
    scrollTo(selectedHelpPage(window()), 200);
    window().DockHelpViewerLeft(Enums);
    QCoro::waitFor(window().DetachHelpViewerAsync(Welcome));
    settleHelp();
    scrollTo(dockedPage(), 70);
    scrollTo(detachedPage(), 40);
    // The page views are expected to survive the theme change while the widget inside each scroll
    // area is replaced. The pointers to those inner widgets are therefore taken before the change
    // and compared after it.
    HelpPageView *pages[] = {selectedHelpPage(window()), dockedPage(), detachedPage()};
    QWidget *bodies[3];
    for (int index = 0; index < 3; ++index)
        bodies[index] = pages[index]->scrollArea().widget();

    app().ApplyThemeFlavor(CatppuccinThemeFlavor::Mocha, true);
    settleHelp();
    // In the order of the pages array: tab, dock, detached window. Different offsets make it
    // visible if one host were given the position of another.
    const int offsets[] = {200, 70, 40};
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        EXPECT_NE(pages[index]->scrollArea().widget(), bodies[index]);
        EXPECT_EQ(scrollBar(pages[index]).value(), offsets[index]);
    }
}

TEST_F(HelpHosts, PageTitlesAreShownAsWritten) {
    fixture.writePage(u"extras/marked.html"_s,
                      "<html><head><title>&lt;b&gt;Sounds&lt;/b&gt; &amp; music</title></head>"
                      "<body><p>Text</p></body></html>");
    const QString title = u"<b>Sounds</b> & music"_s;
    window().OpenHelpPage(u"help://extras/marked"_s, std::nullopt, std::nullopt, 0);
    // In a tab's text a single & marks the next character as a shortcut key, so it is doubled to
    // appear as one. The labels below get the title undoubled and use plain text, because a QLabel
    // could otherwise take <b> for markup.
    EXPECT_EQ(tabs()->tabText(0), u"<b>Sounds</b> && music"_s) << "no mnemonic";
    auto *state = control<QLabel>("DocumentStateTextBlock");
    EXPECT_EQ(state->text(), title);
    EXPECT_EQ(state->textFormat(), Qt::PlainText);
    window().DockHelpViewerLeft(u"help://extras/marked"_s);
    auto *dockTitle = control<QLabel>("HelpDockTitleTextBlock");
    EXPECT_EQ(dockTitle->text(), title);
    EXPECT_EQ(dockTitle->textFormat(), Qt::PlainText);
}

} // namespace
} // namespace Morvane
