#include "BuiltPrograms.h"

#include "RuntimeWorkspace.h"

#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTextStream>
#include <QThread>

#include <gtest/gtest.h>

using namespace Morvane;
using namespace Qt::Literals::StringLiterals;

namespace ProgramTests {

namespace {

const QString sharedWorkspace = QStringLiteral(MORVANE_BINARY_DIR "/programs-workspace");

} // namespace

QString programsFolder() {
    return QStringLiteral(MORVANE_SOURCE_DIR "/tests/programs");
}

// Builds take turns: the builder refreshes the library in place.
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
    if (!TestWorkspace::createWorkspace(sharedWorkspace))
        return {false, std::nullopt, MorvaneBuildFailure{u"no shared workspace"_s, std::nullopt}};
    const NativeExecutableBuilder builder(RuntimePlatform::Linux, sharedWorkspace + u"/bin"_s);
    QTextStream output(&log);
    return MorvaneBuildPipeline::Build(source, &output, &builder, false, false);
}

QProcessEnvironment headlessEnvironment() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"SDL_VIDEODRIVER"_s, u"dummy"_s);
    environment.insert(u"SDL_AUDIODRIVER"_s, u"dummy"_s);
    return environment;
}

ProgramRun runHeadless(const QString &executable, const QString &folder,
                       const QProcessEnvironment &extraEnvironment) {
    QProcess program;
    QProcessEnvironment environment = headlessEnvironment();
    environment.insert(extraEnvironment);
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder);
    program.start(executable, {});
    EXPECT_TRUE(program.waitForFinished(-1));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    return {program.exitCode(), program.readAllStandardOutput(), program.readAllStandardError()};
}

void BuiltProgramTest::SetUp() {
    const QString missing = TestWorkspace::missingRealToolchain();
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    ASSERT_TRUE(m_folder.isValid());
}

QString BuiltProgramTest::build(const QString &name) {
    return buildCopyOf(programsFolder() + u'/' + name + u".mv"_s);
}

QString BuiltProgramTest::buildCopyOf(const QString &source) {
    m_source = m_folder.filePath(QFileInfo(source).fileName());
    EXPECT_TRUE(TestWorkspace::writeFile(m_source, TestWorkspace::readFile(source)));
    QString log;
    const MorvaneBuildResult result = buildInSharedWorkspace(m_source, log);
    EXPECT_TRUE(result.Succeeded) << log.toStdString();
    m_executable = result.Succeeded ? result.ExecutableFile.value() : QString();
    return m_executable;
}

void BuiltProgramTest::copyFixture(const QString &fixture) {
    writeIntoFolder(QFileInfo(fixture).fileName(),
                    TestWorkspace::readFile(QStringLiteral(MORVANE_FIXTURES_DIR "/") + fixture));
}

void BuiltProgramTest::writeIntoFolder(const QString &fileName, const QByteArray &bytes) {
    ASSERT_FALSE(bytes.isEmpty()) << fileName.toStdString();
    ASSERT_TRUE(TestWorkspace::writeFile(m_folder.filePath(fileName), bytes));
}

ProgramRun BuiltProgramTest::run(const QString &executable,
                                 const QProcessEnvironment &extraEnvironment) {
    return runHeadless(executable, m_folder.path(), extraEnvironment);
}

ProgramRun BuiltProgramTest::runExpectingOutput(const QString &name,
                                                const QProcessEnvironment &extraEnvironment) {
    const QString executable = build(name);
    if (executable.isEmpty())
        return {};
    const ProgramRun result = run(executable, extraEnvironment);
    EXPECT_EQ(
        result.Output.toStdString(),
        TestWorkspace::readFile(programsFolder() + u'/' + name + u".expected"_s).toStdString());
    return result;
}

} // namespace ProgramTests
