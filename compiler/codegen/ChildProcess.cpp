/*
 * Runs a child process to its end and returns its outcome together with both outputs decoded as
 * UTF-8. A child that cannot be started yields the default result, with Started false and no text.
 * appendProcessOutput then adds such output to a message.
 */
#include "ChildProcess.h"

#include "support/BlankText.h"

#include <QProcess>

namespace Morvane {

ChildProcessResult runChildProcess(const QString &program, const QStringList &arguments,
                                   const std::optional<QByteArray> &standardInput) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    if (!standardInput)
        process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start(program, arguments);

    ChildProcessResult result;
    if (!process.waitForStarted(-1))
        return result;
    result.Started = true;

    // QProcess's blocking waits poll every pipe at once: while the input is written and while
    // the child runs, both outputs are drained into their buffers.
    if (standardInput) {
        process.write(*standardInput);
        // A child that reads until end of input would otherwise never finish, and the unlimited
        // wait below would hang.
        process.closeWriteChannel();
    }
    process.waitForFinished(-1);

    // The exit code has meaning only after a normal exit, so a crash is ruled out first.
    result.Succeeded = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    result.StandardOutput = QString::fromUtf8(process.readAllStandardOutput());
    result.StandardError = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QString appendProcessOutput(const QString &message, const ChildProcessResult &result) {
    QStringList outputs;
    for (const QString &output : {result.StandardOutput, result.StandardError}) {
        if (!isBlank(output))
            outputs.append(output);
    }
    if (outputs.isEmpty())
        return message;
    return message + QStringLiteral("\r\n") + outputs.join(QStringLiteral("\r\n"));
}

} // namespace Morvane
