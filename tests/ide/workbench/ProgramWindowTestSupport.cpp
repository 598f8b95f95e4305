#include "ProgramWindowTestSupport.h"

#include "ProgramTestSupport.h"
#include "RuntimeWorkspace.h"
#include "StandInDebuggee.h"

#include "editor/TextEditor.h"
#include "workbench/DocumentTab.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTest>

namespace Morvane::Testing {

namespace {

const QString sharedToolchain = QStringLiteral(MORVANE_BINARY_DIR "/window-toolchain");

} // namespace

ProgramWindowTest::ProgramWindowTest() {
    UserPreferences preferences = app().Preferences();
    preferences.ToolchainPath = sharedToolchain;
    app().UpdatePreferences(preferences);
    setProgramVariable("SDL_VIDEODRIVER", QStringLiteral("dummy"));
    setProgramVariable("SDL_AUDIODRIVER", QStringLiteral("dummy"));
    setProgramVariable(StandInDebuggee::RecordVariable, recordPath());
}

ProgramWindowTest::~ProgramWindowTest() {
    for (const QString &name : std::as_const(m_programVariables))
        qunsetenv(name.toLatin1().constData());
}

bool ProgramWindowTest::waitLong(const std::function<bool()> &condition) {
    return QTest::qWaitFor(condition, 120000);
}

bool ProgramWindowTest::waitForStatusLong(const QString &text) {
    return waitLong([&] { return status() == text; });
}

bool ProgramWindowTest::waitForOutputLine(const QString &line) {
    return waitLong([&] { return outputLines().contains(line); });
}

QStringList ProgramWindowTest::outputLines() {
    return output().split(u'\n');
}

void ProgramWindowTest::launch(const QString &executablePath, bool debug) {
    control<QPlainTextEdit>("OutputTextBox")->clear();
    window().LaunchProgram(executablePath, debug);
}

void ProgramWindowTest::pressWindowKey(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(&window(), key, modifiers);
}

void ProgramWindowTest::setProgramVariable(const char *name, const QString &value) {
    qputenv(name, value.toUtf8());
    m_programVariables.append(QString::fromLatin1(name));
}

void ProgramWindowTest::setSaveOnRun(bool saveOnRun) {
    UserPreferences preferences = app().Preferences();
    preferences.SaveOnRun = saveOnRun;
    app().UpdatePreferences(preferences);
}

QString ProgramWindowTest::standInProgram(const QString &name) {
    const QString path = filePath(name);
    EXPECT_TRUE(QFile::copy(DebugTests::standInDebuggee(), path)) << path.toStdString();
    return path;
}

QString ProgramWindowTest::script(const QString &name, const QByteArray &body) {
    return DebugTests::writeScript(folder, name, body);
}

QString ProgramWindowTest::recordPath() const {
    return filePath(QStringLiteral("record"));
}

QStringList ProgramWindowTest::record() const {
    return DebugTests::recordLines(recordPath());
}

bool ProgramWindowTest::waitForRecordLine(const QString &line) {
    return waitLong([&] { return record().contains(line); });
}

bool ProgramWindowTest::allEditorsReadOnly() {
    const auto &documents = window().openDocuments();
    return std::all_of(documents.begin(), documents.end(),
                       [](const auto &document) { return document->Editor->isReadOnly(); });
}

bool ProgramWindowTest::allEditorsWritable() {
    const auto &documents = window().openDocuments();
    return std::none_of(documents.begin(), documents.end(),
                        [](const auto &document) { return document->Editor->isReadOnly(); });
}

void BuiltProgramWindowTest::SetUp() {
    const QString missing = TestWorkspace::missingRealToolchain();
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
}

} // namespace Morvane::Testing
