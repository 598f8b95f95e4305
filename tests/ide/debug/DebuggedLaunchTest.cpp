#include "ProgramTestSupport.h"

#include "StandInDebuggee.h"
#include "debug/DebugPipeName.h"
#include "debug/LaunchEnvironment.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

using namespace Morvane;
using namespace DebugTests;
using namespace Qt::Literals::StringLiterals;

namespace {

enum class ConnectionOutcome { Pending, Connected, Cancelled, Failed };

// As the window watches the connection: a cancellation is silent, a failure is reported.
QCoro::Task<void> observeConnection(QFuture<void> connection, ConnectionOutcome &outcome) {
    try {
        co_await connection;
    } catch (...) {
        outcome = ConnectionOutcome::Failed;
        co_return;
    }
    outcome = connection.isCanceled() ? ConnectionOutcome::Cancelled : ConnectionOutcome::Connected;
}

QCoro::Task<bool> dispose(NativeDebugSession &session) {
    co_await session.DisposeAsync();
    co_return true;
}

// A debug run driven as the main window drives it: the session made on this thread, which
// stands for the UI thread, its events taken through this thread's event loop, the program
// launched with the session's socket, the connection watched and the session disposed as
// coroutines that never block the thread.
class DebuggedLaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        environment.insert(QString::fromLatin1(StandInDebuggee::RecordVariable), record());
        QObject::connect(session.get(), &NativeDebugSession::Ready, &window, [this] {
            EXPECT_EQ(QThread::currentThread(), window.thread());
            seen.append(u"ready"_s);
            session->SetBreakpointsAsync({{u"/games/main.mv"_s, 3}}).waitForFinished();
        });
        QObject::connect(session.get(), &NativeDebugSession::Stopped, &window,
                         [this](const DebugStopInfo &stop) {
                             EXPECT_EQ(QThread::currentThread(), window.thread());
                             seen.append(u"paused at "_s + stop.FilePath + u':' +
                                         QString::number(stop.LineNumber));
                         });
        QObject::connect(session.get(), &NativeDebugSession::Closed, &window,
                         [this] { seen.append(u"closed"_s); });
    }

    std::unique_ptr<LaunchedProgram> launch() {
        auto program = std::make_unique<LaunchedProgram>(
            standInDebuggee(), launchEnvironment(environment, session->socketPath()));
        connection = observeConnection(session->WaitForConnectionAsync(), outcome);
        program->start();
        return program;
    }

    // Stop, then the session's end, as the window's Stop does.
    void stopAndDispose(LaunchedProgram &program) {
        EXPECT_EQ(awaitTask(program.stop()).outcome, ProgramStopOutcome::Stopped);
        QObject::disconnect(session.get(), nullptr, &window, nullptr);
        EXPECT_TRUE(awaitTask(dispose(*session)));
        session.reset();
    }

    QString record() const { return folder.filePath(u"record"_s); }

    QTemporaryDir folder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QObject window;
    std::unique_ptr<NativeDebugSession> session =
        std::make_unique<NativeDebugSession>(newDebugPipeName());
    QStringList seen;
    ConnectionOutcome outcome = ConnectionOutcome::Pending;
    QCoro::Task<void> connection;
};

TEST_F(DebuggedLaunchTest, APausedProgramIsStoppedAndItsSessionEnded) {
    environment.insert(QString::fromLatin1(StandInDebuggee::StopFileVariable), u"/games/main.mv"_s);
    environment.insert(QString::fromLatin1(StandInDebuggee::StopLineVariable), u"3"_s);
    const std::unique_ptr<LaunchedProgram> program = launch();
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(outcome, ConnectionOutcome::Connected);
    EXPECT_EQ(seen, (QStringList{u"ready"_s, u"paused at /games/main.mv:3"_s}));
    EXPECT_TRUE(session->IsPaused());

    stopAndDispose(*program);
    EXPECT_EQ(recordLines(record()), (QStringList{u"connected"_s, u"breakpoints 1"_s,
                                                  u"breakpoint 3 /games/main.mv"_s, u"stopped"_s}));
}

TEST_F(DebuggedLaunchTest, AProgramThatNeverConnectsEndsWithACancelledWaitOnly) {
    environment.insert(QString::fromLatin1(StandInDebuggee::NeverConnectVariable), u"1"_s);
    const std::unique_ptr<LaunchedProgram> program = launch();
    settle();
    EXPECT_EQ(outcome, ConnectionOutcome::Pending);

    stopAndDispose(*program);
    EXPECT_TRUE(waitUntil([&] { return outcome != ConnectionOutcome::Pending; }));
    EXPECT_EQ(outcome, ConnectionOutcome::Cancelled);
    EXPECT_TRUE(seen.isEmpty());
}

// A program that keeps the pipe open without a word holds the disposal for a few seconds;
// the thread that awaits it goes on serving its event loop meanwhile. (A session whose reader
// had not started reading yet ends at once, so the ticks are weighed against the time taken.)
TEST_F(DebuggedLaunchTest, DisposingASilentProgramsSessionLeavesTheEventLoopRunning) {
    FakeDebugProgram silent(*session);
    QEventLoop pause;
    QTimer::singleShot(200, &pause, &QEventLoop::quit);
    pause.exec();
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    QObject::disconnect(session.get(), nullptr, &window, nullptr);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(awaitTask(dispose(*session)));
    EXPECT_GE(ticks, clock.elapsed() / 40);
}

} // namespace
