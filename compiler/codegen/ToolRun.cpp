// Running the toolchain's programs and reporting what they print.

#include "NativeExecutableBuilder.h"

#include "BuildFileSystem.h"
#include "BuildLog.h"
#include "ChildProcess.h"
#include "support/Errors.h"

#include <QFileInfo>

namespace Morvane {

// The tool's output goes to the log only after success; on failure it travels in the exception's
// text instead. producedFile serves the failure message alone.
void NativeExecutableBuilder::RunTool(const QString &toolPath, const QStringList &arguments,
                                      const QString &producedFile, QTextStream *log) {
    const QString toolName = QFileInfo(toolPath).fileName();
    const ChildProcessResult result = runChildProcess(toolPath, arguments);
    // Tested before Succeeded so that a program that never launched gets its own message, with no
    // output attached.
    if (!result.Started)
        throw InvalidOperationError(QStringLiteral("Failed to start '") + toolName +
                                    QStringLiteral("'."));
    if (!result.Succeeded)
        throw InvalidOperationError(
            appendProcessOutput(toolName + QStringLiteral(" failed while producing '") +
                                    producedFile + QStringLiteral("'."),
                                result));
    WriteProcessOutput(log, {result.StandardOutput, result.StandardError});
}

// Only a missing tool or executable is passed over silently. Once both exist, a failed strip
// throws through RunTool like any other tool failure.
void NativeExecutableBuilder::TryStripBinary(const QString &stripToolPath,
                                             const QString &executableFile, QTextStream *log) {
    if (!fileExists(stripToolPath) || !fileExists(executableFile))
        return;
    writeLogLine(log, QStringLiteral("Stripping '") + executableFile + QStringLiteral("'."));
    // The executable is named as both input and product because the strip tool rewrites it in
    // place.
    RunTool(stripToolPath, {QStringLiteral("--strip-all"), executableFile}, executableFile, log);
}

// A null log discards the output.
void NativeExecutableBuilder::WriteProcessOutput(QTextStream *log, const QStringList &outputs) {
    if (!log)
        return;
    for (const QString &output : outputs) {
        // Cuts trailing white space only, so indentation at the start survives: "ok\r\n" has size
        // 4, end drops to 2 and "ok" is written. Blank output brings end to 0 and writes no line.
        qsizetype end = output.size();
        while (end > 0 && output[end - 1].isSpace())
            --end;
        if (end > 0)
            writeLogLine(log, output.left(end));
    }
}

void NativeExecutableBuilder::EnsureFileExists(const QString &path, const QString &message) {
    if (!fileExists(path))
        throw FileNotFoundError(path, message);
}

// Unlike EnsureFileExists, which passes the message on unchanged, this adds the expected path to
// the message text.
void NativeExecutableBuilder::EnsureDirectoryExists(const QString &path, const QString &message) {
    if (!directoryExists(path))
        throw DirectoryNotFoundError(path, message + QStringLiteral(" (expected at '") + path +
                                               QStringLiteral("')"));
}

} // namespace Morvane
