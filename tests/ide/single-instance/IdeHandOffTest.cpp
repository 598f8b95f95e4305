/*
 * Runs the real IDE program on a virtual X display to check how later launches hand their files to
 * the first. Each test gets fresh runtime, data and work folders through the environment, so its
 * launches meet each other and no other running IDE. Results are read from outside: exit codes,
 * window titles, stacking order, and the socket and lock files at instancePath(). The order of
 * launches matters, so launchPrimary() waits for both the window and the socket before the test
 * goes on.
 */
#include "HandOffTestSupport.h"
#include "VirtualDisplay.h"

#include "app/SingleInstanceLaunchCoordinator.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <signal.h>

using namespace Morvane;
using namespace HandOffTests;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString ProductTitle = u"Morvane IDE"_s;

// The condition is tested before the deadline, so a change during the last pause still counts. It
// sleeps without running Qt events, which suits conditions that look at other processes.
bool waitUntil(const std::function<bool()> &condition, int timeoutMilliseconds = 20000) {
    const QDeadlineTimer deadline(timeoutMilliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

// One launch of the IDE itself, on the test's display.
class Ide {
public:
    Ide(const QProcessEnvironment &environment, const QString &folder,
        const QStringList &arguments) {
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(folder);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(MORVANE_IDE_PROGRAM), arguments);
        m_process.waitForStarted();
        // Kept, since the process forgets it once it has ended.
        m_processId = m_process.processId();
    }

    // Ends an IDE that a test left running, even when a check failed, and waits so that it is gone
    // before the folders and display are.
    ~Ide() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    qint64 processId() const { return m_processId; }
    bool isRunning() const { return m_process.state() == QProcess::Running; }

    // Ended on its own with exit code 0.
    bool endedWithSuccess() {
        // waitForFinished gives false for a process already known to have ended, so ask this once
        // per launch.
        return m_process.waitForFinished(20000) && m_process.exitStatus() == QProcess::NormalExit &&
               m_process.exitCode() == 0;
    }

    // SIGKILL leaves the IDE no chance to clean up, so its socket and lock files stay behind for
    // the next launch to deal with.
    void killHard() {
        ::kill(pid_t(m_processId), SIGKILL);
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
    qint64 m_processId = 0;
};

class IdeHandOffTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_display.isValid());
        ASSERT_TRUE(m_runtimeFolder.isValid());
        ASSERT_TRUE(m_dataFolder.isValid());
        ASSERT_TRUE(m_workFolder.isValid());
        // Tests pass these names without a folder; they resolve because each IDE is started in the
        // work folder.
        for (const QString &name : {u"b.mv"_s, u"c.mv"_s, u"d.mv"_s}) {
            QFile file(work(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("DebugPrint \"hello\"\n");
        }
        m_environment = QProcessEnvironment::systemEnvironment();
        // The socket and lock are expected in this folder. Since it is new for each test, the
        // first launch finds no earlier instance.
        m_environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtimeFolder.path());
        m_environment.insert(u"TMPDIR"_s, m_runtimeFolder.path());
        m_environment.insert(u"XDG_DATA_HOME"_s, m_dataFolder.path());
        m_environment.insert(u"XDG_CONFIG_HOME"_s, m_dataFolder.path());
        m_environment.insert(u"DISPLAY"_s, m_display.name());
        m_environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        // No keyring can be reached.
        m_environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path=/nonexistent"_s);
    }

    std::unique_ptr<Ide> launch(const QStringList &arguments = {}) {
        return std::make_unique<Ide>(m_environment, m_workFolder.path(), arguments);
    }

    // A launch that shows its own window with that title.
    std::unique_ptr<Ide> launchShowing(const QString &title, const QStringList &arguments = {}) {
        auto ide = launch(arguments);
        EXPECT_TRUE(waitUntil([&] { return titleOf(*ide) == title; })) << title.toStdString();
        return ide;
    }

    // The first launch, which listens for the later ones.
    std::unique_ptr<Ide> launchPrimary(const QStringList &arguments = {}) {
        // The window title names the last file given: "d.mv" leads to "Morvane IDE - d.mv", and no
        // arguments to the bare product title.
        auto primary = launchShowing(
            arguments.isEmpty() ? ProductTitle : titleFor(arguments.back()), arguments);
        // The window's title does not show that it listens; a launch made before the socket exists
        // could not hand its file over.
        EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(instancePath()); }));
        return primary;
    }

    QString titleOf(const Ide &ide) { return m_display.topWindowOf(ide.processId()).Title; }
    static QString titleFor(const QString &fileName) { return ProductTitle + u" - "_s + fileName; }

    QString work(const QString &name) const { return m_workFolder.path() + u'/' + name; }

    QString instancePath(const QString &suffix = {}) const {
        // The id is made from the program's folder with symbolic links resolved and must equal the
        // one the IDE computes for itself, or the tests would look at the wrong socket. An empty
        // suffix gives the socket, ".lock" the lock file.
        const QString programFolder =
            QFileInfo(QStringLiteral(MORVANE_IDE_PROGRAM)).canonicalPath();
        return m_runtimeFolder.path() + u"/Morvane.IDE."_s +
               SingleInstanceLaunchCoordinator::CreateInstanceId(programFolder) + suffix;
    }

    VirtualDisplay m_display;
    QTemporaryDir m_runtimeFolder;
    QTemporaryDir m_dataFolder;
    QTemporaryDir m_workFolder;
    QProcessEnvironment m_environment;
};

TEST_F(IdeHandOffTest, ASecondLaunchHandsItsFileToTheFirstWindowWhichComesForward) {
    auto first = launchPrimary();
    m_display.showCoveringWindow();
    ASSERT_TRUE(m_display.isCoveringWindowOnTop());

    auto second = launch({u"b.mv"_s});
    // Exit code 0 without being closed shows that this launch passed its file on instead of
    // staying open with a window.
    EXPECT_TRUE(second->endedWithSuccess());
    EXPECT_TRUE(waitUntil([&] { return titleOf(*first) == titleFor(u"b.mv"_s); }));
    EXPECT_TRUE(m_display.isAboveCoveringWindow(first->processId()));
}

TEST_F(IdeHandOffTest, HandOversThatNameNothingToOpenChangeNothing) {
    auto first = launchPrimary();
    m_display.showCoveringWindow();
    // The relative path names a file in the folder the IDE runs in, which it must not open.
    for (const QByteArray &message :
         {QByteArray("[]"), QByteArray("null"), QByteArray("junk"), QByteArray("[\"b.mv\"]"),
          QByteArray("[1]"), messageOfSize(1024 * 1024 + 1)})
        EXPECT_TRUE(sendRawMessage(instancePath(), message)) << message.left(20).constData();
    // There is no event to wait for when nothing should happen, so the IDE gets a second to react
    // wrongly. The last message is well-formed JSON with an absolute path, 1048577 bytes long, one
    // more than 1 MiB.
    QThread::msleep(1000);
    EXPECT_EQ(titleOf(*first), ProductTitle);
    EXPECT_TRUE(m_display.isCoveringWindowOnTop());

    // A proper hand-over still works, so the messages above did not stop the first IDE from
    // listening.
    EXPECT_TRUE(launch({u"c.mv"_s})->endedWithSuccess());
    EXPECT_TRUE(waitUntil([&] { return titleOf(*first) == titleFor(u"c.mv"_s); }));
    EXPECT_TRUE(m_display.isAboveCoveringWindow(first->processId()));
}

TEST_F(IdeHandOffTest, ALaunchWithoutFilesDoesNotListenAndAKilledFirstGivesWayToTheNext) {
    auto first = launchPrimary();
    // With no file to hand over, a launch opens its own window although another instance is
    // already listening.
    auto second = launchShowing(ProductTitle);
    EXPECT_TRUE(second->isRunning());

    first->killHard();
    // Both leftovers must be present, or the next launch would not prove that it can take over
    // from a dead instance.
    ASSERT_TRUE(QFileInfo::exists(instancePath(u".lock"_s)));
    ASSERT_TRUE(QFileInfo::exists(instancePath()));
    // Nobody listens now: this launch opens its file itself and takes the first one's place.
    auto third = launchPrimary({u"d.mv"_s});
    EXPECT_TRUE(third->isRunning());

    EXPECT_TRUE(launch({u"c.mv"_s})->endedWithSuccess());
    EXPECT_TRUE(waitUntil([&] { return titleOf(*third) == titleFor(u"c.mv"_s); }));
    // Checked after the third window has taken c.mv: the second window was open before it, yet did
    // not become the listener when the first died.
    EXPECT_EQ(titleOf(*second), ProductTitle);
}

} // namespace
