#pragma once

#include "MainWindowTestSupport.h"
#include "QStringPrinter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>

namespace Morvane::Testing {

// A document window that builds its programs with the real toolchain and runs them headless.
// The runtime library is built once into a toolchain folder of the build tree that the test
// processes share. Variables set with setProgramVariable reach the programs the window launches
// and are removed after the test.
class ProgramWindowTest : public DocumentWindowTest {
protected:
    ProgramWindowTest();
    ~ProgramWindowTest() override;

    // Waits long enough for a build that starts with the runtime library.
    static bool waitLong(const std::function<bool()> &condition);
    bool waitForStatusLong(const QString &text);
    bool waitForOutputLine(const QString &line);
    QStringList outputLines();

    // Launches the program as a successful build does, after clearing the Messages pane.
    void launch(const QString &executablePath, bool debug);
    void pressWindowKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void setProgramVariable(const char *name, const QString &value);
    // The SaveOnRun preference, the rest as they are.
    void setSaveOnRun(bool saveOnRun);

    // A copy of the stand-in debuggee in the folder under the given name.
    QString standInProgram(const QString &name);
    // An executable shell script in the folder.
    QString script(const QString &name, const QByteArray &body);
    // Where the stand-in debuggee records, and what it has recorded.
    QString recordPath() const;
    QStringList record() const;
    bool waitForRecordLine(const QString &line);

    // Whether every editor is read-only, or every editor writable.
    bool allEditorsReadOnly();
    bool allEditorsWritable();

private:
    QStringList m_programVariables;
};

// The same, for tests that build Morvane programs: skipped where the toolchain is missing.
class BuiltProgramWindowTest : public ProgramWindowTest {
protected:
    void SetUp() override;
};

} // namespace Morvane::Testing
