// Every name.mv here is built with the real toolchain and run in a folder of its own. Its
// standard output must equal name.expected. A program that ends in a runtime error has
// name.stderr, its whole standard error with "{source}" for the path of the built source,
// and must exit with code 1; every other program exits with 0 and writes no error.

#include "RuntimeWorkspace.h"

#include "codegen/MorvaneBuildPipeline.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <gtest/gtest.h>

using namespace Morvane;
using namespace TestWorkspace;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString programsFolder = QStringLiteral(MORVANE_SOURCE_DIR "/tests/programs");

// One workspace in the build tree for every test process, so the runtime library is built
// once per run. Builds take turns: the builder refreshes the library in place.
const QString sharedWorkspace = QStringLiteral(MORVANE_BINARY_DIR "/programs-workspace");

MorvaneBuildResult buildInSharedWorkspace(const QString &source, QString &log) {
    QLockFile lock(sharedWorkspace + u".lock"_s);
    lock.setStaleLockTime(0);
    // Short polls: the lock's own wait sleeps for seconds between tries.
    while (!lock.tryLock(0)) {
        if (lock.error() != QLockFile::LockFailedError)
            return {false, std::nullopt,
                    MorvaneBuildFailure{u"cannot lock the workspace"_s, std::nullopt}};
        QThread::msleep(20);
    }
    if (!createWorkspace(sharedWorkspace))
        return {false, std::nullopt, MorvaneBuildFailure{u"no shared workspace"_s, std::nullopt}};
    const NativeExecutableBuilder builder(RuntimePlatform::Linux, sharedWorkspace + u"/bin"_s);
    QTextStream output(&log);
    return MorvaneBuildPipeline::Build(source, &output, &builder, false, false);
}

std::vector<std::string> programNames() {
    std::vector<std::string> names;
    for (const QString &file : QDir(programsFolder).entryList({u"*.mv"_s}, QDir::Files))
        names.push_back(QFileInfo(file).completeBaseName().toStdString());
    return names;
}

struct ProgramRun {
    int ExitCode = -1;
    QByteArray Output;
    QByteArray Errors;
};

ProgramRun run(const QString &executable, const QString &folder) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"SDL_VIDEODRIVER"_s, u"dummy"_s);
    environment.insert(u"SDL_AUDIODRIVER"_s, u"dummy"_s);
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder);
    program.start(executable, {});
    EXPECT_TRUE(program.waitForFinished(-1));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    return {program.exitCode(), program.readAllStandardOutput(), program.readAllStandardError()};
}

class Program : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        const QString missing = missingRealToolchain();
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        ASSERT_TRUE(m_folder.isValid());
    }

    // Builds the program in a folder of its own and runs it there.
    ProgramRun buildAndRun(const QString &name) {
        m_source = m_folder.filePath(name + u".mv"_s);
        EXPECT_TRUE(writeFile(m_source, readFile(programsFolder + u'/' + name + u".mv"_s)));
        QString log;
        const MorvaneBuildResult result = buildInSharedWorkspace(m_source, log);
        EXPECT_TRUE(result.Succeeded) << log.toStdString();
        if (!result.Succeeded)
            return {};
        return run(result.ExecutableFile.value(), m_folder.path());
    }

    QTemporaryDir m_folder;
    QString m_source;
};

TEST_P(Program, PrintsWhatIsExpected) {
    const QString name = QString::fromStdString(GetParam());
    const ProgramRun result = buildAndRun(name);
    const QString base = programsFolder + u'/' + name;
    EXPECT_EQ(result.Output.toStdString(), readFile(base + u".expected"_s).toStdString());
    const QString errorsFile = base + u".stderr"_s;
    if (QFileInfo::exists(errorsFile)) {
        const QByteArray errors = readFile(errorsFile).replace("{source}", m_source.toUtf8());
        EXPECT_EQ(result.Errors.toStdString(), errors.toStdString());
        EXPECT_EQ(result.ExitCode, 1);
    } else {
        EXPECT_EQ(result.Errors.toStdString(), std::string());
        EXPECT_EQ(result.ExitCode, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, Program, testing::ValuesIn(programNames()),
                         [](const testing::TestParamInfo<std::string> &info) {
                             return info.param;
                         });

} // namespace
