/*
 * Exercises the window's message pane, its status line and the guard that turns failures into
 * messages. The tests drive the window through its public calls or through real mouse clicks and
 * then read the result back as text, pane sizes or visibility. Several of them compare the whole
 * output with a copy taken earlier, so an extra line or a doubled report fails as surely as a
 * missing one. Where work ends later, the event loop has to run before the result is read, which
 * the wait helpers do.
 */
#include "MainWindowTestSupport.h"

#include <QCoroTimer>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Testing::MainWindowTest;

using MainWindowShell = MainWindowTest;

// The output is compared in full, so a new line written at start-up has to be added here too.
TEST_F(MainWindowShell, StartsWithTheShellLinesTheWelcomePageAndNoDocument) {
    EXPECT_EQ(
        output(),
        u"Morvane IDE shell initialized.\nReady to edit source.\n\nOpened help page Welcome."_s);
    EXPECT_EQ(status(), u"Welcome page opened."_s);
    EXPECT_EQ(window().windowTitle(), u"Morvane IDE - Welcome"_s);
    EXPECT_EQ(control<QLabel>("DocumentStateTextBlock")->text(), u"Welcome"_s);
    EXPECT_TRUE(window().openDocuments().empty());
    EXPECT_EQ(control<QLabel>("CaretPositionTextBlock")->text(), QString());
    EXPECT_EQ(control<QLabel>("InsertModeTextBlock")->text(), u"INS"_s);
}

TEST_F(MainWindowShell, AppendOutputAddsALineFeedOnlyAfterVisibleText) {
    // The start text does not end in a line feed, so the first append has to add one before its
    // own text.
    const QString before = output();
    window().AppendOutput(u"First."_s);
    EXPECT_EQ(output(), before + u"\nFirst."_s);
    window().AppendOutput(u"Second."_s);
    EXPECT_EQ(output(), before + u"\nFirst.\nSecond."_s);

    auto *pane = control<QPlainTextEdit>("OutputTextBox");
    pane->clear();
    window().AppendOutput(u"After a clear."_s);
    EXPECT_EQ(output(), u"After a clear."_s);

    // White space alone counts as blank.
    pane->setPlainText(u"  \n\t"_s);
    window().AppendOutput(u"x"_s);
    EXPECT_EQ(output(), u"  \n\tx"_s);
    // An empty message still ends the line of the x and leaves the text as "x" and a line feed.
    // The y then brings its own line feed, which makes the blank line in the expected text.
    window().AppendOutput(QString());
    window().AppendOutput(u"y"_s);
    EXPECT_EQ(output(), u"  \n\tx\n\ny"_s);
}

TEST_F(MainWindowShell, TheMessagesPaneShowsItsEndOnceTheLinesAreIn) {
    auto *pane = control<QPlainTextEdit>("OutputTextBox");
    for (int line = 0; line < 300; ++line)
        window().AppendOutput(u"Line %1"_s.arg(line));
    // The caret is at the end from the start: the lines go in behind it. What counts is
    // that the pane scrolls to it.
    EXPECT_TRUE(Testing::MainWindowTest::waitFor([&] {
        // characterCount includes the closing paragraph mark that every Qt text document has, so
        // the last caret position is one less.
        return pane->textCursor().position() == pane->document()->characterCount() - 1 &&
               pane->viewport()->rect().contains(pane->cursorRect());
    }));
    EXPECT_FALSE(pane->textCursor().hasSelection());
    EXPECT_TRUE(pane->viewport()->rect().contains(pane->cursorRect()));
    // Shows that 300 lines overflow the pane. If they all fitted, the caret would be in view
    // without any scrolling and the checks above would prove nothing.
    EXPECT_GT(pane->verticalScrollBar()->value(), 0);
}

// Fails only after it has been suspended, so the exception is kept in the task and reaches the
// guard when it awaits the result, not at the call.
QCoro::Task<> failAfterAWait() {
    co_await QCoro::sleepFor(5ms);
    throw std::runtime_error("the disk is full");
}

TEST_F(MainWindowShell, TheGuardReportsThrowsAndFailedTasksOnceEach) {
    const QString before = output();
    // This lambda has no co_await or co_return, so it is a plain function and throws during the
    // call, before any task exists. The report must therefore be there at once, without the event
    // loop.
    window().RunUiGuardedAsync([]() -> QCoro::Task<> { throw std::runtime_error("at once"); });
    EXPECT_EQ(output(), before + u"\nOperation failed: at once"_s);
    EXPECT_EQ(status(), u"Operation failed."_s);

    // Resets the status, because the wait below would otherwise be satisfied by the text left from
    // the first failure.
    window().SetStatus(u"Ready."_s);
    window().RunUiGuardedAsync(failAfterAWait);
    // The task is still asleep here, so nothing may have been reported yet.
    EXPECT_EQ(status(), u"Ready."_s);
    ASSERT_TRUE(waitForStatus(u"Operation failed."_s));
    EXPECT_EQ(output(),
              before + u"\nOperation failed: at once\nOperation failed: the disk is full"_s);

    window().SetStatus(u"Ready."_s);
    bool ran = false;
    // The body never suspends, so it has run to its end when the call returns, and the captured
    // reference is used while the lambda still exists.
    window().RunUiGuardedAsync([&ran]() -> QCoro::Task<> {
        ran = true;
        co_return;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(status(), u"Ready."_s);
}

TEST_F(MainWindowShell, AFailureOutsideTheGuardIsReportedAsTheGuardDoes) {
    // The queued call runs from the event loop during the wait below, so no guarded call is there
    // to catch the exception.
    QMetaObject::invokeMethod(
        &window(), [] { throw std::runtime_error("nobody caught this"); }, Qt::QueuedConnection);
    ASSERT_TRUE(waitForStatus(u"Operation failed."_s));
    EXPECT_TRUE(
        output().endsWith(u"\nOpened help page Welcome.\nOperation failed: nobody caught this"_s));
    EXPECT_EQ(Testing::crashRecordCount(dataHome.crashLogFile()), 1);
    EXPECT_TRUE(window().isVisible());
}

TEST_F(MainWindowShell, CollapsingAndExpandingTheMessagesPaneRestoresItsHeight) {
    auto *grid = control<QSplitter>("EditorPaneGrid");
    auto *toggle = control<QPushButton>("MessagesToggleButton");
    auto *pane = control<QPlainTextEdit>("OutputTextBox");
    auto *splitter = control<QSplitterHandle>("MessagesGridSplitter");
    const int total = grid->sizes()[0] + grid->sizes()[1];
    // The new sizes add up to the old total, so the splitter has no difference to spread and can
    // give the pane exactly 300.
    grid->setSizes({total - 300, 300});
    ASSERT_EQ(grid->sizes()[1], 300);

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(toggle->text(), u"\u25b8"_s);
    EXPECT_EQ(toggle->toolTip(), u"Expand messages"_s);
    EXPECT_TRUE(pane->isHidden());
    // A later layout pass leaves the splitter hidden and the pane as tall as its header.
    window().resize(window().width() + 10, window().height() + 10);
    QTest::qWait(20);
    EXPECT_TRUE(splitter->isHidden());
    EXPECT_LT(grid->sizes()[1], 80);
    EXPECT_EQ(grid->sizes()[1], control<QWidget>("messagesHeader")->height() + 2);

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(toggle->text(), u"\u25be"_s);
    EXPECT_EQ(toggle->toolTip(), u"Collapse messages"_s);
    EXPECT_FALSE(pane->isHidden());
    EXPECT_FALSE(splitter->isHidden());
    // The window grew by 10 while the pane was collapsed, yet the pane gets back exactly 300: the
    // editors take up the difference.
    EXPECT_EQ(grid->sizes()[1], 300);

    // Dragged below its minimum, the pane stays 80 high; collapsing then keeps 80.
    grid->setSizes({total, 20});
    EXPECT_EQ(grid->sizes()[1], 80);
    // Two clicks collapse and expand again. The height remembered is the 80 the pane really had,
    // not the 20 that was asked for.
    QTest::mouseClick(toggle, Qt::LeftButton);
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(grid->sizes()[1], 80);
}

} // namespace
} // namespace Morvane
