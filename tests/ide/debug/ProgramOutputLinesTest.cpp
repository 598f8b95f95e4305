/*
 * Appends raw output of both channels and checks the batches of lines handed on. Lines gather
 * until the event loop turns or finish is called, blank ones are dropped and those of the error
 * channel get a prefix.
 */
#include "debug/ProgramOutputLines.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Morvane;
using namespace Qt::Literals::StringLiterals;

namespace {

class ProgramOutputLinesTest : public ::testing::Test {
protected:
    ProgramOutputLinesTest() {
        // The signal comes from the same thread, so the lambda runs during the emit and each entry
        // in batches is one signal.
        QObject::connect(&output, &ProgramOutputLines::linesReady,
                         [this](const QStringList &lines) { batches.append(lines); });
    }

    void append(ProgramOutputChannel channel, const QByteArray &bytes) {
        output.append(channel, bytes);
    }

    ProgramOutputLines output;
    QList<QStringList> batches;
};

constexpr auto out = ProgramOutputChannel::StandardOutput;
constexpr auto err = ProgramOutputChannel::StandardError;

TEST_F(ProgramOutputLinesTest, HandsOnOneBatchPerEventLoopTurn) {
    // Three appends in one turn give a single batch in the order of arrival, across both channels.
    append(out, "a\n\n   \nb\n");
    append(err, "oops\n\t\n");
    append(out, "c\n");
    EXPECT_TRUE(batches.isEmpty()) << "nothing is handed on inside the turn";
    QCoreApplication::processEvents();
    ASSERT_EQ(batches.size(), 1);
    EXPECT_EQ(batches[0], (QStringList{u"a"_s, u"b"_s, u"stderr: oops"_s, u"c"_s}));

    append(out, "d\n");
    QCoreApplication::processEvents();
    ASSERT_EQ(batches.size(), 2);
    EXPECT_EQ(batches[1], QStringList{u"d"_s});
}

TEST_F(ProgramOutputLinesTest, FinishHandsOnTheUnterminatedLinesAtOnce) {
    // Each channel keeps its own unfinished line, so "part" and "ial" join although error output
    // came between them. On finish the rest of standard output goes before that of standard error.
    append(out, "x\npart");
    append(err, "err ");
    append(out, "ial");
    append(err, "tail");
    output.finish();
    ASSERT_EQ(batches.size(), 1);
    EXPECT_EQ(batches[0], (QStringList{u"x"_s, u"partial"_s, u"stderr: err tail"_s}));
    QCoreApplication::processEvents();
    EXPECT_EQ(batches.size(), 1) << "no second, empty batch";
}

TEST_F(ProgramOutputLinesTest, BlankOutputHandsOnNothing) {
    append(out, "\n \r\n\t");
    append(err, "   ");
    output.finish();
    // Turns the loop as well, in case an empty batch had been scheduled.
    QCoreApplication::processEvents();
    EXPECT_TRUE(batches.isEmpty());
}

} // namespace
