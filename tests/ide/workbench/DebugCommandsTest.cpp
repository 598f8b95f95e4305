#include "ProgramWindowTestSupport.h"

#include "ProgramTestSupport.h"
#include "StandInDebuggee.h"

#include "debug/NativeDebugSession.h"
#include "editor/EditorIndicatorBar.h"
#include "editor/TextEditor.h"
#include "editor/TextView.h"
#include "workbench/DocumentTab.h"

#include <QPushButton>
#include <QTest>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::BuiltProgramWindowTest;
using Testing::ProgramWindowTest;

// Gives the vertical middle of the line in view coordinates, or nothing when the line is not among
// the view's visual lines.
std::optional<QPoint> pointOnLine(TextEditor &editor, int line, int x) {
    for (const VisualLine &visual : editor.textView()->visualLines()) {
        if (visual.LineNumber == line)
            return QPoint(x, int(visual.Top + visual.Height / 2));
    }
    return std::nullopt;
}

// A failed ASSERT leaves only this function, not the test that called it, so callers must check
// the result themselves.
void clickIndicatorBar(MainWindow::DocumentTab &document, int line) {
    const std::optional<QPoint> point = pointOnLine(*document.Editor, line, 4);
    ASSERT_TRUE(point) << "line " << line << " is not on screen";
    QTest::mouseClick(document.IndicatorBar, Qt::LeftButton, {}, *point);
}

// The colour the editor shows near the right end of the line, where no text is drawn, with the
// caret's line highlight kept away on line 1.
QColor lineColor(TextEditor &editor, int line) {
    editor.setCaretOffset(0);
    const std::optional<QPoint> point = pointOnLine(editor, line, editor.viewport()->width() - 4);
    // An invalid colour stands for a line that is not on screen. Two such colours compare equal,
    // so comparisons need visible lines.
    return point ? Testing::pixelAt(*editor.viewport(), *point) : QColor();
}

class DebugCommands : public ProgramWindowTest {
protected:
    // A copy of the stand-in debuggee named hello, started under the debugger.
    void debugStandIn() {
        launch(standInProgram(u"hello"_s), true);
        EXPECT_EQ(outputLines().last(), u"Launched hello under debugger."_s);
    }
    // What the stand-in debuggee received as breakpoint lists, one text per list.
    QStringList receivedBreakpointLists() {
        QStringList lists;
        // A "breakpoints" line with the count opens a list and the "breakpoint" lines after it are
        // joined on, giving "breakpoints 1 | breakpoint 1 path". The trailing space in the
        // prefixes tells the two apart.
        for (const QString &line : record()) {
            if (line.startsWith(u"breakpoints "_s))
                lists.append(line);
            else if (line.startsWith(u"breakpoint "_s) && !lists.isEmpty())
                lists.last() += u" | "_s + line;
        }
        return lists;
    }
    MainWindow::DocumentTab &open(const QString &name, const QByteArray &text) {
        openFiles({writeFile(name, text)});
        return currentDocument();
    }
    static void toggle(MainWindow::DocumentTab &document, int line) {
        emit document.IndicatorBar->BreakpointToggled(document.IndicatorBar, line);
    }
    // Waiting for the status keeps a test from going on while the stop is still under way.
    void stopProgram() {
        pressWindowKey(Qt::Key_Escape, Qt::ShiftModifier);
        EXPECT_TRUE(waitForStatusLong(u"Program stopped."_s));
    }
};

// Five toggles go to four documents; the text file and the untitled one must contribute nothing,
// which leaves three.
TEST_F(DebugCommands, OnlySavedSourceDocumentsSendTheirBreakpointsWithFullPaths) {
    MainWindow::DocumentTab &first = open(u"a.mv"_s, "x = 1\ny = 2\n");
    toggle(first, 2);
    MainWindow::DocumentTab &second = open(u"b.mv"_s, "x = 1\ny = 2\nz = 3\n");
    toggle(second, 1);
    toggle(second, 3);
    MainWindow::DocumentTab &notes = open(u"notes.txt"_s, "one\ntwo\n");
    toggle(notes, 1);
    window().NewFile_Click();
    currentEditor().setText(u"x = 1\n"_s);
    toggle(currentDocument(), 1);

    debugStandIn();
    ASSERT_TRUE(waitForOutputLine(u"Debugger ready."_s));
    QStringList received;
    // The space after the word keeps the "breakpoints" line out of the filter.
    ASSERT_TRUE(waitLong([&] {
        received = record().filter(u"breakpoint "_s);
        return received.size() == 3;
    }));
    EXPECT_EQ(receivedBreakpointLists().size(), 1);
    // The order of documents in the list is left open, so the lines are sorted before comparing.
    received.sort();
    EXPECT_EQ(received, (QStringList{u"breakpoint 1 "_s + filePath(u"b.mv"_s),
                                     u"breakpoint 2 "_s + filePath(u"a.mv"_s),
                                     u"breakpoint 3 "_s + filePath(u"b.mv"_s)}));
    EXPECT_EQ(status(), u"Debugger ready."_s);
    stopProgram();
}

TEST_F(DebugCommands, ATogglePausedSendsTheWholeListAgainAndABlankLineSendsNothing) {
    MainWindow::DocumentTab &game = open(u"game.mv"_s, "x = 1\n\ny = 2\n");
    toggle(game, 1);
    setProgramVariable(StandInDebuggee::StopFileVariable, filePath(u"game.mv"_s));
    setProgramVariable(StandInDebuggee::StopLineVariable, u"1"_s);
    debugStandIn();
    ASSERT_TRUE(waitForOutputLine(u"Paused at game.mv(1,1) [Breakpoint]."_s));
    EXPECT_EQ(status(), u"Debugger paused."_s);

    toggle(game, 3);
    // One line from the first list and two from the second make three: the whole list is sent
    // again, not only the added line.
    ASSERT_TRUE(waitLong([&] { return record().filter(u"breakpoint "_s).size() == 3; }));
    toggle(game, 2);
    QTest::qWait(200);
    EXPECT_EQ(game.Breakpoints, (QSet<int>{1, 3}));
    const QString path = filePath(u"game.mv"_s);
    const QStringList lists = receivedBreakpointLists();
    ASSERT_EQ(lists.size(), 2) << lists.join(u'\n').toStdString();
    EXPECT_EQ(lists[0], u"breakpoints 1 | breakpoint 1 "_s + path);
    // Breakpoints are held in a set, which has no fixed order, so both orders are right.
    EXPECT_TRUE(
        lists[1] == u"breakpoints 2 | breakpoint 1 "_s + path + u" | breakpoint 3 "_s + path ||
        lists[1] == u"breakpoints 2 | breakpoint 3 "_s + path + u" | breakpoint 1 "_s + path)
        << lists[1].toStdString();
    stopProgram();
}

TEST_F(DebugCommands, ContinueAndTheStepsSendTheirCommandsAndEndThePause) {
    MainWindow::DocumentTab &game = open(u"game.mv"_s, "x = 1\n");
    toggle(game, 1);
    setProgramVariable(StandInDebuggee::StopFileVariable, filePath(u"game.mv"_s));
    setProgramVariable(StandInDebuggee::StopLineVariable, u"1"_s);
    window().showMinimized();
    debugStandIn();
    ASSERT_TRUE(waitForOutputLine(u"Paused at game.mv(1,1) [Breakpoint]."_s));
    EXPECT_FALSE(window().isMinimized()) << "a stop brings the window back";
    const QString paused = output();

    const struct {
        QCoro::Task<> (MainWindow::*click)();
        QString recorded;
        QString status;
    } commands[] = {
        {&MainWindow::StepInto_Click, u"step into"_s, u"Stepping into..."_s},
        {&MainWindow::StepOver_Click, u"step over"_s, u"Stepping over..."_s},
        {&MainWindow::StepOut_Click, u"step out"_s, u"Stepping out..."_s},
        {&MainWindow::Continue_Click, u"continue"_s, u"Continuing..."_s},
    };
    for (const auto &command : commands) {
        SCOPED_TRACE(command.recorded.toStdString());
        (window().*command.click)();
        // The status is read without waiting, so the handler must set it before it first suspends.
        EXPECT_EQ(status(), command.status);
        EXPECT_TRUE(waitForRecordLine(command.recorded));
        // The handlers are called directly, so the next step can still be sent while the button is
        // disabled.
        EXPECT_FALSE(control<QPushButton>("ContinueButton")->isEnabled());
        // After "continue" the stand-in ends at once, which clears the mark.
        if (command.click != &MainWindow::Continue_Click) {
            EXPECT_EQ(game.ExecutionLine, 1) << "the mark stays until the program goes on";
            EXPECT_EQ(output(), paused) << "the commands write no Messages line";
        }
    }

    // The stand-in ends when told to continue.
    ASSERT_TRUE(waitForStatusLong(u"Program exited."_s));
    EXPECT_FALSE(game.ExecutionLine);
    EXPECT_TRUE(allEditorsWritable());
}

TEST_F(DebugCommands, AStopInAClosedFileOpensItBeforeReportingThePause) {
    open(u"main.mv"_s, "Import \"lib.mv\"\n");
    const QString library = writeFile(u"lib.mv"_s, "x = 1\ny = 2\n");
    setProgramVariable(StandInDebuggee::StopFileVariable, library);
    setProgramVariable(StandInDebuggee::StopLineVariable, u"2"_s);
    debugStandIn();
    ASSERT_TRUE(waitForOutputLine(u"Paused at lib.mv(2,1) [Breakpoint]."_s));

    const QStringList lines = outputLines();
    const qsizetype paused = lines.indexOf(u"Paused at lib.mv(2,1) [Breakpoint]."_s);
    // The wait above has already seen the pause line, so it is found. The line just before it
    // shows that the file was opened first.
    EXPECT_EQ(lines[paused - 1], u"Opened lib.mv."_s);
    ASSERT_TRUE(waitFor([&] { return currentDocument().Name == u"lib.mv"_s; }));
    EXPECT_EQ(currentDocument().ExecutionLine, 2);
    EXPECT_EQ(currentEditor().textCursor().blockNumber(), 1);
    EXPECT_TRUE(currentEditor().isReadOnly()) << "opened during the session";
    EXPECT_TRUE(control<QPushButton>("ContinueButton")->isEnabled());

    stopProgram();
    EXPECT_FALSE(currentDocument().ExecutionLine);
    EXPECT_TRUE(waitLong([&] { return allEditorsWritable(); }));
}

TEST_F(DebugCommands, AProgramThatNeverConnectsStaysAttachedUntilStopped) {
    open(u"hello.mv"_s, "x = 1\n");
    setProgramVariable(StandInDebuggee::NeverConnectVariable, u"1"_s);
    debugStandIn();
    EXPECT_EQ(status(), u"Debugger attached."_s);
    // The wait shows that the session neither fails nor changes its status by itself for that
    // time.
    QTest::qWait(300);
    EXPECT_EQ(status(), u"Debugger attached."_s);
    EXPECT_TRUE(allEditorsReadOnly());

    stopProgram();
    EXPECT_TRUE(waitLong([&] { return allEditorsWritable(); }));
    // Late messages get a chance to arrive, since the whole output is compared next and must hold
    // no "Debugger ready." line.
    DebugTests::settle();
    EXPECT_EQ(outputLines(),
              (QStringList{u"Launched hello under debugger."_s, u"Stopped hello."_s}));
    EXPECT_EQ(status(), u"Program stopped."_s);
}

class DebugBuiltPrograms : public BuiltProgramWindowTest {};

TEST_F(DebugBuiltPrograms, BreakpointStepAndContinueThroughARealProgram) {
    const QString source = writeFile(u"hello.mv"_s, "Dim score As Integer\n"
                                                    "score = 41\n"
                                                    "score = score + 1\n"
                                                    "DebugPrint(Str(score))\n");
    openFiles({writeFile(u"notes.txt"_s, "notes\n"), source});
    MainWindow::DocumentTab &document = currentDocument();
    TextEditor &editor = *document.Editor;
    // The colours of a plain line and of a breakpoint line are kept as references for the later
    // checks.
    const QColor plain = lineColor(editor, 2);
    clickIndicatorBar(document, 3);
    ASSERT_EQ(document.Breakpoints, QSet<int>{3});
    const QColor breakpoint = lineColor(editor, 3);
    EXPECT_NE(breakpoint, plain);

    pressWindowKey(Qt::Key_F5, Qt::ShiftModifier);
    ASSERT_TRUE(waitForOutputLine(u"Paused at hello.mv(3,1) [Breakpoint]."_s))
        << output().toStdString();
    const QStringList lines = outputLines();
    const qsizetype launched = lines.indexOf(u"Launched hello under debugger."_s);
    // An index of -1 means the launch was never reported, and 0 that no line came before it; both
    // fail.
    ASSERT_GT(launched, 0);
    EXPECT_EQ(lines.mid(launched),
              (QStringList{u"Launched hello under debugger."_s, u"Debugger ready."_s,
                           u"Paused at hello.mv(3,1) [Breakpoint]."_s}));
    EXPECT_EQ(status(), u"Debugger paused."_s);
    EXPECT_EQ(document.ExecutionLine, 3);
    const QColor paused = lineColor(editor, 3);
    EXPECT_NE(paused, breakpoint) << "the execution line is tinted";
    EXPECT_TRUE(allEditorsReadOnly());
    NativeDebugSession *session = window().findChild<NativeDebugSession *>();
    ASSERT_NE(session, nullptr);
    QString display;
    EXPECT_TRUE(session->TryGetPausedVariableDisplay(u"score"_s, display));
    EXPECT_EQ(display, u"score = 41"_s);

    pressWindowKey(Qt::Key_F10);
    EXPECT_EQ(status(), u"Stepping over..."_s);
    ASSERT_TRUE(waitForOutputLine(u"Paused at hello.mv(4,1) [Step]."_s));
    EXPECT_EQ(document.ExecutionLine, 4);
    EXPECT_EQ(lineColor(editor, 3), breakpoint);
    EXPECT_NE(lineColor(editor, 4), plain);

    pressWindowKey(Qt::Key_F5);
    ASSERT_TRUE(waitForStatusLong(u"Program exited."_s))
        << output().toStdString() << "|" << status().toStdString();
    EXPECT_EQ(outputLines().mid(outputLines().size() - 2),
              (QStringList{u"42"_s, u"hello exited."_s}));
    EXPECT_FALSE(document.ExecutionLine);
    EXPECT_EQ(lineColor(editor, 4), plain);
    EXPECT_TRUE(allEditorsWritable());
}

} // namespace
} // namespace Morvane
