/*
 * Compiles small C programs with clang together with the runtime's sources, runs them as real
 * processes and checks how they behave with a debugger attached. Some tests go through the real
 * session: start the program, send a breakpoint list, wait for the stop, then hover, step or
 * continue. Others put a bare socket in the session's place and compare the bytes in both
 * directions. Either way a breakpoint list is sent before a stop is expected, and the process's
 * output and exit code show whether debugging disturbed the program.
 */
#include "DebugTestSupport.h"

#include "codegen/ToolchainProfile.h"
#include "debug/DebugPipeProtocol.h"

#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Morvane;
using namespace DebugTests;
using namespace Qt::Literals::StringLiterals;

namespace {

// Breakpoints are set with this path and stops must report the same text; the tests open no file
// there.
const QString gameSource = u"/games/demo/Game.mv"_s;
const QString runtimeFolder = QStringLiteral(MORVANE_SOURCE_DIR "/MorvaneRuntime");

// A program laid out as the C emitter writes it, built the way the native builder builds
// programs: clang compiles it together with the runtime's sources.
class DebuggedProgramTest : public ::testing::Test, protected DebuggedProgramDriver {
protected:
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so without clang the
    // tests count as skipped and build never sees an empty compiler path.
    void SetUp() override {
        m_clang = QStandardPaths::findExecutable(u"clang"_s);
        if (m_clang.isEmpty())
            GTEST_SKIP() << "clang was not found on PATH";
        ASSERT_TRUE(m_folder.isValid());
    }

    // Compiles one fixture, so "Game" becomes debug/Game.c under the fixtures folder, and returns
    // the executable's path. The path comes back even when clang fails; the failed expectation is
    // what marks the test.
    QString build(const QString &fixture) {
        const QString executable = m_folder.filePath(fixture);
        QProcess compile;
        // clang writes its diagnostics to standard error; merging the channels lets the one
        // readAll below show them.
        compile.setProcessChannelMode(QProcess::MergedChannels);
        const ToolchainProfile &profile = toolchainProfile(RuntimePlatform::Linux);
        // The lone -I takes the following argument as its folder. Libraries come after the
        // sources, because a linker may resolve symbols in the order of its inputs.
        compile.start(
            m_clang,
            QStringList{u"-O3"_s, u"-std=c17"_s, u"-Wno-gnu-folding-constant"_s,
                        u"-Werror=int-conversion"_s, u"-I"_s + runtimeFolder, u"-I"_s,
                        profile.SdlIncludeDirectory}
                << profile.systemIncludeArguments()
                << QStringList{QStringLiteral(MORVANE_FIXTURES_DIR "/debug/") + fixture + u".c"_s,
                               runtimeFolder + u"/MorvaneRuntime.Linux.c"_s, u"-lSDL2"_s}
                << profile.systemLibraryArguments() << QStringList{u"-o"_s, executable});
        // A timeout of -1 waits as long as the compiler needs; the exit code means nothing before
        // it has finished.
        compile.waitForFinished(-1);
        EXPECT_EQ(compile.exitCode(), 0) << compile.readAll().toStdString();
        return executable;
    }

    // The build is complete before the session starts the program, so compile time does not eat
    // into the wait for readiness.
    void startDebugged(const QString &fixture) {
        startUnderSession(build(fixture), QProcessEnvironment::systemEnvironment());
    }

    QString m_clang;
    QTemporaryDir m_folder;
};

TEST_F(DebuggedProgramTest, StopsAtABreakpointStepsAndRunsToTheEnd) {
    startDebugged(u"Game"_s);
    session.SetBreakpointsAsync({{gameSource, 16}}).waitForFinished();

    EXPECT_EQ(waitForStop(1),
              (DebugStopInfo{MorvaneDebugStopReason::Breakpoint, gameSource, 16, 5, 3}));
    EXPECT_TRUE(session.IsPaused());
    EXPECT_EQ(hover(u"score"_s), u"score = 42"_s);
    // The hovered word differs in case and carries a % suffix, yet the variable is found and shown
    // under its own name.
    EXPECT_EQ(hover(u"Points%"_s), u"points = 3"_s);
    EXPECT_EQ(hover(u"bonus"_s), u"bonus = 0"_s);
    // Members are listed alphabetically, two spaces deeper per level and joined with CR LF. The
    // program itself sends them in another order, X and Y before Inv.
    EXPECT_EQ(hover(u"hero"_s), u"hero = Player\r\n"
                                "  Inv = Inventory\r\n"
                                "    Count = 2\r\n"
                                "  Name = \"Ada\"\r\n"
                                "  Partner = Player\r\n"
                                "  Scores = Array of Integer\r\n"
                                "  X = 3\r\n"
                                "  Y = 4"_s);
    EXPECT_EQ(hover(u"player"_s), u"<none>"_s) << "the caller's frame is not in scope";

    EXPECT_EQ(command(DebugMessageKind::StepOver),
              (DebugStopInfo{MorvaneDebugStopReason::Step, gameSource, 17, 5, 3}));
    EXPECT_EQ(hover(u"bonus"_s), u"bonus = 6"_s);

    EXPECT_EQ(command(DebugMessageKind::StepOut),
              (DebugStopInfo{MorvaneDebugStopReason::Step, gameSource, 23, 5, 2}));
    EXPECT_EQ(hover(u"points"_s), u"<none>"_s);
    EXPECT_TRUE(hover(u"player"_s).startsWith(u"player = Player\r\n  Inv = Inventory"_s));
    EXPECT_EQ(hover(u"score"_s), u"score = 48"_s);

    // No further stop follows, so the command is sent directly; command() would wait for a fourth
    // stop that never comes.
    session.SendSimpleCommandAsync(DebugMessageKind::Continue, true).waitForFinished();
    finish();
    EXPECT_EQ(events.stops().size(), 3);
    EXPECT_EQ(events.closedCount(), 1);
    EXPECT_FALSE(session.IsPaused());
    EXPECT_EQ(program.readAllStandardOutput(), "Ada\nshown\n48\n");
    EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(DebuggedProgramTest, StepIntoEntersTheCalledRoutine) {
    startDebugged(u"Game"_s);
    session.SetBreakpointsAsync({{gameSource, 22}}).waitForFinished();
    EXPECT_EQ(waitForStop(1),
              (DebugStopInfo{MorvaneDebugStopReason::Breakpoint, gameSource, 22, 5, 2}));
    EXPECT_EQ(command(DebugMessageKind::StepInto),
              (DebugStopInfo{MorvaneDebugStopReason::Step, gameSource, 15, 5, 3}));
    EXPECT_EQ(command(DebugMessageKind::StepOver),
              (DebugStopInfo{MorvaneDebugStopReason::Step, gameSource, 16, 5, 3}));
    // A new list replaces the old one while the program is paused.
    session.SetBreakpointsAsync({{gameSource, 34}}).waitForFinished();
    EXPECT_EQ(command(DebugMessageKind::Continue),
              (DebugStopInfo{MorvaneDebugStopReason::Breakpoint, gameSource, 34, 1, 1}));
    session.SendSimpleCommandAsync(DebugMessageKind::Continue, true).waitForFinished();
    finish();
    EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(DebuggedProgramTest, KillingAPausedProgramClosesTheSession) {
    startDebugged(u"Game"_s);
    session.SetBreakpointsAsync({{gameSource, 16}}).waitForFinished();
    ASSERT_EQ(waitForStop(1).LineNumber, 16);
    // On Linux this is SIGKILL, which leaves the program no chance to say goodbye: the session has
    // to notice the end from the closed connection.
    program.kill();
    ASSERT_TRUE(waitUntil([&] { return events.closedCount() == 1; }));
    EXPECT_FALSE(session.IsPaused());
    EXPECT_EQ(hover(u"score"_s), u"<none>"_s);
    EXPECT_TRUE(programEnded());
}

TEST_F(DebuggedProgramTest, ARunningProgramTakesNewBreakpoints) {
    startDebugged(u"Counter"_s);
    // The empty list goes first so that the breakpoint arrives in a later list, not in the opening
    // one.
    session.SetBreakpointsAsync({}).waitForFinished();
    session.SetBreakpointsAsync({{u"/games/demo/Counter.mv"_s, 3}}).waitForFinished();
    EXPECT_EQ(waitForStop(1), (DebugStopInfo{MorvaneDebugStopReason::Breakpoint,
                                             u"/games/demo/Counter.mv"_s, 3, 5, 1}));
    // The value depends on how many passes ran before the breakpoint arrived, so only its form is
    // checked here.
    const QString counted = hover(u"count"_s);
    EXPECT_TRUE(counted.startsWith(u"count = "_s)) << counted.toStdString();
    EXPECT_EQ(command(DebugMessageKind::Continue).LineNumber, 3) << "the next pass stops again";
    // mid(8) skips the eight characters of "count = ": if the first stop showed "count = 41", the
    // next pass must show "count = 42".
    EXPECT_EQ(hover(u"count"_s), u"count = "_s + QString::number(counted.mid(8).toLongLong() + 1));
    program.kill();
    ASSERT_TRUE(waitUntil([&] { return events.closedCount() == 1; }));
    EXPECT_TRUE(programEnded());
}

// With no breakpoints set, only the failed check can cause the stop. It pauses where position can
// still be read, and its 5 is the index named in the error text; once continued, the program ends
// with code 1.
TEST_F(DebuggedProgramTest, AFailedIndexCheckStopsWithReasonError) {
    startDebugged(u"IndexFailure"_s);
    session.SetBreakpointsAsync({}).waitForFinished();
    EXPECT_EQ(waitForStop(1), (DebugStopInfo{MorvaneDebugStopReason::Error,
                                             u"/games/demo/IndexFailure.mv"_s, 4, 1, 1}));
    EXPECT_EQ(hover(u"position"_s), u"position = 5"_s);
    session.SendSimpleCommandAsync(DebugMessageKind::Continue, true).waitForFinished();
    finish();
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_EQ(program.readAllStandardError(),
              "/games/demo/IndexFailure.mv:4:1: runtime error: index 5 is out of range for "
              "dimension 0 of array 'values' with length 3\n");
    EXPECT_EQ(program.readAllStandardOutput(), "");
}

// The variable names a path in the fresh folder where no socket exists, so connecting fails and
// the system's text for that error ends the message. Output and exit code match a run that was
// debugged to its end.
TEST_F(DebuggedProgramTest, WithoutAListeningIdeTheProgramRunsOn) {
    const QString executable = build(u"Game"_s);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString missing = m_folder.filePath(u"no-such-socket"_s);
    environment.insert(u"MORVANE_DEBUG_PIPE"_s, missing);
    program.setProcessEnvironment(environment);
    program.start(executable, {});
    ASSERT_TRUE(programEnded());
    EXPECT_EQ(program.readAllStandardOutput(), "Ada\nshown\n48\n");
    EXPECT_EQ(
        program.readAllStandardError().toStdString(),
        (u"Debugger: could not connect to '"_s + missing + u"': No such file or directory\n"_s)
            .toStdString());
    EXPECT_EQ(program.exitCode(), 0);
}

// The IDE's side played byte by byte, to see exactly what the runtime sends and reads.
class ProgramAgainstAFakeIde : public DebuggedProgramTest {
protected:
    // The listener is made before the program starts, because a program that finds no socket runs
    // on without a debugger.
    void startWithFakeIde(const QString &fixture = u"Game"_s) {
        const QString executable = build(fixture);
        const QString socketPath = m_folder.filePath(u"ide.socket"_s);
        ide = std::make_unique<FakeIde>(socketPath);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"MORVANE_DEBUG_PIPE"_s, socketPath);
        program.setProcessEnvironment(environment);
        program.start(executable, {});
        ASSERT_TRUE(ide->accept());
        // The program opens with this one byte; reading it here leaves the stream at the start of
        // the next message for the test.
        ASSERT_EQ(ide->receive(1), QByteArray(1, char(0x40)));
    }

    // Null until startWithFakeIde has run. As a member of the derived class it is destroyed before
    // the temporary folder that holds its socket.
    std::unique_ptr<FakeIde> ide;
};

TEST_F(ProgramAgainstAFakeIde, SendsGlobalsAndTheirMembersAsDottedPaths) {
    startWithFakeIde();
    // The kind byte 01, the count 1 as four little-endian bytes, then the path and line of the
    // single breakpoint.
    ide->send(QByteArray::fromHex("01 01000000") + textBytes("/games/demo/Game.mv") +
              int32Bytes(34));
    // A parent comes before its members, as hero.Inv before hero.Inv.Count. hero.Scores and
    // hero.Partner are named by type only, with nothing below them.
    const QByteArray expected = stopMessage(1, 34, 1, 1, "/games/demo/Game.mv",
                                            {{"score", "48"},
                                             {"hero", "Player"},
                                             {"hero.X", "3"},
                                             {"hero.Y", "4"},
                                             {"hero.Inv", "Inventory"},
                                             {"hero.Inv.Count", "2"},
                                             {"hero.Name", "\"Ada\""},
                                             {"hero.Scores", "Array of Integer"},
                                             {"hero.Partner", "Player"}});
    // receive returns fewer bytes if the program closes early, so a short message fails the
    // comparison; the hex form makes a difference readable.
    EXPECT_EQ(ide->receive(expected.size()).toHex(' '), expected.toHex(' '));
    // The byte 2 resumes the paused program, which then sends 0x42 as its last byte and closes.
    ide->send(QByteArray(1, char(2)));
    EXPECT_EQ(ide->receive(1), QByteArray(1, char(0x42)));
    EXPECT_TRUE(ide->otherEndClosed());
    ASSERT_TRUE(programEnded());
    EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(ProgramAgainstAFakeIde, ShowsWildValuesWithoutCrashing) {
    startWithFakeIde(u"WildValues"_s);
    ide->send(QByteArray::fromHex("01 01000000") + textBytes("/games/demo/WildValues.mv") +
              int32Bytes(9));
    const std::optional<ReceivedStop> stop = receiveStop(*ide);
    ASSERT_TRUE(stop.has_value());
    // Values are looked up by name here, so this test does not depend on the order in which they
    // are sent.
    QMap<QByteArray, QByteArray> values;
    for (const auto &[name, value] : stop->Variables)
        values.insert(name, value);
    EXPECT_EQ(values.value("wildText"), "(unreadable)");
    // The node still shows its type name, while each member that has to be read through it is
    // unreadable.
    EXPECT_EQ(values.value("wildNode"), "Node");
    EXPECT_EQ(values.value("wildNode.Value"), "(unreadable)");
    EXPECT_EQ(values.value("wildNode.Next"), "(unreadable)");
    EXPECT_EQ(values.value("wildNode.Label"), "(unreadable)");
    QByteArray path = "chain";
    // Depth 1 is chain.Next with the value 2 and depth 7 has the value 8. At depth 8 the node is
    // still named but its Value is not sent, and QMap::value gives an empty array for a missing
    // name.
    for (int depth = 1; depth <= 8; ++depth) {
        path += ".Next";
        EXPECT_EQ(values.value(path), "Node") << path.toStdString();
        EXPECT_EQ(values.value(path + ".Value"), depth < 8 ? QByteArray::number(depth + 1) : "")
            << path.toStdString();
    }
    EXPECT_FALSE(values.contains(path + ".Next")) << "followed no deeper";
    EXPECT_EQ(values.value("chain.Label"), "\"\"");
    // Each pass adds one two-byte UTF-8 character, 4094 bytes in all. The cut must fall between
    // characters, and the dots stand inside the closing quote.
    QByteArray shownText = "\"";
    for (int i = 0; i < 2047; ++i)
        shownText += "\xc3\xa9";
    EXPECT_EQ(values.value("longText"), shownText + "...\"");
    EXPECT_EQ(values.value("ratio"), "0.1");
    EXPECT_EQ(values.value("half"), "0.5");
    EXPECT_EQ(values.value("ready"), "True");
    ide->send(QByteArray(1, char(2)));
    EXPECT_EQ(ide->receive(1), QByteArray(1, char(0x42)));
    ASSERT_TRUE(programEnded());
    EXPECT_EQ(program.exitCode(), 0);
}

// A negative byte count is the empty path and takes only its own four bytes: the next
// breakpoint of the list still stops the program.
TEST_F(ProgramAgainstAFakeIde, ANegativePathLengthReadsAsAnEmptyPath) {
    startWithFakeIde();
    ide->send(QByteArray::fromHex("01 02000000") + int32Bytes(-5) + int32Bytes(34) +
              textBytes("/games/demo/Game.mv") + int32Bytes(34));
    const std::optional<ReceivedStop> stop = receiveStop(*ide);
    ASSERT_TRUE(stop.has_value());
    EXPECT_EQ(stop->LineNumber, 34);
    EXPECT_EQ(stop->FilePath, "/games/demo/Game.mv");
    ide->send(QByteArray(1, char(2)));
    EXPECT_EQ(ide->receive(1), QByteArray(1, char(0x42)));
    ASSERT_TRUE(programEnded());
    EXPECT_EQ(program.exitCode(), 0);
}

// The list is empty and the debugger stays attached: the program reports its end.
TEST_F(ProgramAgainstAFakeIde, ANegativeBreakpointCountIsAnEmptyList) {
    startWithFakeIde();
    ide->send(QByteArray::fromHex("01") + int32Bytes(-1));
    EXPECT_EQ(ide->receive(1), QByteArray(1, char(0x42)));
    EXPECT_TRUE(ide->otherEndClosed());
    ASSERT_TRUE(programEnded());
    EXPECT_EQ(program.readAllStandardOutput(), "Ada\nshown\n48\n");
    EXPECT_EQ(program.exitCode(), 0);
}

// The name also becomes the suffix of the test's name, so it must be unique and hold only
// characters that GoogleTest accepts there.
struct BrokenCommandCase {
    const char *name;
    QByteArray bytes;

    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of a
    // dump of the struct.
    friend void PrintTo(const BrokenCommandCase &value, std::ostream *out) { *out << value.name; }
};

class BrokenCommands : public ProgramAgainstAFakeIde,
                       public ::testing::WithParamInterface<BrokenCommandCase> {};

// The runtime lets go of a debugger that breaks the format and runs on without it.
TEST_P(BrokenCommands, DetachTheDebuggerAndTheProgramRunsOn) {
    startWithFakeIde();
    ide->send(GetParam().bytes);
    // The stream ends without the 0x42 of a normal end, so nothing was sent after the broken
    // command.
    EXPECT_TRUE(ide->otherEndClosed());
    ASSERT_TRUE(programEnded());
    EXPECT_EQ(program.readAllStandardOutput(), "Ada\nshown\n48\n");
    EXPECT_EQ(program.exitCode(), 0);
}

// Both limits are exceeded by exactly one, and the announced entries or text never follow: the
// program has to refuse on the number alone instead of waiting for more bytes.
INSTANTIATE_TEST_SUITE_P(
    Messages, BrokenCommands,
    ::testing::Values(
        BrokenCommandCase{"CountOverTheLimit",
                          QByteArray::fromHex("01") + int32Bytes(DebugPipeCountLimit + 1)},
        BrokenCommandCase{"PathOverTheLimit", QByteArray::fromHex("01 01000000") +
                                                  int32Bytes(DebugPipeTextByteLimit + 1)},
        BrokenCommandCase{"UnknownKind", QByteArray::fromHex("09")},
        BrokenCommandCase{"EndOfSession", QByteArray::fromHex("07")}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
