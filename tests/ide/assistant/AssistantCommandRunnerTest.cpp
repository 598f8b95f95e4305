/*
 * Runs real shell commands through runAssistantCommand and checks the text that comes back, the
 * working folder, the output limit and cancellation. Most checks go through run, which waits for
 * the task with finish and passes a default token. The cancellation test holds its own source, so
 * that it can cancel while the command is busy. The commands rely on a POSIX shell and tools such
 * as head, tr and sleep.
 */
#include "AssistantTestSupport.h"
#include "ProcessRights.h"
#include "ScratchFolder.h"

#include "assistant/AssistantCommandRunner.h"

#include "assistant/OperationCanceledError.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

using namespace Morvane;
using namespace AssistantTests;
using namespace Qt::Literals::StringLiterals;

namespace {

QString run(const QString &command, const QString &folder = QDir::tempPath()) {
    return finish(runAssistantCommand(command, folder, CancellationToken()));
}

TEST(AssistantCommandRunnerTest, TheExitCodeChoosesBetweenOutputAndError) {
    struct Case {
        QString command;
        QString result;
    };
    // Exit code 0 returns standard output without its trailing whitespace and ignores the error
    // stream; other codes return the code and the error stream instead. A shell killed by signal 9
    // is reported as 128 + 9 = 137. The cat case ends only if standard input is at its end from
    // the start.
    const Case cases[] = {
        {u"echo out; echo err >&2"_s, u"out"_s},
        {u"printf 'a \"quoted\" \\\\ path\\n\\n  '"_s, u"a \"quoted\" \\ path"_s},
        {u"echo err >&2"_s, u"Command completed successfully."_s},
        {u"echo out; printf 'bad\\n\\n' >&2; exit 3"_s, u"Command failed with exit code 3.\nbad"_s},
        {u"exit 1"_s, u"Command failed with exit code 1.\n"_s},
        {u"kill -9 $$"_s, u"Command failed with exit code 137.\n"_s},
        {u"cat; echo read nothing"_s, u"read nothing"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(run(c.command), c.result) << c.command.toStdString();

    // Shells word the middle of this message differently, so just the stable pieces are compared.
    const QString missing = run(u"no-such-command-here"_s);
    EXPECT_TRUE(missing.startsWith(u"Command failed with exit code 127.\n/bin/sh: "_s));
    EXPECT_TRUE(missing.contains(u"no-such-command-here: "_s));
    EXPECT_TRUE(missing.endsWith(u"not found"_s));
}

TEST(AssistantCommandRunnerTest, TheCommandRunsInTheWorkspaceFolder) {
    const ScratchFolder folder;
    // Both sides have symbolic links resolved, because the temporary folder may itself be reached
    // through one.
    EXPECT_EQ(run(u"pwd -P"_s, folder.root()), QFileInfo(folder.root()).canonicalFilePath());
}

TEST(AssistantCommandRunnerTest, MuchOutputOnBothStreamsFinishesAndKeepsTheFirstMebibyte) {
    // Each stream carries 5,000,000 bytes, far more than a pipe holds, so the command would block
    // if either stream were left unread. Of the error text, the first 1,048,576 characters stay,
    // not counting the prefix line.
    const QString result =
        run(u"head -c 5000000 /dev/zero | tr '\\0' o; head -c 5000000 /dev/zero | tr '\\0' e >&2; "
            u"exit 2"_s);
    const QString prefix = u"Command failed with exit code 2.\n"_s;
    ASSERT_TRUE(result.startsWith(prefix));
    EXPECT_EQ(result.mid(prefix.size()), QString(1024 * 1024, u'e'));
}

TEST(AssistantCommandRunnerTest, CancellingEndsTheTaskAtOnceAndKillsWhatTheCommandStarted) {
    const ScratchFolder folder;
    const QString pidFile = folder.path(u"sleep.pid"_s);
    CancellationSource source;
    // Cancelled once the background sleep has written its process id.
    QTimer poll;
    // The timer is not stopped after the first hit, so cancel may be called more than once.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QFileInfo(pidFile).size() > 0)
            source.cancel();
    });
    poll.start(20);
    QElapsedTimer elapsed;
    elapsed.start();
    // The shell waits for a sleep of 100 seconds, so ending within 10 shows that the cancellation
    // ended the task, not the command.
    EXPECT_EQ(errorOf<OperationCanceledError>(runAssistantCommand(
                  u"sleep 100 & echo $! > sleep.pid; wait"_s, folder.root(), source.token())),
              u"The operation was canceled."_s);
    EXPECT_LT(elapsed.elapsed(), 10'000);

    const qint64 sleeper = readBytes(pidFile).trimmed().toLongLong();
    ASSERT_GT(sleeper, 0);
    QElapsedTimer waited;
    waited.start();
    // The sleep may vanish slightly after the task has ended, so its process id is polled for up
    // to 5 seconds.
    while (!isProcessGone(sleeper) && waited.elapsed() < 5'000)
        QThread::msleep(20);
    EXPECT_TRUE(isProcessGone(sleeper));

    // The token stays cancelled, so a new command given the same token throws as well.
    EXPECT_THROW(finish(runAssistantCommand(u"echo never"_s, folder.root(), source.token())),
                 OperationCanceledError);
}

} // namespace
