#include "ProgramWindowTestSupport.h"

#include "ProgramTestSupport.h"
#include "StandInDebuggee.h"

#include <QPushButton>
#include <QTest>
#include <QThread>

#include <stdexcept>
#include <unistd.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::ProgramWindowTest;

class ProgramCommands : public ProgramWindowTest {
protected:
    bool stopEnabled() { return control<QPushButton>("StopProgramButton")->isEnabled(); }
    bool runEnabled() { return control<QPushButton>("RunProgramButton")->isEnabled(); }
    // The process group of the child the stand-in debuggee started and recorded.
    qint64 recordedChildGroup() {
        qint64 child = 0;
        // The child is recorded some time after the launch, so the record is polled. "child " has
        // six characters, so "child 4321" gives 4321; 0 means nothing has been recorded yet.
        EXPECT_TRUE(waitLong([&] {
            for (const QString &line : record()) {
                if (line.startsWith(u"child "_s))
                    child = line.mid(6).toLongLong();
            }
            return child > 0;
        }));
        // getpgid(0) would name the test's own group, hence the guard. A timeout gives 0 and a
        // vanished child -1, so callers insist on a group above 1 before they use it.
        return child > 0 ? ::getpgid(pid_t(child)) : 0;
    }
};

TEST_F(ProgramCommands, OutputLinesKeepTheirOrderAndAnUnterminatedLastLineComesBeforeTheEnd) {
    // The doubled backslashes leave the escapes to the script's printf. It writes an empty line, a
    // line of blanks, one ending in CR LF and a last one with no line end.
    launch(script(u"hello"_s, "printf 'one\\n\\n   \\ntwo\\r\\nlast'\n"
                              "printf 'oops\\n\\n' >&2\n"),
           false);
    ASSERT_TRUE(waitForStatusLong(u"Program exited."_s));
    const QStringList lines = outputLines();
    // Six lines: the launch, "one", "two", "last", the stderr line and the exit. Empty and blank
    // lines are dropped, and the CR is removed.
    ASSERT_EQ(lines.size(), 6) << output().toStdString();
    EXPECT_EQ(lines.first(), u"Launched hello."_s);
    EXPECT_EQ(lines.last(), u"hello exited."_s);
    QStringList standardOutput = lines.mid(1, 4);
    // The two streams have no fixed order between them, so the stderr line may stand anywhere in
    // the middle. Once it is taken out, the order of standard output can be compared exactly.
    EXPECT_TRUE(standardOutput.removeOne(u"stderr: oops"_s)) << output().toStdString();
    EXPECT_EQ(standardOutput, (QStringList{u"one"_s, u"two"_s, u"last"_s}));
}

TEST_F(ProgramCommands, StopEndsTheProgramAndEverythingItStarted) {
    setProgramVariable(StandInDebuggee::StartChildVariable, u"1"_s);
    setProgramVariable(StandInDebuggee::NeverConnectVariable, u"1"_s);
    launch(standInProgram(u"hello"_s), false);
    EXPECT_EQ(output(), u"Launched hello."_s);
    EXPECT_EQ(status(), u"Program running."_s);
    EXPECT_TRUE(stopEnabled());
    EXPECT_FALSE(runEnabled());
    const qint64 group = recordedChildGroup();
    ASSERT_GT(group, 1);
    // The program and its child share one group. Two live members beforehand make the later check
    // for an empty group meaningful.
    ASSERT_EQ(DebugTests::liveProcessesOfGroup(group).size(), 2);

    pressWindowKey(Qt::Key_Escape, Qt::ShiftModifier);
    ASSERT_TRUE(waitForStatusLong(u"Program stopped."_s));
    EXPECT_EQ(outputLines(), (QStringList{u"Launched hello."_s, u"Stopped hello."_s}));
    EXPECT_TRUE(waitLong([&] { return DebugTests::liveProcessesOfGroup(group).isEmpty(); }));
    EXPECT_FALSE(stopEnabled());
    // Run may stay disabled when no document is open, so it is only required while there is one.
    EXPECT_TRUE(window().openDocuments().empty() || runEnabled());

    pressWindowKey(Qt::Key_Escape, Qt::ShiftModifier);
    DebugTests::settle();
    EXPECT_EQ(outputLines().size(), 2) << "Stop without a program does nothing";
}

TEST_F(ProgramCommands, StopRacingTheProgramsEndReportsExactlyOneOfTheTwo) {
    const QString program = script(u"hello"_s, "exit 0\n");
    // Stop asked before the program has ended, as it ends, and after its end was noticed.
    for (const int delay : {0, 1, 2, 5, 10, 20, 50}) {
        SCOPED_TRACE(delay);
        // qWait runs the event loop, so the window can notice the end during the delay. msleep
        // blocks it: the process may be gone already, but the window cannot know when Stop is
        // called.
        for (const bool handleEvents : {false, true}) {
            launch(program, false);
            if (handleEvents)
                QTest::qWait(delay);
            else
                QThread::msleep(delay);
            window().StopProgram_Click();
            ASSERT_TRUE(waitLong([&] {
                return status() == u"Program stopped."_s || status() == u"Program exited."_s;
            }));
            DebugTests::settle();
            const QStringList lines = outputLines();
            const qsizetype stopped = lines.count(u"Stopped hello."_s);
            const qsizetype exited = lines.count(u"hello exited."_s);
            // Each round expects a single line in total, which also relies on a new launch
            // replacing the output of the previous one.
            EXPECT_EQ(stopped + exited, 1) << output().toStdString();
            if (!handleEvents)
                EXPECT_EQ(stopped, 1) << "an end not yet noticed is Stop's to report";
            EXPECT_EQ(status(), stopped == 1 ? u"Program stopped."_s : u"Program exited."_s);
            EXPECT_FALSE(stopEnabled());
        }
    }
}

TEST_F(ProgramCommands, AFailedGroupKillKeepsTheProgramUntilItsOwnEnd) {
    MainWindowDialogSources sources;
    int kills = 0;
    // Stands in for the real group kill: it counts the call and throws without signalling
    // anything, so the program lives on.
    sources.ProgramGroupKill = [&kills](qint64) {
        ++kills;
        throw std::runtime_error("Operation not permitted");
    };
    rebuildWindow(std::move(sources));
    // The program has to outlast both Stop requests and then end by itself.
    launch(script(u"hello"_s, "sleep 1\n"), false);

    pressWindowKey(Qt::Key_Escape, Qt::ShiftModifier);
    ASSERT_TRUE(waitForStatusLong(u"Stop failed."_s));
    EXPECT_EQ(outputLines(),
              (QStringList{u"Launched hello."_s, u"Stop failed: Operation not permitted"_s}));
    EXPECT_TRUE(stopEnabled()) << "the program still runs";
    pressWindowKey(Qt::Key_Escape, Qt::ShiftModifier);
    ASSERT_TRUE(waitLong([&] { return kills == 2; })) << "Stop can be asked again";

    // Failed stops must not detach the window from the program: its natural end is still reported,
    // after both failure lines.
    ASSERT_TRUE(waitForStatusLong(u"Program exited."_s));
    EXPECT_EQ(outputLines(),
              (QStringList{u"Launched hello."_s, u"Stop failed: Operation not permitted"_s,
                           u"Stop failed: Operation not permitted"_s, u"hello exited."_s}));
    EXPECT_FALSE(stopEnabled());
}

TEST_F(ProgramCommands, ClosingTheWindowEndsARunningProgramsGroup) {
    setProgramVariable(StandInDebuggee::StartChildVariable, u"1"_s);
    setProgramVariable(StandInDebuggee::NeverConnectVariable, u"1"_s);
    launch(standInProgram(u"hello"_s), false);
    const qint64 group = recordedChildGroup();
    ASSERT_GT(group, 1);

    window().close();
    EXPECT_TRUE(waitLong([&] { return DebugTests::liveProcessesOfGroup(group).isEmpty(); }));
    DebugTests::settle();
    // After closing, the end of the program must not be reported as an ordinary exit.
    EXPECT_FALSE(outputLines().contains(u"hello exited."_s));
}

TEST_F(ProgramCommands, AFailedLaunchReportsAndLeavesNothingRunning) {
    const QString missing = filePath(u"missing"_s);
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        // Opened in each round so that Run has a document to be enabled for and the last check has
        // an editor that must become writable again.
        openFiles({writeFile(u"hello.mv"_s, "DebugPrint(\"x\")\n")});
        launch(missing, debug);
        EXPECT_EQ(outputLines().last(), u"Launch failed: Failed to launch '"_s + missing + u"'."_s);
        EXPECT_EQ(status(), u"Launch failed."_s);
        EXPECT_FALSE(stopEnabled());
        EXPECT_TRUE(runEnabled());
        EXPECT_TRUE(waitLong([&] { return allEditorsWritable(); })) << "the session is disposed";
    }
}

// A save picker that breaks down.
class BrokenSavePicker final : public DocumentFilePicker {
public:
    bool CanOpen() const override { return false; }
    bool CanSave() const override { return true; }
    QCoro::Task<std::vector<PickedFile>> OpenFilePickerAsync(QWidget *,
                                                             FileOpenPickerOptions) override {
        co_return std::vector<PickedFile>{};
    }
    QCoro::Task<std::optional<PickedFile>> SaveFilePickerAsync(QWidget *,
                                                               FileSavePickerOptions) override {
        // The co_return below is never reached, but it makes this function a coroutine. The
        // exception is therefore kept in the task and surfaces when the caller awaits it, not at
        // the call.
        throw std::runtime_error("the picker broke down");
        co_return std::nullopt;
    }
};

TEST_F(ProgramCommands, RunAndDebugReportAnErrorEachInItsOwnWords) {
    MainWindowDialogSources sources;
    sources.DocumentPicker = std::make_shared<BrokenSavePicker>();
    rebuildWindow(std::move(sources));
    // A new file has no path yet, so running it has to go through the save picker, which throws.
    window().NewFile_Click();

    window().RunProgram_Click();
    ASSERT_TRUE(waitForStatusLong(u"Operation failed."_s));
    EXPECT_EQ(output(), u"Operation failed: the picker broke down"_s);
    EXPECT_TRUE(runEnabled()) << "the request has ended";

    // Debug shows the bare message under its own status, while Run puts "Operation failed: " in
    // front. The exact comparison also shows that the text from Run is gone.
    window().DebugProgram_Click();
    ASSERT_TRUE(waitForStatusLong(u"Debug failed."_s));
    EXPECT_EQ(output(), u"the picker broke down"_s);
    EXPECT_TRUE(runEnabled());
}

TEST_F(ProgramCommands, DebugCommandsWithoutASessionDoNothing) {
    const QString before = output();
    const QString statusBefore = status();
    window().Continue_Click();
    window().StepInto_Click();
    window().StepOver_Click();
    window().StepOut_Click();
    // Gives delayed effects of the four commands time to appear before output and status are
    // compared.
    DebugTests::settle();
    EXPECT_EQ(output(), before);
    EXPECT_EQ(status(), statusBefore);
}

} // namespace
} // namespace Morvane
