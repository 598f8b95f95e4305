#pragma once

// Programs built from Morvane sources through the build pipeline with the real toolchain, and
// run headless.

#include "codegen/MorvaneBuildPipeline.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ProgramTests {

// Where the programs' sources and expected outputs are.
QString programsFolder();

// Builds `source` in one workspace shared by every test process, so the runtime library is
// built once per run; `log` gets the pipeline's messages.
Morvane::MorvaneBuildResult buildInSharedWorkspace(const QString &source, QString &log);

struct ProgramRun {
    int ExitCode = -1;
    QByteArray Output;
    QByteArray Errors;
};

// The environment of this process with the media drivers that need no display or sound device.
QProcessEnvironment headlessEnvironment();

// Runs a built program in `folder`, headless, with `extraEnvironment` on top.
ProgramRun runHeadless(const QString &executable, const QString &folder,
                       const QProcessEnvironment &extraEnvironment = {});

// A program of a subfolder here, built in a temporary folder of its own where it also runs.
class BuiltProgramTest : public testing::Test {
protected:
    void SetUp() override;

    // Copies `name`.mv (a path below the programs folder, without the extension) into the
    // folder and builds it; gives the executable, or empty after reporting the failure.
    QString build(const QString &name);
    // Copies a source file from anywhere into the folder and builds it there.
    QString buildCopyOf(const QString &source);
    // Copies a file of the tests' fixtures into the folder.
    void copyFixture(const QString &fixture);
    void writeIntoFolder(const QString &fileName, const QByteArray &bytes);
    ProgramRun run(const QString &executable, const QProcessEnvironment &extraEnvironment = {});
    // Builds and runs `name` and checks its output against `name`.expected.
    ProgramRun runExpectingOutput(const QString &name,
                                  const QProcessEnvironment &extraEnvironment = {});

    QTemporaryDir m_folder;
    QString m_source;
    QString m_executable; // the last one built
};

} // namespace ProgramTests
