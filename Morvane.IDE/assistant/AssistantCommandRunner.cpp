#include "AssistantCommandRunner.h"

#include "support/Errors.h"
#include "support/TextTrimming.h"

#include <QCoroFuture>

#include <QFuture>
#include <QProcess>
#include <QPromise>

#include <memory>

#include <signal.h>
#include <unistd.h>

namespace Morvane {

namespace {

constexpr qsizetype streamLimit = 1024 * 1024;

// What a stream has said so far, up to the limit; the rest is read and dropped so the command
// never stalls on a full pipe.
void keepUpToLimit(QByteArray &kept, const QByteArray &chunk) {
    kept.append(chunk.left(streamLimit - kept.size()));
}

// The exit code as a shell reports it: a command ended by a signal gives 128 + the signal.
int exitCodeOf(const QProcess &process) {
    return process.exitStatus() == QProcess::CrashExit ? 128 + process.exitCode()
                                                       : process.exitCode();
}

void killProcessGroup(QProcess &process) {
    const qint64 id = process.processId();
    if (id > 0)
        ::kill(-pid_t(id), SIGKILL);
}

} // namespace

QCoro::Task<QString> runAssistantCommand(QString command, QString workingFolder,
                                         CancellationToken cancellation) {
    cancellation.throwIfCancellationRequested();
    auto process = std::make_unique<QProcess>();
    process->setProgram(QStringLiteral("/bin/sh"));
    process->setArguments({QStringLiteral("-c"), command});
    process->setWorkingDirectory(workingFolder);
    process->setStandardInputFile(QProcess::nullDevice());
    // Its own group, so cancelling reaches whatever the command started.
    process->setChildProcessModifier([] { ::setpgid(0, 0); });

    QByteArray output;
    QByteArray error;
    QObject::connect(process.get(), &QProcess::readyReadStandardOutput, process.get(),
                     [&] { keepUpToLimit(output, process->readAllStandardOutput()); });
    QObject::connect(process.get(), &QProcess::readyReadStandardError, process.get(),
                     [&] { keepUpToLimit(error, process->readAllStandardError()); });

    // Woken by whichever comes first: the end, a failed start or the cancellation.
    QObject wakeContext;
    QPromise<void> waking;
    waking.start();
    QFuture<void> woken = waking.future();
    const auto wakeUp = [&waking, woken] {
        if (!woken.isFinished())
            waking.finish();
    };
    QObject::connect(process.get(), &QProcess::finished, &wakeContext, wakeUp);
    QObject::connect(process.get(), &QProcess::errorOccurred, &wakeContext,
                     [&](QProcess::ProcessError failure) {
                         if (failure == QProcess::FailedToStart)
                             wakeUp();
                     });
    cancellation.onCancellation(&wakeContext, wakeUp);

    process->start();
    co_await woken;

    if (cancellation.isCancellationRequested() && process->state() != QProcess::NotRunning) {
        // The process lives on until it has been reaped, with nothing left that reads it.
        process->disconnect();
        killProcessGroup(*process);
        QProcess *const dying = process.release();
        QObject::connect(dying, &QProcess::finished, dying, &QObject::deleteLater);
        cancellation.throwIfCancellationRequested();
    }
    if (process->error() == QProcess::FailedToStart)
        throw IoError(process->program(), QStringLiteral("Could not start the command shell: ") +
                                              process->errorString());
    keepUpToLimit(output, process->readAllStandardOutput());
    keepUpToLimit(error, process->readAllStandardError());
    const int exitCode = exitCodeOf(*process);
    if (exitCode != 0)
        co_return QStringLiteral("Command failed with exit code ") + QString::number(exitCode) +
            QStringLiteral(".\n") + trimmedEnd(QString::fromUtf8(error)).toString();
    const QString text = trimmedEnd(QString::fromUtf8(output)).toString();
    co_return text.trimmed().isEmpty() ? QStringLiteral("Command completed successfully.") : text;
}

} // namespace Morvane
