// The debug fixtures built from their sources through the build pipeline and played with the
// IDE's debug session: the whole chain from the emitted hooks to the session's events.

#include "BuiltPrograms.h"
#include "DebugTestSupport.h"

#include "debug/DebugPipeProtocol.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace Morvane;
using namespace DebugTests;
using namespace ProgramTests;
using namespace Qt::Literals::StringLiterals;

namespace {

class DebuggedProgramTest : public BuiltProgramTest, protected DebuggedProgramDriver {
protected:
    // Builds the fixture, starts it under the session and waits until it reports ready.
    void startDebugged(const QString &fixture) {
        const QString executable =
            buildCopyOf(QStringLiteral(MORVANE_FIXTURES_DIR "/debug/") + fixture + u".mv"_s);
        ASSERT_FALSE(executable.isEmpty());
        startUnderSession(executable, headlessEnvironment(), m_folder.path());
    }

    // Runs a fixture that fails a runtime check on line 4, column 1: it stops there with the
    // variable shown, and goes on to report the error and exit with 1.
    void expectErrorStop(const QString &fixture, const QString &variable, const QString &shown,
                         const std::string &report) {
        startDebugged(fixture);
        session.SetBreakpointsAsync({}).waitForFinished();
        EXPECT_EQ(waitForStop(1),
                  (DebugStopInfo{MorvaneDebugStopReason::Error, m_source, 4, 1, 1}));
        EXPECT_EQ(hover(variable), shown);
        session.SendSimpleCommandAsync(DebugMessageKind::Continue, true).waitForFinished();
        finish();
        EXPECT_EQ(program.exitCode(), 1);
        EXPECT_EQ(program.readAllStandardError().toStdString(), m_source.toStdString() + report);
        EXPECT_EQ(program.readAllStandardOutput(), "");
    }
};

TEST_F(DebuggedProgramTest, StopsInARoutineShowsVariablesStepsAndRunsToTheEnd) {
    startDebugged(u"Game"_s);
    session.SetBreakpointsAsync({{m_source, 16}}).waitForFinished();

    EXPECT_EQ(waitForStop(1),
              (DebugStopInfo{MorvaneDebugStopReason::Breakpoint, m_source, 16, 5, 3}));
    EXPECT_TRUE(session.IsPaused());
    EXPECT_EQ(hover(u"score"_s), u"score = 42"_s);
    EXPECT_EQ(hover(u"points"_s), u"points = 3"_s);
    EXPECT_EQ(hover(u"hero"_s), u"hero = Player\r\n"
                                "  Inv = Inventory\r\n"
                                "    Count = 2\r\n"
                                "  Name = \"Ada\"\r\n"
                                "  Partner = Player\r\n"
                                "  Scores = Array of Integer\r\n"
                                "  X = 3\r\n"
                                "  Y = 4"_s);

    EXPECT_EQ(command(DebugMessageKind::StepOver),
              (DebugStopInfo{MorvaneDebugStopReason::Step, m_source, 17, 5, 3}));
    EXPECT_EQ(hover(u"bonus"_s), u"bonus = 6"_s);

    // A call standing as a statement is placed at column 1.
    EXPECT_EQ(command(DebugMessageKind::StepOut),
              (DebugStopInfo{MorvaneDebugStopReason::Step, m_source, 23, 1, 2}));
    EXPECT_EQ(hover(u"points"_s), u"<none>"_s);
    EXPECT_EQ(hover(u"score"_s), u"score = 48"_s);

    session.SendSimpleCommandAsync(DebugMessageKind::Continue, true).waitForFinished();
    finish();
    EXPECT_EQ(events.stops().size(), 3);
    EXPECT_EQ(events.closedCount(), 1);
    EXPECT_EQ(program.readAllStandardOutput(), "Ada\nshown\n48\n");
    EXPECT_EQ(program.exitCode(), 0);
}

// Each statement is a stop, those that the copy without debug hooks records no location for as
// much as the others, and each shows the values it has made so far.
TEST_F(DebuggedProgramTest, StepsThroughEveryStatementOfALoop) {
    startDebugged(u"Stepping"_s);
    session.SetBreakpointsAsync({{m_source, 3}}).waitForFinished();
    EXPECT_EQ(waitForStop(1),
              (DebugStopInfo{MorvaneDebugStopReason::Breakpoint, m_source, 3, 1, 1}));
    const struct {
        int Line;
        int Column;
        QString Shown;
    } steps[] = {
        {4, 5, u"total = 0"_s},  {5, 5, u"total = 10"_s}, {4, 5, u"total = 10"_s},
        {5, 5, u"total = 30"_s}, {7, 1, u"total = 30"_s},
    };
    for (const auto &[line, column, shown] : steps) {
        EXPECT_EQ(command(DebugMessageKind::StepOver),
                  (DebugStopInfo{MorvaneDebugStopReason::Step, m_source, line, column, 1}));
        EXPECT_EQ(hover(u"total"_s), shown) << line;
    }
    EXPECT_EQ(hover(u"text"_s), u"text = \"30\""_s);
    session.SendSimpleCommandAsync(DebugMessageKind::Continue, true).waitForFinished();
    finish();
    EXPECT_EQ(program.readAllStandardOutput(), "30\n");
    EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(DebuggedProgramTest, KillingAPausedProgramClosesTheSession) {
    startDebugged(u"Game"_s);
    session.SetBreakpointsAsync({{m_source, 16}}).waitForFinished();
    ASSERT_EQ(waitForStop(1).LineNumber, 16);
    program.kill();
    ASSERT_TRUE(waitUntil([&] { return events.closedCount() == 1; }));
    EXPECT_FALSE(session.IsPaused());
    EXPECT_TRUE(programEnded());
}

TEST_F(DebuggedProgramTest, AFailedIndexCheckStopsWithReasonErrorAtItsLine) {
    expectErrorStop(u"IndexFailure"_s, u"position"_s, u"position = 5"_s,
                    ":4:1: runtime error: index 5 is out of range for dimension 0 of array "
                    "'values' with length 3\n");
}

TEST_F(DebuggedProgramTest, AnIntegerDivisionByZeroStopsWithReasonErrorAtItsLine) {
    expectErrorStop(u"DivisionFailure"_s, u"divisor"_s, u"divisor = 0"_s,
                    ":4:1: runtime error: division by zero\n");
}

} // namespace
