/*
 * Compiles the physics fixture, runs it headless and compares its whole output with the expected
 * text, so an extra, absent or reordered line fails the test. The simulation happens in the child
 * process; this side sees only its exit code and its two output streams.
 */
#include "RuntimeProgramBuild.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Morvane;

TEST(RuntimePhysicsTest, BallComesToRestOnAStaticBoxAndReportsOneCollision) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString executable = folder.filePath(QStringLiteral("physics"));
    const QString failure = buildRuntimeProgram(
        QStringLiteral(MORVANE_FIXTURES_DIR "/runtime/world/Physics.c"), executable);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    const ProgramRun run = runHeadless(executable, folder.path());
    // Checked before the output, because a crash is reported as -1 and its error text explains
    // more than a mismatch in the lines below.
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // The ball rests with its centre at 190 - 10 = 180. Its one contact is seen from both sides,
    // so ball and box report 1 apiece while the world counts the pair once.
    EXPECT_EQ(run.standardError.toStdString(), "");
    // The box's top is at 190 and the ball's radius 10.
    EXPECT_EQ(run.standardOutput.toStdString(), "falling contacts 0\n"
                                                "ball x 160\n"
                                                "ball y 180\n"
                                                "at rest 1\n"
                                                "box y 200\n"
                                                "ball colliding 1\n"
                                                "ball contacts 1\n"
                                                "ball touches box 1\n"
                                                "box contacts 1\n"
                                                "box touches ball 1\n"
                                                "world contacts 1\n"
                                                "pair is ball and box 1\n"
                                                "filtered ball below box 1\n"
                                                "filtered contacts 0\n"
                                                "crate rotation 0\n"
                                                "crate y 180\n"
                                                "static crate y 100\n"
                                                "dynamic crate falls 1\n"
                                                "contacts after free 0\n");
}
