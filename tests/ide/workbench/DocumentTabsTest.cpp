/*
 * Drives the tab strip of a real main window with mouse, key and menu events and checks the order,
 * the selection, the main-file star and the window title. Tests open files through the fixture,
 * which writes each one to disk and waits for the tab bar's layout, because the mouse helpers take
 * their positions from the laid-out tabs. Document references from open() are used to find tabs
 * again after they move, so a test must not use one after its document closes.
 */
#include "MainWindowTestSupport.h"

#include "editor/TextEditor.h"
#include "support/Errors.h"
#include "workbench/DocumentTab.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::DocumentWindowTest;

// Adds tab helpers to the shared window fixture. Positions passed to sendMouse and drag are in the
// tab bar's own coordinates.
class DocumentTabs : public DocumentWindowTest {
protected:
    QTabWidget *tabs() { return control<QTabWidget>("EditorTabControl"); }
    QTabBar *bar() { return tabs()->tabBar(); }
    MainWindow::DocumentTab &open(const QString &name) {
        openFiles({writeFile(name, "Cls\n")});
        // The tab bar lays its tabs out on a later turn.
        settle();
        return currentDocument();
    }
    // The names of the tabs from left to right.
    QStringList tabOrder() {
        QStringList names;
        // Goes by the widgets in the tab control, not by openDocuments(), so the result shows what
        // a drag did to the visible order.
        for (int index = 0; index < tabs()->count(); ++index)
            names.append(window().FindDocumentByTab(tabs()->widget(index))->Name);
        return names;
    }
    QPoint tabCentre(const MainWindow::DocumentTab &document) {
        // The index is looked up at each call, so the point is right even after earlier drags have
        // moved the tab.
        return bar()->tabRect(tabs()->indexOf(document.Tab)).center();
    }
    QAction *contextItem(const MainWindow::DocumentTab &document) {
        // The main-file command is the first action in the menu; value(0) gives null instead of
        // failing when the menu is empty.
        return document.TabContextMenu->actions().value(0);
    }
    void sendMouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        // sendEvent delivers before it returns, so the event can live on the stack. For a move,
        // button is NoButton and held carries the pressed buttons.
        QMouseEvent event(type, at, bar()->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(bar(), &event);
    }
    void drag(QPoint from, QPoint to) {
        sendMouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // Four moves stand in for a gradual drag: from x 40 to x 120 the pointer passes 60, 80,
        // 100 and 120.
        const QPoint step = (to - from) / 4;
        for (int i = 1; i <= 4; ++i)
            sendMouse(QEvent::MouseMove, from + step * i, Qt::NoButton, Qt::LeftButton);
        // The release goes in through the native window, so the point is mapped from the bar to
        // the screen and then to the window.
        QTest::mouseRelease(window().windowHandle(), Qt::LeftButton, {},
                            window().mapFromGlobal(bar()->mapToGlobal(to)));
    }
};

// One context item both sets and unsets the main file, and its text follows the state. At most one
// document holds the star, so marking b.mv takes it from a.mv.
TEST_F(DocumentTabs, MarkingTheMainFileShowsTheStar) {
    MainWindow::DocumentTab &other = open(u"b.mv"_s);
    MainWindow::DocumentTab &main = open(u"a.mv"_s);
    EXPECT_EQ(contextItem(main)->text(), u"Mark as main file"_s);
    contextItem(main)->trigger();
    EXPECT_EQ(status(), u"Main file set to a.mv."_s);
    EXPECT_EQ(window().mainDocument(), &main);
    EXPECT_EQ(headerTexts(main), (QStringList{u"\u2605"_s, u"a.mv"_s}));
    EXPECT_EQ(headerTexts(other), QStringList{u"b.mv"_s});
    const QLabel *mark = main.MainFileMark;
    // Polishing applies the style to the label, which must happen before its palette is read.
    mark->ensurePolished();
    EXPECT_EQ(mark->palette().color(QPalette::WindowText), brush(u"RunAccentBrush"_s));
    EXPECT_EQ(contextItem(main)->text(), u"Unset main file"_s);

    // Marking another moves the star; unmarking clears it.
    contextItem(other)->trigger();
    EXPECT_EQ(headerTexts(main), QStringList{u"a.mv"_s});
    EXPECT_EQ(headerTexts(other), (QStringList{u"\u2605"_s, u"b.mv"_s}));
    contextItem(other)->trigger();
    EXPECT_EQ(status(), u"Main file unset."_s);
    EXPECT_EQ(window().mainDocument(), nullptr);
    EXPECT_EQ(headerTexts(other), QStringList{u"b.mv"_s});

    // A text file is refused with a message, and no main document is set.
    MainWindow::DocumentTab &notes = open(u"notes.txt"_s);
    contextItem(notes)->trigger();
    EXPECT_EQ(status(), u"Only Morvane source files can be marked as main."_s);
    EXPECT_EQ(window().mainDocument(), nullptr);
}

TEST_F(DocumentTabs, TheTabBarShowsTheContextMenuOfTheTabUnderThePointer) {
    MainWindow::DocumentTab &first = open(u"a.mv"_s);
    open(u"b.mv"_s);
    // The event carries the same point twice, in bar and in screen coordinates. The first tab is
    // asked for while the second is current, so the menu must come from the pointer's place and
    // not from the selection.
    QContextMenuEvent request(QContextMenuEvent::Mouse, tabCentre(first),
                              bar()->mapToGlobal(tabCentre(first)));
    QCoreApplication::sendEvent(bar(), &request);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.TabContextMenu->isVisible(); }, 2000));
    first.TabContextMenu->close();
}

TEST_F(DocumentTabs, ClosingTheMainDocumentUnsetsIt) {
    MainWindow::DocumentTab &main = open(u"a.mv"_s);
    window().ToggleMainDocument(main);
    // Waits for the closing coroutine to end. The main reference is not used after this, since the
    // document may be gone.
    QCoro::waitFor(window().CloseTabAsync(main.Tab));
    EXPECT_EQ(window().mainDocument(), nullptr);
    EXPECT_TRUE(window().openDocuments().empty());
}

TEST_F(DocumentTabs, PrimaryTabCyclesThroughTheTabs) {
    open(u"a.mv"_s);
    // With one tab the step wraps round to the same tab.
    QTest::keyClick(window().windowHandle(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(currentDocument().Name, u"a.mv"_s);
    open(u"b.mv"_s);
    open(u"c.mv"_s);
    // The presses build on each other, starting from c.mv, the last tab: forward wraps to a.mv,
    // then b.mv, back to a.mv, and back again wraps to c.mv.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *selected;
    } presses[] = {
        {Qt::Key_Tab, Qt::ControlModifier, "a.mv"},
        {Qt::Key_Tab, Qt::ControlModifier, "b.mv"},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "a.mv"},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "c.mv"},
    };
    for (const auto &press : presses) {
        QTest::keyClick(&currentEditor(), press.key, press.modifiers);
        EXPECT_EQ(currentDocument().Name, QString::fromLatin1(press.selected));
    }
    // A step of 2 is refused with an exception instead of skipping a tab.
    EXPECT_THROW(window().SelectAdjacentAttachedTab(2), ArgumentError);
}

TEST_F(DocumentTabs, DraggingATabOntoAnotherTakesItsPlace) {
    MainWindow::DocumentTab &a = open(u"a.mv"_s);
    MainWindow::DocumentTab &b = open(u"b.mv"_s);
    MainWindow::DocumentTab &c = open(u"c.mv"_s);
    ASSERT_EQ(tabOrder(), (QStringList{u"a.mv"_s, u"b.mv"_s, u"c.mv"_s}));

    // The document opened last is current before the drag, so a.mv being current afterwards shows
    // that the press selects the tab it drags.
    drag(tabCentre(a), tabCentre(b));
    EXPECT_EQ(tabOrder(), (QStringList{u"b.mv"_s, u"a.mv"_s, u"c.mv"_s}));
    EXPECT_EQ(&currentDocument(), &a);

    drag(tabCentre(b), tabCentre(c));
    EXPECT_EQ(tabOrder(), (QStringList{u"a.mv"_s, u"c.mv"_s, u"b.mv"_s}));
    EXPECT_EQ(&currentDocument(), &b);

    // A move within the threshold selects and moves nothing.
    sendMouse(QEvent::MouseButtonPress, tabCentre(a), Qt::LeftButton, Qt::LeftButton);
    // The pointer moves three pixels each way, too little to start a drag, but the press has
    // already selected a.mv.
    sendMouse(QEvent::MouseMove, tabCentre(a) + QPoint(3, 3), Qt::NoButton, Qt::LeftButton);
    QTest::mouseRelease(window().windowHandle(), Qt::LeftButton);
    EXPECT_EQ(tabOrder(), (QStringList{u"a.mv"_s, u"c.mv"_s, u"b.mv"_s}));
    EXPECT_EQ(&currentDocument(), &a);
}

TEST_F(DocumentTabs, AMiddleClickClosesTheTab) {
    MainWindow::DocumentTab &a = open(u"a.mv"_s);
    open(u"b.mv"_s);
    QTest::mouseClick(bar(), Qt::MiddleButton, {}, tabCentre(a));
    settle();
    // Stops the test here if the count is wrong, because currentDocument() is read next.
    ASSERT_EQ(window().openDocuments().size(), 1u);
    EXPECT_EQ(currentDocument().Name, u"b.mv"_s);
    EXPECT_TRUE(output().endsWith(u"Closed a.mv."_s));
    // On the main-file mark inside the header too.
    MainWindow::DocumentTab &b = currentDocument();
    window().ToggleMainDocument(b);
    // The mark must be shown and laid out before it can be clicked.
    settle();
    QTest::mouseClick(b.MainFileMark, Qt::MiddleButton);
    settle();
    EXPECT_TRUE(window().openDocuments().empty());
}

TEST_F(DocumentTabs, SwitchingTabsShowsTheDocumentsState) {
    open(u"a.mv"_s);
    QTest::keyClicks(&currentEditor(), u"x"_s);
    open(u"b.mv"_s);
    EXPECT_EQ(window().windowTitle(), u"Morvane IDE - b.mv"_s);
    // a.mv was opened first, so it has index 0. Its title star and its caret, one column on after
    // the typed x, come back with it.
    tabs()->setCurrentIndex(0);
    EXPECT_EQ(window().windowTitle(), u"Morvane IDE - a.mv*"_s);
    EXPECT_EQ(control<QLabel>("CaretPositionTextBlock")->text(), u"Ln 1, Col 2"_s);
}

} // namespace
} // namespace Morvane
