/*
 * Drives the App's startup inside the test process, and once as a separate program, and checks the
 * preferences file, theme, main window, toolchain override and crash log it leaves behind. A
 * typical test prepares the temporary data home with a stored record or a folder that blocks the
 * file, calls OnFrameworkInitializationCompleted and reads the results. The App outlives the
 * fixture and can go through startup several times, so the tests that set a toolchain folder end
 * by restoring default preferences.
 */
#include "ThemeTestSupport.h"

#include "app/UserPreferencesStore.h"

#include "codegen/NativeExecutableBuilder.h"
#include "support/Errors.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::color;

// Gives each test its own data home and a fresh secret store. The App is only borrowed, so what a
// test changes in it stays after the fixture is gone.
class Startup : public ::testing::Test {
protected:
    App &app() const { return *App::current(); }

    Testing::TemporaryDataHome dataHome;
    Testing::FakeSecretStore &secrets = Testing::freshSecretStore();
};

TEST_F(Startup, TheFirstStartWritesEveryKeyOnceAndAShownWindow) {
    app().OnFrameworkInitializationCompleted();
    const QByteArray file = Testing::readBytes(dataHome.preferencesFile());
    const QByteArrayList lines = file.split('\n');
    ASSERT_EQ(lines.size(), 20);
    const char *const keys[] = {"ToolchainPath",
                                "SaveOnRun",
                                "TrimTrailingSpacesOnSave",
                                "ThemeFlavor",
                                "EditorFontFamily",
                                "EditorFontSize",
                                "ShowLineNumbers",
                                "ShowScopeGuides",
                                "ShowRoutineSeparators",
                                "AutoIndent",
                                "AutoCloseControlBlocks",
                                "UseTabs",
                                "IndentSize",
                                "AssistantAgentMode",
                                "AssistantAllowEdits",
                                "AssistantAllowCommands",
                                "AssistantCachedToken",
                                "AssistantCachedLogin"};
    // The offset of one skips the opening brace. The keys are compared by position, so their order
    // in the file counts as well as their presence.
    for (int index = 0; index < 18; ++index)
        EXPECT_TRUE(lines[index + 1].startsWith(QByteArray("  \"") + keys[index] + "\": "))
            << lines[index + 1].toStdString();
    // 20 pieces mean 19 LF characters, so 19 CR LF pairs show that no line ends in a bare LF. The
    // closing brace has no line end after it.
    EXPECT_EQ(file.count("\r\n"), 19);
    EXPECT_TRUE(file.endsWith("\r\n}"));
    EXPECT_TRUE(file.contains("\r\n  \"ThemeFlavor\": \"Classic\",\r\n"));
    // A token that is not set is still written, as null, and not left out.
    EXPECT_TRUE(file.contains("\r\n  \"AssistantCachedToken\": null,\r\n"));

    EXPECT_EQ(app().CurrentThemeFlavor(), CatppuccinThemeFlavor::Classic);
    EXPECT_EQ(app().brushes().color(u"EditorBackgroundBrush"_s), color("#2a4468"));
    ASSERT_NE(app().mainWindow(), nullptr);
    EXPECT_EQ(app().mainWindow()->windowTitle(), u"Morvane IDE - Welcome"_s) << "the welcome page";
    EXPECT_TRUE(app().mainWindow()->isVisible());
    EXPECT_FALSE(QFile::exists(dataHome.crashLogFile()));

    // A second start finds the flavour stored and leaves the file alone.
    const QDateTime longAgo = QDateTime::currentDateTime().addDays(-1);
    {
        // With the file's time set back a day, a rewrite shows up even if it puts down the same
        // bytes. The block closes the file before startup runs again.
        QFile stamped(dataHome.preferencesFile());
        ASSERT_TRUE(stamped.open(QIODevice::ReadWrite));
        ASSERT_TRUE(stamped.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
    app().OnFrameworkInitializationCompleted();
    EXPECT_EQ(Testing::readBytes(dataHome.preferencesFile()), file);
    EXPECT_EQ(QFileInfo(dataHome.preferencesFile()).lastModified(), longAgo);
}

TEST_F(Startup, TheStoredFlavourAndPreferencesAreApplied) {
    UserPreferences stored;
    stored.ThemeFlavor = CatppuccinThemeFlavor::Mocha;
    stored.UseTabs = true;
    // This goes to the file and not through the App, so the App can only learn of the values by
    // loading them at startup.
    UserPreferencesStore::Save(stored);
    app().OnFrameworkInitializationCompleted();
    EXPECT_EQ(app().Preferences(), stored);
    EXPECT_EQ(app().CurrentThemeFlavor(), CatppuccinThemeFlavor::Mocha);
    EXPECT_EQ(app().brushes().color(u"WindowBackgroundBrush"_s), color("#1e1e2e"));
}

TEST_F(Startup, WithAPreferencesFileThatCannotBeWrittenTheIdeStaysUpInClassic) {
    // A folder in the place of the file makes the save fail even for a user whom permission bits
    // would not stop.
    QDir().mkpath(dataHome.preferencesFile());
    app().OnFrameworkInitializationCompleted();
    // Classic is applied although it could not be stored. The failed save shows only as a crash
    // record, not as an exception out of startup.
    EXPECT_EQ(app().CurrentThemeFlavor(), CatppuccinThemeFlavor::Classic);
    EXPECT_EQ(app().brushes().color(u"WindowBackgroundBrush"_s), color("#355377"));
    EXPECT_NE(app().mainWindow(), nullptr);
    const QString log = QString::fromUtf8(Testing::readBytes(dataHome.crashLogFile()));
    EXPECT_EQ(Testing::crashRecordCount(dataHome.crashLogFile()), 1);
    EXPECT_TRUE(
        QRegularExpression(uR"(^====\r\n\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{7}[+-]\d\d:\d\d\r\n)"
                           R"(App\.StartupPreferencesSave\r\nMorvane::IoError: )"_s)
            .match(log)
            .hasMatch())
        << log.toStdString();
}

TEST_F(Startup, TheToolchainFolderGoesToTheBuilderUnlessItIsBlank) {
    // Each pair is a stored path and the override expected from it. Missing, empty and
    // whitespace-only paths give none, while " /x " arrives with its spaces, so a path that is not
    // blank is passed on untrimmed.
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        {std::nullopt, std::nullopt}, {u""_s, std::nullopt},  {u"   "_s, std::nullopt},
        {u"\t\n"_s, std::nullopt},    {u" /x "_s, u" /x "_s}, {u"/opt/llvm"_s, u"/opt/llvm"_s}};
    for (const auto &[path, override] : cases) {
        UserPreferences stored;
        stored.ToolchainPath = path;
        UserPreferencesStore::Save(stored);
        app().OnFrameworkInitializationCompleted();
        EXPECT_EQ(NativeExecutableBuilder::ToolchainPathOverride(), override)
            << path.value_or(u"(none)"_s).toStdString();
    }
    // An update after startup reaches the builder too: a new path replaces the override and a
    // record without a path clears it. The clearing also keeps the folder from leaking into later
    // tests.
    UserPreferences changed;
    changed.ToolchainPath = u"/elsewhere"_s;
    app().UpdatePreferences(changed);
    EXPECT_EQ(NativeExecutableBuilder::ToolchainPathOverride(), u"/elsewhere"_s);
    app().UpdatePreferences(UserPreferences());
    EXPECT_FALSE(NativeExecutableBuilder::ToolchainPathOverride());
}

TEST_F(Startup, UpdatePreferencesKeepsAndAppliesTheRecordWhenTheSaveFails) {
    QDir().mkpath(dataHome.preferencesFile());
    UserPreferences changed;
    changed.ToolchainPath = u"/opt/llvm"_s;
    changed.IndentSize = 2;
    // The error reaches the caller, yet the App and the builder already use the new values, so the
    // App and the file may differ after a failed save.
    EXPECT_THROW(app().UpdatePreferences(changed), IoError);
    EXPECT_EQ(app().Preferences(), changed);
    EXPECT_EQ(NativeExecutableBuilder::ToolchainPathOverride(), u"/opt/llvm"_s);
    // The blocking folder has to go first, or restoring the defaults would throw in the same way.
    QDir().rmdir(dataHome.preferencesFile());
    app().UpdatePreferences(UserPreferences());
}

TEST_F(Startup, TheProgramStartsWithTheShellAndWritesItsPreferences) {
    QProcess ide;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program open its window on a machine without a display.
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    // Sends the child's files to the folder this test reads.
    environment.insert(u"XDG_DATA_HOME"_s, dataHome.path());
    // No keyring can be reached.
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent"_s);
    ide.setProcessEnvironment(environment);
    ide.start(QStringLiteral(MORVANE_BINARY_DIR "/bin/morvane-ide"), {});
    ASSERT_TRUE(ide.waitForStarted());
    // Polls for up to 30 seconds. The closing brace is the last thing in the file, so this ending
    // means the whole record is there and not just its beginning.
    const bool written = QTest::qWaitFor(
        [&] { return Testing::readBytes(dataHome.preferencesFile()).endsWith("\r\n}"); }, 30000);
    EXPECT_TRUE(written);
    // The program must outlive its first save, and not merely write the file and exit.
    EXPECT_EQ(ide.state(), QProcess::Running);
    ide.terminate();
    // Destroying a QProcess that is still running kills it, so the test gives the program time to
    // end by itself.
    ide.waitForFinished();
    EXPECT_TRUE(Testing::readBytes(dataHome.preferencesFile())
                    .contains("\r\n  \"ThemeFlavor\": \"Classic\",\r\n"));
}

} // namespace
} // namespace Morvane
