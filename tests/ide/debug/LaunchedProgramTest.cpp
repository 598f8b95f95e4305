#include "ProgramTestSupport.h"

#include "StandInDebuggee.h"
#include "debug/LaunchEnvironment.h"
#include "support/Errors.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

using namespace Morvane;
using namespace DebugTests;
using namespace Qt::Literals::StringLiterals;

namespace {

class LaunchedProgramTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    // The script is named hello and lies in the temporary folder. Programs run in their own
    // folder, so relative file names in a script are found there too.
    QString script(const QByteArray &body) { return writeScript(folder, u"hello"_s, body); }

    // The stand-in debuggee with a child that keeps running; it never connects.
    std::unique_ptr<LaunchedProgram> startProgramWithAChild() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(StandInDebuggee::RecordVariable), record());
        environment.insert(QString::fromLatin1(StandInDebuggee::NeverConnectVariable), u"1"_s);
        environment.insert(QString::fromLatin1(StandInDebuggee::StartChildVariable), u"1"_s);
        auto program = std::make_unique<LaunchedProgram>(standInDebuggee(), environment);
        program->start();
        // The child's line is the first in the record, so waiting for it makes sure the child
        // exists before the group is counted: the program and its child make two.
        EXPECT_TRUE(waitUntil([&] { return recordLines(record()).size() == 1; }));
        EXPECT_TRUE(recordLines(record()).value(0).startsWith(u"child "_s));
        EXPECT_EQ(liveProcessesOfGroup(program->processGroup()).size(), 2);
        return program;
    }

    QString record() const { return folder.filePath(u"record"_s); }

    QTemporaryDir folder;
};

// Lines that are empty or only blanks are dropped, CR LF and a lone CR each end a line, so "d\re"
// gives d and e, and text without a final line feed still arrives before the exit.
TEST_F(LaunchedProgramTest, OutputComesAsMessagesLinesBeforeTheExit) {
    LaunchedProgram program(script("printf 'a\\n\\n   \\nb\\n'\n"
                                   "printf 'oops\\n' >&2\n"
                                   "printf 'c\\r\\nd\\re\\n'\n"
                                   "printf 'no line feed' >&2\n"
                                   "printf 'tail'\n"),
                            QProcessEnvironment::systemEnvironment());
    ProgramEvents events(program);
    program.start();
    ASSERT_TRUE(waitUntil([&] { return events.exited == 1; }));

    EXPECT_EQ(events.log.last(), u"<exited>"_s);
    QStringList standardOutput;
    QStringList standardError;
    // The two streams are separate pipes with no fixed order between them, so each is checked on
    // its own.
    for (const QString &line : events.log.first(events.log.size() - 1))
        (line.startsWith(u"stderr: "_s) ? standardError : standardOutput).append(line);
    EXPECT_EQ(standardOutput, (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"tail"_s}));
    EXPECT_EQ(standardError, (QStringList{u"stderr: oops"_s, u"stderr: no line feed"_s}));
    // Gives a second exit signal the time to show up before the count is checked again.
    settle();
    EXPECT_EQ(events.exited, 1);
}

TEST_F(LaunchedProgramTest, RunsWithoutArgumentsInItsFolderWithTheGivenEnvironment) {
    // The script prints its argument count and its physical folder, then the variable. read fails
    // only at the end of input, so the last line proves that standard input holds nothing.
    const QString path = script("echo \"$# $(pwd -P)\"\n"
                                "echo \"$MORVANE_DEBUG_PIPE\"\n"
                                "read line || echo 'end of input'\n");
    LaunchedProgram program(path, launchEnvironment(QProcessEnvironment::systemEnvironment(),
                                                    u"/run/socket-of-the-session"_s));
    ProgramEvents events(program);
    program.start();
    ASSERT_TRUE(waitUntil([&] { return events.exited == 1; }));
    // pwd -P resolves symbolic links, so the expected folder has to be the canonical path as well.
    EXPECT_EQ(events.log,
              (QStringList{u"0 "_s + QFileInfo(folder.path()).canonicalFilePath(),
                           u"/run/socket-of-the-session"_s, u"end of input"_s, u"<exited>"_s}));
    EXPECT_EQ(program.fileName(), u"hello"_s);
    EXPECT_EQ(program.executablePath(), path);
}

// Covers a missing file and an existing one without execute permission. After the failed start
// there is nothing to stop, and no exit may be reported.
TEST_F(LaunchedProgramTest, AProgramThatCannotStartRaisesTheLaunchFailure) {
    QFile notExecutable(folder.filePath(u"plain"_s));
    ASSERT_TRUE(notExecutable.open(QIODevice::WriteOnly));
    notExecutable.close();
    for (const QString &path : {folder.filePath(u"missing"_s), notExecutable.fileName()}) {
        LaunchedProgram program(path, QProcessEnvironment::systemEnvironment());
        ProgramEvents events(program);
        try {
            program.start();
            ADD_FAILURE() << "started " << path.toStdString();
        } catch (const Error &error) {
            EXPECT_EQ(error.message(), u"Failed to launch '"_s + path + u"'."_s);
        }
        EXPECT_EQ(awaitTask(program.stop()).outcome, ProgramStopOutcome::NotOwned);
        settle();
        EXPECT_EQ(events.exited, 0);
    }
}

TEST_F(LaunchedProgramTest, StopKillsTheWholeGroup) {
    const std::unique_ptr<LaunchedProgram> program = startProgramWithAChild();
    ProgramEvents events(*program);
    const ProgramStopResult result = awaitTask(program->stop());
    EXPECT_EQ(result.outcome, ProgramStopOutcome::Stopped);
    // A killed process can remain visible for a moment after the signal, so the group is polled
    // instead of checked once.
    EXPECT_TRUE(waitUntil([&] { return liveProcessesOfGroup(program->processGroup()).isEmpty(); }));
    EXPECT_EQ(awaitTask(program->stop()).outcome, ProgramStopOutcome::NotOwned);
    settle();
    EXPECT_EQ(events.exited, 0) << "the stop reports the end";
}

TEST_F(LaunchedProgramTest, ClosingTheIdeKillsTheGroupWithoutAReport) {
    const std::unique_ptr<LaunchedProgram> program = startProgramWithAChild();
    ProgramEvents events(*program);
    // This gives up the program altogether: no exit signal follows, and a later stop finds nothing
    // it owns.
    program->killOnClose();
    EXPECT_TRUE(waitUntil([&] { return liveProcessesOfGroup(program->processGroup()).isEmpty(); }));
    settle();
    EXPECT_EQ(events.exited, 0);
    EXPECT_EQ(awaitTask(program->stop()).outcome, ProgramStopOutcome::NotOwned);
}

TEST_F(LaunchedProgramTest, DestroyingARunningProgramKillsItsGroup) {
    std::unique_ptr<LaunchedProgram> program = startProgramWithAChild();
    // Saved now, since the program object can no longer be asked once it is destroyed.
    const qint64 group = program->processGroup();
    program.reset();
    EXPECT_TRUE(waitUntil([&] { return liveProcessesOfGroup(group).isEmpty(); }));
}

// The program has ended, but the event loop has not yet seen it: the stop claims it first.
TEST_F(LaunchedProgramTest, AStopBeforeTheEndIsSeenReportsTheStopOnly) {
    LaunchedProgram program(script("exit 0\n"), QProcessEnvironment::systemEnvironment());
    ProgramEvents events(program);
    program.start();
    const qint64 group = program.processGroup();
    // Sleeps instead of turning the event loop, which could deliver the exit before the stop gets
    // to claim it.
    while (!liveProcessesOfGroup(group).isEmpty())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(awaitTask(program.stop()).outcome, ProgramStopOutcome::Stopped);
    settle();
    EXPECT_EQ(events.exited, 0);
}

// The reverse order: waitUntil turns the event loop until the exit has been reported, so the stop
// comes too late to own the end.
TEST_F(LaunchedProgramTest, AStopAfterTheEndReportsNothing) {
    LaunchedProgram program(script("exit 0\n"), QProcessEnvironment::systemEnvironment());
    ProgramEvents events(program);
    program.start();
    ASSERT_TRUE(waitUntil([&] { return events.exited == 1; }));
    EXPECT_EQ(awaitTask(program.stop()).outcome, ProgramStopOutcome::NotOwned);
    settle();
    EXPECT_EQ(events.exited, 1);
}

// Whenever the stop comes, exactly one of the two ends is reported.
TEST_F(LaunchedProgramTest, AStopRacingTheEndIsReportedOnce) {
    const QString path = script("exit 0\n");
    int stopped = 0;
    int exited = 0;
    for (int delay = 0; delay < 40; ++delay) {
        LaunchedProgram program(path, QProcessEnvironment::systemEnvironment());
        ProgramEvents events(program);
        program.start();
        // Integer division makes the 40 runs wait 0 to 9 ms, four runs for each length, to place
        // the stop before, around and after the end.
        QDeadlineTimer wait(delay / 4);
        while (!wait.hasExpired())
            QCoreApplication::processEvents();
        const ProgramStopOutcome outcome = awaitTask(program.stop()).outcome;
        ASSERT_NE(outcome, ProgramStopOutcome::Failed);
        // The program's own end won, so its signal must still arrive or have arrived already.
        if (outcome == ProgramStopOutcome::NotOwned) {
            ASSERT_TRUE(waitUntil([&] { return events.exited == 1; }));
        }
        settle();
        // One signal and no claimed stop, or a claimed stop and no signal: both add up to 1, while
        // a lost or doubled report gives 0 or 2.
        EXPECT_EQ(events.exited + int(outcome == ProgramStopOutcome::Stopped), 1)
            << "after " << delay / 4 << " ms";
        stopped += int(outcome == ProgramStopOutcome::Stopped);
        exited += events.exited;
    }
    // Timing decides how the runs divide between the two ends, so the split is recorded and not
    // asserted.
    RecordProperty("stopped", stopped);
    RecordProperty("exited", exited);
}

TEST_F(LaunchedProgramTest, AFailedKillKeepsTheProgramAndItsEndIsReported) {
    int kills = 0;
    // The injected kill function throws without sending a signal, so the script lives on, looping
    // until a file named go appears beside it.
    LaunchedProgram program(script("while [ ! -e go ]; do sleep 0.01; done\necho done\n"),
                            QProcessEnvironment::systemEnvironment(), nullptr, [&](qint64) {
                                ++kills;
                                throw Error(u"Operation not permitted"_s);
                            });
    ProgramEvents events(program);
    program.start();
    const ProgramStopResult result = awaitTask(program.stop());
    EXPECT_EQ(result.outcome, ProgramStopOutcome::Failed);
    EXPECT_EQ(result.errorMessage, u"Operation not permitted"_s);
    EXPECT_EQ(awaitTask(program.stop()).outcome, ProgramStopOutcome::Failed)
        << "stop stays available";
    EXPECT_EQ(kills, 2);

    // Lets the script finish by itself, which shows that the two failed stops left its output and
    // exit reporting in place.
    QFile go(folder.filePath(u"go"_s));
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
    go.close();
    ASSERT_TRUE(waitUntil([&] { return events.exited == 1; }));
    EXPECT_EQ(events.log, (QStringList{u"done"_s, u"<exited>"_s}));
}

TEST_F(LaunchedProgramTest, AStopAfterAFailedKillCanStillEndTheProgram) {
    bool failNext = true;
    LaunchedProgram program(script("exec sleep 600\n"), QProcessEnvironment::systemEnvironment(),
                            nullptr, [&](qint64 group) {
                                // exchange returns the old value and stores false: the first call
                                // throws, the second reaches the real kill.
                                if (std::exchange(failNext, false))
                                    throw Error(u"Resource temporarily unavailable"_s);
                                killProcessGroup(group);
                            });
    ProgramEvents events(program);
    program.start();
    EXPECT_EQ(awaitTask(program.stop()).outcome, ProgramStopOutcome::Failed);
    EXPECT_EQ(awaitTask(program.stop()).outcome, ProgramStopOutcome::Stopped);
    settle();
    EXPECT_EQ(events.exited, 0);
}

// A program that prints without pause leaves the event loop free for other work, and its lines
// come in batches, complete and in order.
TEST_F(LaunchedProgramTest, AChattyProgramCannotStarveTheEventLoop) {
    LaunchedProgram program(script("i=0\nwhile :; do i=$((i+1)); echo $i; done\n"),
                            QProcessEnvironment::systemEnvironment());
    qint64 lines = 0;
    int batches = 0;
    bool inOrder = true;
    // The script prints 1, 2, 3 and so on, so each line must equal the running count. After a
    // mismatch the && stops the counting and inOrder stays false.
    QObject::connect(&program, &LaunchedProgram::outputLines, [&](const QStringList &batch) {
        for (const QString &line : batch)
            inOrder = inOrder && line.toLongLong() == ++lines;
        ++batches;
    });
    program.start();
    ASSERT_TRUE(waitUntil([&] { return lines > 0; }));
    bool timerFired = false;
    // The timer can only fire if the event loop gets round to it between batches of output.
    QTimer::singleShot(20, [&] { timerFired = true; });
    ASSERT_TRUE(waitUntil([&] { return timerFired; }));
    EXPECT_EQ(awaitTask(program.stop()).outcome, ProgramStopOutcome::Stopped);
    EXPECT_TRUE(inOrder);
    // Fewer batches than lines means that at least one batch carried several lines.
    EXPECT_LT(batches, lines);
}

// To the system, group 0 means the caller's own group, and 1 negated to -1 addresses every process
// the caller may signal, so both must throw.
TEST(ProcessGroupKill, RefusesTheCallersOwnGroup) {
    EXPECT_THROW(killProcessGroup(0), ArgumentError);
    EXPECT_THROW(killProcessGroup(1), ArgumentError);
    // The number, 1073741808, lies far above the highest process id Linux gives out, so no such
    // group can exist.
    EXPECT_NO_THROW(killProcessGroup(0x3ffffff0)) << "a group that is gone counts as killed";
}

} // namespace
