#include "ProgramTestSupport.h"

#include "StandInDebuggee.h"
#include "debug/DebugPipeProtocol.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

using namespace Morvane;
using namespace DebugTests;
using namespace Qt::Literals::StringLiterals;

namespace {

class StandInDebuggeeTest : public ::testing::Test, protected DebuggedProgramDriver {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        environment.insert(QString::fromLatin1(StandInDebuggee::RecordVariable), record());
    }

    void TearDown() override {
        // The process has to be gone before the folder member is destroyed, or it could still
        // write its record while the directory is being removed.
        program.kill();
        program.waitForFinished();
    }

    QString record() const { return folder.filePath(u"record"_s); }

    QTemporaryDir folder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

TEST_F(StandInDebuggeeTest, RecordsWhatTheIdeSendsAndStopsWhereTold) {
    environment.insert(QString::fromLatin1(StandInDebuggee::StopFileVariable), u"/games/lib.mv"_s);
    environment.insert(QString::fromLatin1(StandInDebuggee::StopLineVariable), u"5"_s);
    startUnderSession(standInDebuggee(), environment);
    session.SetBreakpointsAsync({{u"/games/main.mv"_s, 3}, {u"/games/lib.mv"_s, 7}})
        .waitForFinished();
    EXPECT_EQ(waitForStop(1),
              (DebugStopInfo{MorvaneDebugStopReason::Breakpoint, u"/games/lib.mv"_s, 5, 1, 1}));
    // Sent after the first stop has arrived: the debuggee clears its pending flag at the first
    // list, so this one must add record lines but no stop.
    session.SetBreakpointsAsync({{u"/games/main.mv"_s, 3}}).waitForFinished();
    session.SendSimpleCommandAsync(DebugMessageKind::StepOver, true).waitForFinished();
    session.SendSimpleCommandAsync(DebugMessageKind::Continue, true).waitForFinished();
    finish();
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(events.stops().size(), 1) << "one stop, however many lists come";
    EXPECT_EQ(recordLines(record()),
              (QStringList{u"connected"_s, u"breakpoints 2"_s, u"breakpoint 3 /games/main.mv"_s,
                           u"breakpoint 7 /games/lib.mv"_s, u"stopped"_s, u"breakpoints 1"_s,
                           u"breakpoint 3 /games/main.mv"_s, u"step over"_s, u"continue"_s}));
}

TEST_F(StandInDebuggeeTest, EndsWithTheSession) {
    startUnderSession(standInDebuggee(), environment);
    session.DisposeAsync().waitForFinished();
    ASSERT_TRUE(programEnded());
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(recordLines(record()), (QStringList{u"connected"_s, u"end of session"_s}));
}

TEST_F(StandInDebuggeeTest, CanBeToldNeverToConnect) {
    environment.insert(QString::fromLatin1(StandInDebuggee::NeverConnectVariable), u"1"_s);
    environment.insert(u"MORVANE_DEBUG_PIPE"_s, session.socketPath());
    const QFuture<void> connected = session.WaitForConnectionAsync();
    program.setProcessEnvironment(environment);
    program.start(standInDebuggee(), {});
    ASSERT_TRUE(program.waitForStarted());
    // The wait for a connection began before the process started, and events are processed for 200
    // ms, so a connection would have had time to show in the future.
    const QDeadlineTimer wait(200);
    while (!wait.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(connected.isFinished());
    EXPECT_EQ(program.state(), QProcess::Running);
    EXPECT_TRUE(recordLines(record()).isEmpty());
}

} // namespace
