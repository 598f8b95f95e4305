/*
 * Builds the particle fixture into a temporary folder, runs it headless and checks it in two ways:
 * by the counts it prints and by the pixels of a frame it saves. The build, the run and the image
 * width are asserted in that order, as the later checks need the earlier results.
 */
#include "CapturedFrame.h"
#include "RuntimeProgramBuild.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Morvane;

TEST(RuntimeParticlesTest, CountFollowsEmissionLifeCapacityAndBoundsAndParticlesAreDrawn) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString executable = folder.filePath(QStringLiteral("particles"));
    const QString failure = buildRuntimeProgram(
        QStringLiteral(MORVANE_FIXTURES_DIR "/runtime/world/Particles.c"), executable);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    const QString capture = folder.filePath(QStringLiteral("frame.png"));
    QProcessEnvironment environment;
    // The variable carries the image path to the child process, and the same path is read back
    // below.
    environment.insert(QStringLiteral("MORVANE_CAPTURE_FRAME"), capture);
    const ProgramRun run = runHeadless(executable, folder.path(), environment);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_EQ(run.standardError.toStdString(), "");
    EXPECT_EQ(run.standardOutput.toStdString(), "before 0\n"
                                                "emitted 10\n"
                                                "alive 10\n"
                                                "after life 0\n"
                                                "at capacity 100\n"
                                                "cleared 0\n"
                                                "bounded 50\n");

    // The image is 4x4 at scale 2, its top left corner on the particle at (8, 8).
    const CapturedFrame frame = readCapturedFrame(capture);
    // A 4 pixel image at scale 2 covers 8 to 15 on both axes, so (15, 15) is its last red pixel,
    // while (7, 7) and (16, 16) just outside show the background.
    ASSERT_EQ(frame.width, 32);
    EXPECT_EQ(frame.at(8, 8), (Rgb{255, 0, 0}));
    EXPECT_EQ(frame.at(15, 15), (Rgb{255, 0, 0}));
    EXPECT_EQ(frame.at(16, 16), (Rgb{0, 0, 64}));
    EXPECT_EQ(frame.at(7, 7), (Rgb{0, 0, 64}));
}
