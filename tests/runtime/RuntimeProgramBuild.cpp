/*
 * Gives the tests two steps for checking the runtime from outside: compiling a C program together
 * with the runtime source, and running the result with its exit code and output collected. Both
 * block until the child process ends. A separate helper sets the headless drivers for tests that
 * call the runtime in their own process.
 */
#include "RuntimeProgramBuild.h"

#include "codegen/ToolchainProfile.h"

#include <QProcess>
#include <QStandardPaths>

namespace Morvane {

QString buildRuntimeProgram(const QString &programSource, const QString &executable) {
    const QString clang = QStandardPaths::findExecutable(QStringLiteral("clang"));
    if (clang.isEmpty())
        return QStringLiteral("clang was not found on PATH");
    const QString runtimeFolder = QStringLiteral(MORVANE_SOURCE_DIR "/MorvaneRuntime");
    // What the program builder gives every program: the system headers and libraries.
    const ToolchainProfile &profile = toolchainProfile(RuntimePlatform::Linux);
    QProcess compile;
    // Clang writes its diagnostics to the error stream; merging lets the single readAll below
    // return them.
    compile.setProcessChannelMode(QProcess::MergedChannels);
    compile.start(
        clang,
        QStringList{QStringLiteral("-std=c17"), QStringLiteral("-O2"), QStringLiteral("-Wall"),
                    QStringLiteral("-Wextra"), QStringLiteral("-Werror"),
                    QStringLiteral("-Werror=int-conversion"), QStringLiteral("-I") + runtimeFolder,
                    QStringLiteral("-I"), profile.SdlIncludeDirectory}
            << profile.systemIncludeArguments()
            << QStringList{programSource, runtimeFolder + QStringLiteral("/MorvaneRuntime.Linux.c"),
                           QStringLiteral("-lSDL2")}
            << profile.systemLibraryArguments() << QStringList{QStringLiteral("-o"), executable});
    // -1 turns off the default 30 second limit, which a slow compile could exceed.
    compile.waitForFinished(-1);
    if (compile.exitStatus() == QProcess::NormalExit && compile.exitCode() == 0)
        return {};
    const QString output = QString::fromUtf8(compile.readAll());
    // An empty result means success, so a failing exit without output needs a text of its own.
    return output.isEmpty() ? QStringLiteral("clang failed") : output;
}

ProgramRun runHeadless(const QString &executable, const QString &workingFolder,
                       const QProcessEnvironment &extraEnvironment) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SDL_VIDEODRIVER"), QStringLiteral("dummy"));
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    // Inserted last, so a caller's value replaces an inherited one or a dummy driver set above.
    environment.insert(extraEnvironment);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(workingFolder);
    program.start(executable, {});
    program.waitForFinished(-1);
    // The exit code means nothing after a crash, so -1 stands in for it.
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError())};
}

// Changes this process's own environment, so call it before SDL opens video or audio.
void useHeadlessMediaDrivers() {
    qputenv("SDL_VIDEODRIVER", "dummy");
    qputenv("SDL_AUDIODRIVER", "dummy");
}

} // namespace Morvane
