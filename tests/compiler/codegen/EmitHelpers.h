#pragma once

#include "codegen/CEmitter.h"
#include "codegen/CEmitterState.h"
#include "codegen/ToolchainProfile.h"
#include "semantics/Binder.h"
#include "semantics/SemanticAnalyzer.h"
#include "syntax/Parser.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace Morvane {

inline QString codegenFixture(const QString &name) {
    return QDir(QStringLiteral(MORVANE_FIXTURES_DIR "/codegen")).filePath(name);
}

inline QString runtimeFolder() {
    return QStringLiteral(MORVANE_SOURCE_DIR "/MorvaneRuntime");
}

// Loads, parses, analyses and binds, as a build does; the source stands in for "/m.mv".
inline std::shared_ptr<const BoundProgram> bindSource(const QString &source) {
    return Binder::Bind(SemanticAnalyzer::Build(
        Parser::Parse(SourceLineLoader::LoadFromSource(source, QStringLiteral("/m.mv")))));
}

inline std::shared_ptr<const BoundProgram> bindFile(const QString &path) {
    return Binder::Bind(
        SemanticAnalyzer::Build(Parser::Parse(SourceLineLoader::LoadFromFile(path))));
}

inline QString emitProgram(const std::shared_ptr<const BoundProgram> &program,
                           bool useStandardMain = true,
                           const QString &sourcePath = QStringLiteral("/m.mv")) {
    QString text;
    QTextStream writer(&text);
    CEmitter::Emit(&writer, program, sourcePath, useStandardMain);
    writer.flush();
    return text;
}

inline QString emitSource(const QString &source) {
    return emitProgram(bindSource(source));
}

// The statements of MorvaneProgram_Main between its frame push and its exit label, without
// the debugger's statement hooks, so a test reads only the code it is about.
inline QString mainStatements(const QString &unit) {
    const qsizetype main = unit.indexOf(QStringLiteral("static int MorvaneProgram_Main(void)"));
    const QString push = QStringLiteral("    MorvaneRuntime_DebugPushFrame();\n");
    const qsizetype start = unit.indexOf(push, main) + push.size();
    const qsizetype end = unit.indexOf(QStringLiteral("\n__morvane_exit_"), start);
    QStringList lines;
    for (const QString &line : unit.mid(start, end - start).split(u'\n')) {
        if (!line.trimmed().startsWith(QStringLiteral("MorvaneRuntime_DebugStatement")))
            lines += line;
    }
    return lines.join(u'\n');
}

// The lines of a function definition from its signature line to its closing brace.
inline QString functionText(const QString &unit, const QString &signature) {
    const qsizetype start = unit.indexOf(signature + u'\n');
    if (start < 0)
        return QString();
    const qsizetype end = unit.indexOf(QStringLiteral("\n}\n"), start);
    return unit.mid(start, end + 3 - start);
}

inline QString findClang() {
    return QStandardPaths::findExecutable(QStringLiteral("clang"));
}

// The unit with the header in front of it, as the builder hands it to clang.
inline QByteArray withHeader(const QString &unit) {
    QFile header(runtimeFolder() + QStringLiteral("/MorvaneRuntime.h"));
    if (!header.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray text = header.readAll();
    text += '\n';
    text += QString(unit).remove(QStringLiteral("#include \"MorvaneRuntime.h\"\n")).toUtf8();
    return text;
}

// clang's complaints about the unit read as C17; empty when it has none.
inline QString clangDiagnostics(const QString &unit) {
    QProcess clang;
    clang.setProcessChannelMode(QProcess::MergedChannels);
    clang.start(findClang(), {QStringLiteral("-std=c17"), QStringLiteral("-Werror=int-conversion"),
                              QStringLiteral("-fsyntax-only"), QStringLiteral("-x"),
                              QStringLiteral("c"), QStringLiteral("-")});
    clang.write(withHeader(unit));
    clang.closeWriteChannel();
    clang.waitForFinished(-1);
    const QString output = QString::fromUtf8(clang.readAll());
    return clang.exitCode() == 0 && !output.contains(QStringLiteral("warning:")) ? QString()
           : output.isEmpty() ? QStringLiteral("clang failed")
                              : output;
}

struct ProgramRun {
    QString Output;
    QString Errors;
    int ExitCode = -1;
};

// Compiles the unit with the runtime's source, runs it in a temporary folder and collects
// what it prints; BuildErrors is set when clang refused the unit.
inline ProgramRun buildAndRun(const QString &unit, QString &buildErrors) {
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("program.c"));
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write(unit.toUtf8()) < 0) {
        buildErrors = QStringLiteral("cannot write ") + source;
        return {};
    }
    file.close();
    const QString executable = folder.filePath(QStringLiteral("program"));
    QProcess compile;
    compile.setProcessChannelMode(QProcess::MergedChannels);
    // The runtime's one source beside the program, with the headers and libraries the program
    // builder gives every program.
    const ToolchainProfile &profile = toolchainProfile(RuntimePlatform::Linux);
    compile.start(
        findClang(),
        QStringList{QStringLiteral("-std=c17"), QStringLiteral("-Werror=int-conversion"),
                    QStringLiteral("-I") + runtimeFolder(), QStringLiteral("-I"),
                    profile.SdlIncludeDirectory}
            << profile.systemIncludeArguments()
            << QStringList{source, runtimeFolder() + QStringLiteral("/MorvaneRuntime.Linux.c"),
                           QStringLiteral("-lSDL2")}
            << profile.systemLibraryArguments() << QStringList{QStringLiteral("-o"), executable});
    compile.waitForFinished(-1);
    if (compile.exitCode() != 0) {
        buildErrors = QString::fromUtf8(compile.readAll());
        return {};
    }
    // No display or sound device is needed.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SDL_VIDEODRIVER"), QStringLiteral("dummy"));
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder.path());
    program.start(executable, {});
    program.waitForFinished(-1);
    return {QString::fromUtf8(program.readAllStandardOutput()),
            QString::fromUtf8(program.readAllStandardError()), program.exitCode()};
}

// Builds the program from its source and gives what it printed.
inline QString outputOf(const QString &source) {
    QString buildErrors;
    const ProgramRun run = buildAndRun(emitSource(source), buildErrors);
    EXPECT_EQ(buildErrors.toStdString(), "");
    EXPECT_EQ(run.Errors.toStdString(), "");
    return run.Output;
}

} // namespace Morvane
