#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString runtimeFolder = QStringLiteral(MORVANE_SOURCE_DIR "/MorvaneRuntime");

} // namespace

// Built the way programs are: clang compiles the program and the runtime's one source together.
TEST(RuntimeProgramTest, ProgramBuiltWithClangKeepsMemoryBoundedAndEndsWithItsCode) {
    const QString clang = QStandardPaths::findExecutable(QStringLiteral("clang"));
    ASSERT_FALSE(clang.isEmpty()) << "clang was not found on PATH";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString executable = folder.filePath(QStringLiteral("churn"));

    QProcess compile;
    compile.setProcessChannelMode(QProcess::MergedChannels);
    compile.start(
        clang, {QStringLiteral("-std=c17"), QStringLiteral("-O2"), QStringLiteral("-Wall"),
                QStringLiteral("-Wextra"), QStringLiteral("-Werror"),
                QStringLiteral("-Werror=int-conversion"), QStringLiteral("-I") + runtimeFolder,
                QStringLiteral(MORVANE_FIXTURES_DIR "/runtime/StringChurn.c"),
                runtimeFolder + QStringLiteral("/MorvaneRuntime.Linux.c"), QStringLiteral("-lgc"),
                QStringLiteral("-lm"), QStringLiteral("-o"), executable});
    compile.waitForFinished(-1);
    ASSERT_EQ(compile.exitCode(), 0) << compile.readAll().toStdString();

    QProcess program;
    program.start(executable, {});
    program.waitForFinished(-1);
    EXPECT_EQ(program.readAllStandardError().toStdString(), "");
    EXPECT_EQ(program.readAllStandardOutput().toStdString(),
              "Score: 9999999!\npeak resident memory under 100 MB\n");
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 3);
}
