/*
 * Builds a string-heavy fixture, runs it headless and checks its output, including the line about
 * peak memory that the program prints itself.
 */
#include "RuntimeProgramBuild.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Morvane;

// Built the way programs are: clang compiles the program and the runtime's one source together.
TEST(RuntimeProgramTest, ProgramBuiltWithClangKeepsMemoryBoundedAndEndsWithItsCode) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString executable = folder.filePath(QStringLiteral("churn"));
    const QString failure = buildRuntimeProgram(
        QStringLiteral(MORVANE_FIXTURES_DIR "/runtime/StringChurn.c"), executable);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    const ProgramRun program = runHeadless(executable, folder.path());
    EXPECT_EQ(program.standardError.toStdString(), "");
    EXPECT_EQ(program.standardOutput.toStdString(),
              "Score: 9999999!\npeak resident memory under 100 MB\n");
    // A code other than 0 shows that the program's own value gets through, not just a normal end.
    EXPECT_EQ(program.exitCode, 3);
}
