/*
 * Starts the launcher program as real child processes and judges a hand-over by the lines they
 * print and by how they end. The fixture points the launches of one test at the same temporary
 * runtime folder, so they find each other there and nowhere else. A test brings a first launch to
 * "ready", starts a further one with paths, waits for that one to end, and then reads from the
 * first what it was told to open. Output is consumed as it is read, so the checks have to follow
 * the order in which the lines are printed.
 */
#include "HandOffTestSupport.h"

#include "app/SingleInstanceLaunchCoordinator.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <signal.h>

using namespace Morvane;
using namespace HandOffTests;
using namespace Qt::Literals::StringLiterals;

namespace {

// One launch of the launch player, which reports what its window does line by line.
class Launch {
public:
    Launch(const QProcessEnvironment &environment, const QString &folder,
           const QStringList &arguments) {
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(folder);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(MORVANE_INSTANCE_LAUNCHER), arguments);
    }

    // A launch that shows a window is still running when its test ends. It is killed and waited
    // for here, before the fixture's temporary folders, which outlive it, are removed.
    ~Launch() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // The next line it reports; empty when none comes within the time.
    QString nextLine(int timeoutMilliseconds = 10000) {
        // One deadline covers the whole wait, so output that arrives in pieces without a line end
        // does not start the time again.
        const QDeadlineTimer deadline(timeoutMilliseconds);
        while (!m_process.canReadLine()) {
            if (deadline.hasExpired() || !m_process.waitForReadyRead(int(deadline.remainingTime())))
                return {};
        }
        // The line still carries its line end: "ready\n" becomes "ready".
        return QString::fromUtf8(m_process.readLine()).chopped(1);
    }

    // Ended on its own with exit code 0, having shown no window.
    bool handedOver() {
        // The wait comes first because exit status and code mean something only once the process
        // has ended. Only output not yet read is checked, so a line taken earlier by nextLine
        // would go unnoticed.
        return m_process.waitForFinished(10000) && m_process.exitStatus() == QProcess::NormalExit &&
               m_process.exitCode() == 0 && m_process.readAllStandardOutput().isEmpty();
    }

    // SIGKILL cannot be handled, so the process gets no chance to remove its lock file or its
    // socket.
    void killHard() {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

class LaunchHandOffTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_runtimeFolder.isValid());
        ASSERT_TRUE(m_workFolder.isValid());
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtimeFolder.path());
        m_environment.insert(u"TMPDIR"_s, m_runtimeFolder.path());
        // The offscreen platform lets the windows run without a display.
        m_environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    }

    std::unique_ptr<Launch> launch(const QStringList &arguments = {}) {
        return std::make_unique<Launch>(m_environment, m_workFolder.path(), arguments);
    }

    // The first launch, which holds the lock and listens once it is ready.
    std::unique_ptr<Launch> launchReady(const QStringList &arguments = {}) {
        // The child has to report one "launch" line per argument, in the given order, before
        // "ready". Arguments must be distinct relative names without "./", since work() merely
        // puts the folder in front of them.
        auto started = launch(arguments);
        for (const QString &argument : arguments)
            EXPECT_EQ(started->nextLine(), u"launch "_s + work(argument));
        EXPECT_EQ(started->nextLine(), u"ready"_s);
        return started;
    }

    QString work(const QString &name) const { return m_workFolder.path() + u'/' + name; }

    // With no suffix this is the path the tests send raw messages to; with ".lock" it is the lock
    // file. The id is computed from the canonical folder of the launcher, so a launcher reached
    // through a link still gives the folder it really lies in.
    QString instancePath(const QString &suffix = {}) const {
        const QString programFolder =
            QFileInfo(QStringLiteral(MORVANE_INSTANCE_LAUNCHER)).canonicalPath();
        return m_runtimeFolder.path() + u"/Morvane.IDE."_s +
               SingleInstanceLaunchCoordinator::CreateInstanceId(programFolder) + suffix;
    }

    static void expectOpened(Launch &instance, const QStringList &paths) {
        // The window has to report that it was raised before it reports the first path.
        EXPECT_EQ(instance.nextLine(), u"raised"_s);
        for (const QString &path : paths)
            EXPECT_EQ(instance.nextLine(), u"open "_s + path);
    }

    // Half a second of silence counts as nothing. Lines that are expected must be read before
    // this, or they would be taken for extra ones.
    static void expectNothingMore(Launch &instance) {
        EXPECT_EQ(instance.nextLine(500), QString());
    }

    QTemporaryDir m_runtimeFolder;
    QTemporaryDir m_workFolder;
    QProcessEnvironment m_environment;
};

TEST_F(LaunchHandOffTest, ALaunchWithPathsHandsThemToTheRunningWindowAndEnds) {
    auto first = launchReady();
    // "b.mv" and "./b.mv" name the same file, so three arguments lead to two "open" lines. The
    // third checks that a space and a non-ASCII letter survive the way.
    EXPECT_TRUE(launch({u"b.mv"_s, u"./b.mv"_s, u"Ü c.mv"_s})->handedOver());
    expectOpened(*first, {work(u"b.mv"_s), work(u"Ü c.mv"_s)});
    expectNothingMore(*first);
}

TEST_F(LaunchHandOffTest, ALaunchWithoutPathsRunsItsOwnWindowThatDoesNotListen) {
    auto first = launchReady();
    auto further = launchReady();
    EXPECT_TRUE(launch({u"c.mv"_s})->handedOver());
    expectOpened(*first, {work(u"c.mv"_s)});
    first->killHard();
    // Nobody listens now: the next launch opens its files itself.
    auto next = launchReady({u"d.mv"_s});
    // The second window outlived the listening one and still must not have taken over: a path sent
    // to it by either later launch would be waiting here as an unread line.
    expectNothingMore(*further);
}

TEST_F(LaunchHandOffTest, WhenTheFirstIsKilledTheNextLaunchTakesItsPlace) {
    auto first = launchReady({u"a.mv"_s});
    first->killHard();
    // Both leftovers must really be there, otherwise the next launch would start in a clean folder
    // and the test would show nothing.
    ASSERT_TRUE(QFileInfo::exists(instancePath(u".lock"_s)));
    ASSERT_TRUE(QFileInfo::exists(instancePath()));
    auto next = launchReady({u"b.mv"_s});
    EXPECT_TRUE(launch({u"c.mv"_s})->handedOver());
    expectOpened(*next, {work(u"c.mv"_s)});
}

TEST_F(LaunchHandOffTest, HandOversThatNameNothingToOpenChangeNothing) {
    auto first = launchReady();
    // None of these holds an absolute path, and the last is one byte over 1 MiB. Had one of them
    // raised the window, a second "raised" would turn up below where "open" is expected.
    for (const QByteArray &message :
         {QByteArray("[]"), QByteArray("null"), QByteArray("junk"), QByteArray("[\"b.mv\"]"),
          QByteArray("[1]"), messageOfSize(1024 * 1024 + 1)})
        EXPECT_TRUE(sendRawMessage(instancePath(), message)) << message.left(20).constData();
    EXPECT_TRUE(launch({u"c.mv"_s})->handedOver());
    expectOpened(*first, {work(u"c.mv"_s)});
    expectNothingMore(*first);
}

} // namespace
