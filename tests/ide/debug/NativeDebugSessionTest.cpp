/*
 * Plays both ends of a debug connection: FakeDebugProgram connects to the session under test,
 * sends raw message bytes and reads back what the session writes. SessionEvents gathers the ready,
 * stop and closed events. Messages are handled asynchronously, so a test sends bytes, waits with
 * waitUntil for a count or state to change, and only then looks up paused variables. Two
 * parameterized suites cover the exact bytes of breakpoint lists and the input that must end a
 * session.
 */
#include "DebugTestSupport.h"

#include "debug/DebugPipeProtocol.h"
#include "support/Errors.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Morvane;
using namespace DebugTests;
using namespace Qt::Literals::StringLiterals;

namespace {

class NativeDebugSessionTest : public ::testing::Test {
protected:
    // Must stay declared before events, which is built from it and has to be destroyed first.
    NativeDebugSession session{uniquePipeName()};
    SessionEvents events{session};
};

// A message without fields is its kind byte alone, so this builds both what the program sends and
// what a command is expected to write.
QByteArray kindByte(quint8 kind) {
    return QByteArray(1, char(kind));
}

struct BreakpointListCase {
    // Becomes part of the test's name, so it must be unique in its list and hold only letters,
    // digits or underscores.
    const char *name;
    QList<DebugBreakpoint> breakpoints;
    // The whole message: the kind byte 01, the number of breakpoints, then for each one the path's
    // byte count, the path in UTF-8 and the line. Numbers take four bytes, lowest byte first.
    QByteArray bytes;

    // GoogleTest finds this by argument lookup and prints the case's name instead of a dump of its
    // members.
    friend void PrintTo(const BreakpointListCase &value, std::ostream *out) { *out << value.name; }
};

class BreakpointListBytes : public NativeDebugSessionTest,
                            public ::testing::WithParamInterface<BreakpointListCase> {};

TEST_P(BreakpointListBytes, AreWrittenWhole) {
    FakeDebugProgram program(session);
    session.SetBreakpointsAsync(GetParam().breakpoints).waitForFinished();
    // Compared as spaced hex so that a failure shows which byte differs.
    EXPECT_EQ(program.receive(GetParam().bytes.size()).toHex(' '), GetParam().bytes.toHex(' '));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, BreakpointListBytes,
    ::testing::Values(BreakpointListCase{"Empty", {}, QByteArray::fromHex("01 00000000")},
                      BreakpointListCase{"OneWindowsPath",
                                         {{u"C:\\Game\\main.mv"_s, 12}},
                                         QByteArray::fromHex("01 01000000 0f000000") +
                                             "C:\\Game\\main.mv" + QByteArray::fromHex("0c000000")},
                      BreakpointListCase{"TwoWithUtf8Path",
                                         {{u"/g/caf\u00e9.mv"_s, 1}, {u"/g/b.mv"_s, 300}},
                                         QByteArray::fromHex("01 02000000 0b000000") +
                                             "/g/caf\xc3\xa9.mv" +
                                             QByteArray::fromHex("01000000 07000000") + "/g/b.mv" +
                                             QByteArray::fromHex("2c010000")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(NativeDebugSessionTest, RunCommandsAreSingleBytes) {
    FakeDebugProgram program(session);
    // No stop has arrived, so this also shows that run commands are written while the session is
    // not paused. Each byte is read before the next command goes out, which ties a mismatch to one
    // command.
    for (quint8 command : {DebugMessageKind::Continue, DebugMessageKind::StepInto,
                           DebugMessageKind::StepOver, DebugMessageKind::StepOut}) {
        session.SendSimpleCommandAsync(command, true).waitForFinished();
        EXPECT_EQ(program.receive(1), kindByte(command));
    }
}

TEST_F(NativeDebugSessionTest, ReadyAndStopRaiseEventsWithTheStopAsSent) {
    FakeDebugProgram program(session);
    program.send(kindByte(0x40));
    ASSERT_TRUE(waitUntil([&] { return events.readyCount() == 1; }));
    // Being ready is not a pause; only a stop sets the paused state.
    EXPECT_FALSE(session.IsPaused());

    // The three numbers after the reason must come back in the same order, 16, 5, 3, with the line
    // number first.
    program.send(stopMessage(1, 16, 5, 3, "/games/main.mv", {{"score", "42"}}));
    ASSERT_TRUE(waitUntil([&] { return events.stops().size() == 1; }));
    EXPECT_EQ(events.stops().first(),
              (DebugStopInfo{MorvaneDebugStopReason::Breakpoint, u"/games/main.mv"_s, 16, 5, 3}));
    EXPECT_EQ(events.pausedAtStops(), QList<bool>{true});
    EXPECT_TRUE(session.IsPaused());
    QString display;
    // The lookup ignores case and the type suffix, and the answer uses the spelling the program
    // sent.
    EXPECT_TRUE(session.TryGetPausedVariableDisplay(u"Score%"_s, display));
    EXPECT_EQ(display, u"score = 42"_s);
    EXPECT_EQ(events.closedCount(), 0);
}

// The IDE's window receives the events through its own event loop.
TEST_F(NativeDebugSessionTest, EventsReachReceiversOnOtherThreadsThroughTheirEventLoop) {
    QObject receiver;
    QList<DebugStopInfo> stops;
    int closed = 0;
    // With receiver as context, an event raised on another thread is queued to this one. Both
    // lambdas therefore run here, while waitUntil turns the event loop, and the plain locals need
    // no lock.
    QObject::connect(&session, &NativeDebugSession::Stopped, &receiver,
                     [&](const DebugStopInfo &stop) { stops.append(stop); });
    QObject::connect(&session, &NativeDebugSession::Closed, &receiver, [&] { ++closed; });
    FakeDebugProgram program(session);
    program.send(stopMessage(4, 7, 2, 1, "/m.mv", {}));
    program.close();
    // Waiting for the close is enough: events queued to one receiver arrive in the order they were
    // raised, so the stop must be in the list by then.
    ASSERT_TRUE(waitUntil([&] { return closed == 1; }));
    ASSERT_EQ(stops.size(), 1);
    EXPECT_EQ(stops.first(), (DebugStopInfo{MorvaneDebugStopReason::Error, u"/m.mv"_s, 7, 2, 1}));
}

TEST_F(NativeDebugSessionTest, StopTablesFollowTheNamesSent) {
    FakeDebugProgram program(session);
    // Three entries leave one in the table. The blank name is dropped, but its value must still be
    // read, or the bytes of the third entry would be taken for something else.
    program.send(stopMessage(2, 1, 1, 1, "/m.mv", {{"x", "1"}, {"   ", "skipped"}, {"X", "2"}}));
    ASSERT_TRUE(waitUntil([&] { return events.stops().size() == 1; }));
    QString display;
    // No key equals X% as given, so the suffix is dropped and the stored spelling x is shown. The
    // plain X below matches at once, ignoring case, and keeps the caller's spelling.
    EXPECT_TRUE(session.TryGetPausedVariableDisplay(u"X%"_s, display));
    EXPECT_EQ(display, u"x = 2"_s) << "one entry, first spelling, last value";
    EXPECT_TRUE(session.TryGetPausedVariableDisplay(u"X"_s, display));
    EXPECT_EQ(display, u"X = 2"_s) << "a key found as given is shown as given";
    EXPECT_FALSE(session.TryGetPausedVariableDisplay(u"   "_s, display));

    // A second stop without a continue in between replaces the table rather than adding to it.
    program.send(stopMessage(2, 2, 1, 1, "/m.mv", {}));
    ASSERT_TRUE(waitUntil([&] { return events.stops().size() == 2; }));
    EXPECT_TRUE(session.IsPaused());
    // Filled beforehand to prove that a failed lookup clears the output argument.
    display = u"stale"_s;
    EXPECT_FALSE(session.TryGetPausedVariableDisplay(u"x"_s, display)) << "count 0 empties it";
    EXPECT_EQ(display, u""_s);
}

TEST_F(NativeDebugSessionTest, ReasonsThatNameNoMemberAreKept) {
    FakeDebugProgram program(session);
    // An unknown reason is passed on as its number and does not end the session, unlike an unknown
    // message kind. The empty path is accepted too.
    program.send(stopMessage(9, 1, 1, 1, "", {}));
    ASSERT_TRUE(waitUntil([&] { return events.stops().size() == 1; }));
    EXPECT_EQ(events.stops().first().Reason, static_cast<MorvaneDebugStopReason>(9));
    EXPECT_EQ(toString(events.stops().first().Reason), u"9"_s);
}

TEST_F(NativeDebugSessionTest, ContinueClearsThePausedState) {
    FakeDebugProgram program(session);
    program.send(stopMessage(1, 1, 1, 1, "/m.mv", {{"x", "1"}}));
    ASSERT_TRUE(waitUntil([&] { return session.IsPaused(); }));
    session.SendSimpleCommandAsync(DebugMessageKind::Continue, true).waitForFinished();
    // The pause is over once the command has finished; the program sends nothing to confirm it.
    EXPECT_FALSE(session.IsPaused());
    QString display;
    EXPECT_FALSE(session.TryGetPausedVariableDisplay(u"x"_s, display));
}

TEST_F(NativeDebugSessionTest, TerminatedEndsTheSessionWithOneClosed) {
    FakeDebugProgram program(session);
    // All three messages go out in one write, so the second stop may already be waiting when 0x42
    // is handled. It must still be discarded, which leaves one stop in the list.
    program.send(stopMessage(1, 1, 1, 1, "/m.mv", {{"x", "1"}}) + kindByte(0x42) +
                 stopMessage(1, 2, 1, 1, "/m.mv", {}));
    ASSERT_TRUE(waitUntil([&] { return events.closedCount() == 1; }));
    EXPECT_EQ(events.stops().size(), 1);
    // The end of the session drops the pause and its variables, although no continue was sent.
    EXPECT_FALSE(session.IsPaused());
    QString display;
    EXPECT_FALSE(session.TryGetPausedVariableDisplay(u"x"_s, display));
    // Disposing after the program has ended the session must finish without raising Closed again.
    session.DisposeAsync().waitForFinished();
    EXPECT_EQ(events.closedCount(), 1);
}

struct BrokenInputCase {
    const char *name;
    QByteArray bytes;
    // True where the bytes break off inside a message: the reader can only wait for the rest until
    // the connection ends. False where the bytes alone must end the session, with the program
    // still connected.
    bool programCloses;

    friend void PrintTo(const BrokenInputCase &value, std::ostream *out) { *out << value.name; }
};

class BrokenInput : public NativeDebugSessionTest,
                    public ::testing::WithParamInterface<BrokenInputCase> {};

// Whatever follows the broken part is never read: the stop after it raises nothing.
TEST_P(BrokenInput, EndsTheSession) {
    FakeDebugProgram program(session);
    // A good stop comes first, so that there is a pause and a variable for the broken input to
    // clear.
    program.send(stopMessage(1, 1, 1, 1, "/m.mv", {{"x", "1"}}));
    ASSERT_TRUE(waitUntil([&] { return events.stops().size() == 1; }));
    program.send(GetParam().bytes);
    // A stop sent after a truncated message would be read as its missing fields, so those cases
    // close the connection instead.
    if (GetParam().programCloses)
        program.close();
    else
        program.send(stopMessage(1, 2, 1, 1, "/m.mv", {}));
    ASSERT_TRUE(waitUntil([&] { return events.closedCount() == 1; }));
    EXPECT_EQ(events.stops().size(), 1);
    EXPECT_FALSE(session.IsPaused());
    QString display;
    EXPECT_FALSE(session.TryGetPausedVariableDisplay(u"x"_s, display));
}

// A stop starts with a kind byte, a reason byte and three four-byte numbers, so cutting it to 9
// bytes leaves the second number one byte short. TruncatedText announces 0x10, or 16, bytes and
// sends two. The two limit cases are one above the largest accepted value and must fail on the
// count itself, without waiting for the data it announces.
INSTANTIATE_TEST_SUITE_P(
    Messages, BrokenInput,
    ::testing::Values(
        BrokenInputCase{"UnknownKind", kindByte(0x43), false},
        BrokenInputCase{"TruncatedStop", stopMessage(1, 3, 1, 1, "/m.mv", {}).left(9), true},
        BrokenInputCase{"TruncatedText",
                        QByteArray::fromHex("41 01 03000000 01000000 01000000 10000000") + "/m",
                        true},
        BrokenInputCase{"TextOverTheLimit",
                        QByteArray::fromHex("41 01 03000000 01000000 01000000") +
                            int32Bytes(DebugPipeTextByteLimit + 1),
                        false},
        BrokenInputCase{"CountOverTheLimit",
                        QByteArray::fromHex("41 01 03000000 01000000 01000000") +
                            textBytes("/m.mv") + int32Bytes(DebugPipeCountLimit + 1),
                        false}),
    [](const auto &info) { return std::string(info.param.name); });

// A negative byte count stands for the empty text and takes only its own four bytes: the
// fields after it, and the stop after the message, are read as sent.
TEST_F(NativeDebugSessionTest, NegativeByteCountsReadAsEmptyTexts) {
    FakeDebugProgram program(session);
    // The first -5 is the path, the 2 is the variable count and the second -5 is the first
    // variable's name. That nameless entry still takes the value "skipped", so that x and 1 pair
    // up and the next stop starts at the right byte.
    program.send(QByteArray::fromHex("41 01 03000000 01000000 01000000") + int32Bytes(-5) +
                 int32Bytes(2) + int32Bytes(-5) + textBytes("skipped") + textBytes("x") +
                 textBytes("1") + stopMessage(1, 4, 1, 1, "/m.mv", {{"x", "2"}}));
    ASSERT_TRUE(waitUntil([&] { return events.stops().size() == 2; }));
    EXPECT_EQ(events.stops().first(),
              (DebugStopInfo{MorvaneDebugStopReason::Breakpoint, u""_s, 3, 1, 1}));
    EXPECT_EQ(events.stops().last().LineNumber, 4);
    QString display;
    EXPECT_TRUE(session.TryGetPausedVariableDisplay(u"x"_s, display));
    // The value comes from the second stop; the first one had x = 1.
    EXPECT_EQ(display, u"x = 2"_s);
    EXPECT_EQ(events.closedCount(), 0);
}

TEST_F(NativeDebugSessionTest, NegativeVariableCountGivesAnEmptyTable) {
    FakeDebugProgram program(session);
    program.send(stopMessage(1, 1, 1, 1, "/m.mv", {{"x", "1"}}));
    ASSERT_TRUE(waitUntil([&] { return events.stops().size() == 1; }));
    // The count of -1 is the last field. The stop before it left x in the table, so the failed
    // lookup below shows that the table was emptied, not kept.
    program.send(QByteArray::fromHex("41 02 02000000 01000000 01000000") + textBytes("/m.mv") +
                 int32Bytes(-1));
    ASSERT_TRUE(waitUntil([&] { return events.stops().size() == 2; }));
    EXPECT_TRUE(session.IsPaused());
    QString display = u"stale"_s;
    EXPECT_FALSE(session.TryGetPausedVariableDisplay(u"x"_s, display));
    EXPECT_EQ(display, u""_s);

    // A third stop read correctly shows that the negative count took just its own four bytes.
    program.send(stopMessage(2, 3, 1, 1, "/m.mv", {{"y", "3"}}));
    ASSERT_TRUE(waitUntil([&] { return events.stops().size() == 3; }));
    EXPECT_TRUE(session.TryGetPausedVariableDisplay(u"y"_s, display));
    EXPECT_EQ(display, u"y = 3"_s);
    EXPECT_EQ(events.closedCount(), 0);
}

TEST_F(NativeDebugSessionTest, TextsAreDecodedAsUtf8WithReplacements) {
    FakeDebugProgram program(session);
    // The byte ff never occurs in valid UTF-8. It becomes one replacement character, the quotes
    // around it survive and the session goes on.
    program.send(stopMessage(1, 1, 1, 1, "/g/caf\xc3\xa9.mv", {{"s", "\"a\xff\""}}));
    ASSERT_TRUE(waitUntil([&] { return events.stops().size() == 1; }));
    EXPECT_EQ(events.stops().first().FilePath, u"/g/caf\u00e9.mv"_s);
    QString display;
    EXPECT_TRUE(session.TryGetPausedVariableDisplay(u"s"_s, display));
    EXPECT_EQ(display, u"s = \"a\uFFFD\""_s);
}

TEST_F(NativeDebugSessionTest, CommandsBeforeAConnectionWriteNothing) {
    // Without a connection the calls finish normally and their bytes are dropped, not kept for
    // later. Had they been queued, the first byte the program receives below would be 01 and not
    // StepOut.
    EXPECT_NO_THROW(session.SetBreakpointsAsync({{u"/m.mv"_s, 1}}).waitForFinished());
    EXPECT_NO_THROW(session.SendSimpleCommandAsync(2, true).waitForFinished());
    FakeDebugProgram program(session);
    session.SendSimpleCommandAsync(DebugMessageKind::StepOut, true).waitForFinished();
    EXPECT_EQ(program.receive(1), kindByte(DebugMessageKind::StepOut));
}

TEST_F(NativeDebugSessionTest, WritesToAGoneProgramFailTheCall) {
    FakeDebugProgram program(session);
    program.close();
    // Once Closed is raised the session knows that the program has gone, so the calls below cannot
    // still reach an open connection.
    ASSERT_TRUE(waitUntil([&] { return events.closedCount() == 1; }));
    // The failure is stored in the future and thrown by waitForFinished, so a caller that never
    // waits does not see it.
    EXPECT_THROW(session.SetBreakpointsAsync({}).waitForFinished(), IoError);
    EXPECT_THROW(session.SendSimpleCommandAsync(2, false).waitForFinished(), IoError);
    session.DisposeAsync().waitForFinished();
    EXPECT_EQ(events.closedCount(), 1);
}

TEST_F(NativeDebugSessionTest, DisposeOfAnUnconnectedSessionCancelsTheWait) {
    const QFuture<void> connected = session.WaitForConnectionAsync();
    // The socket file is there before any program connects, which gives the check after disposal
    // its meaning.
    ASSERT_TRUE(QFileInfo::exists(session.socketPath()));
    session.DisposeAsync().waitForFinished();
    // Checked without waiting: when disposal has finished, the pending wait must have finished
    // too, as canceled and not as failed.
    EXPECT_TRUE(connected.isFinished());
    EXPECT_TRUE(connected.isCanceled());
    EXPECT_FALSE(QFileInfo::exists(session.socketPath()));
    // Closed reports the end of a connection, and there was none.
    EXPECT_EQ(events.closedCount(), 0);
}

// The program never answers the end of the session; the reader is cut off.
TEST_F(NativeDebugSessionTest, DisposeTellsTheProgramAndEndsWithASilentOne) {
    FakeDebugProgram program(session);
    program.send(kindByte(0x40));
    // Seeing the ready event proves that the connection is in use. Disposing earlier could take
    // the path of an unconnected session, which has nobody to send EndSession to.
    ASSERT_TRUE(waitUntil([&] { return events.readyCount() == 1; }));
    session.DisposeAsync().waitForFinished();
    // The byte was written before the session closed its end, so it can still be read afterwards.
    EXPECT_EQ(program.receive(1), kindByte(DebugMessageKind::EndSession));
    EXPECT_TRUE(program.otherEndClosed());
    EXPECT_EQ(events.closedCount(), 1);
    // After disposal commands do nothing, whereas after a loss of the connection they throw.
    EXPECT_NO_THROW(session.SendSimpleCommandAsync(2, true).waitForFinished());
}

TEST_F(NativeDebugSessionTest, AcceptsOneConnectionAndRemovesTheSocket) {
    const QString socketPath = session.socketPath();
    EXPECT_TRUE(QFileInfo(socketPath).exists());
    FakeDebugProgram program(session);
    // The file goes away once the connection is accepted, so no second program can find it. That
    // happens asynchronously, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(socketPath); }));
}

// The name ends up in the socket's file name, so an empty name, a slash or a parent folder is
// refused by the constructor. No fixture is used, because it would build a session of its own.
TEST(NativeDebugSessionName, IsAPlainFileName) {
    for (const QString &name : {u""_s, u"a/b"_s, u".."_s})
        EXPECT_THROW(NativeDebugSession session(name), ArgumentError) << name.toStdString();
    const QString name = uniquePipeName();
    NativeDebugSession session(name);
    EXPECT_EQ(session.PipeName(), name);
    EXPECT_TRUE(session.socketPath().endsWith(u'-' + name));
}

} // namespace
