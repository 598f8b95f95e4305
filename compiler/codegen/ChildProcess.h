#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace Morvane {

// What a finished child process left behind.
struct ChildProcessResult {
    bool Started = false;
    bool Succeeded = false; // ended normally with exit code 0
    QString StandardOutput;
    QString StandardError;
};

// Runs a program directly (no shell) with the working folder and environment inherited, and
// waits without limit for it to end. Standard output and error are read while the child runs,
// so a child filling either pipe never stalls. With standardInput the bytes are written to
// the child's standard input, which is then closed (a child that ends before reading it all
// is not an error); without it the child shares this process's standard input.
ChildProcessResult runChildProcess(const QString &program, const QStringList &arguments,
                                   const std::optional<QByteArray> &standardInput = {});

// The message followed, when standard output or error is not blank, by CR LF and the
// non-blank ones joined by CR LF, output first.
QString appendProcessOutput(const QString &message, const ChildProcessResult &result);

} // namespace Morvane
