// What a build after an edit costs beside compiling its C alone, what it costs besides clang, and
// how fast built programs run beside the same kernels written in C (bench/kernel-ratios runs
// those pairs in turn). Needs clang, llvm-ar, ld.lld, SDL2 and the collector installed.

#include "codegen/CEmitter.h"
#include "codegen/MorvaneBuildPipeline.h"
#include "codegen/NativeExecutableBuilder.h"
#include "codegen/ToolchainProfile.h"
#include "semantics/Binder.h"
#include "semantics/SemanticAnalyzer.h"
#include "syntax/Parser.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

using namespace Morvane;

namespace {

const QString sourceRoot = QStringLiteral(MORVANE_SOURCE_DIR);

void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray readFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

// A workspace copy with the runtime library built once, and a folder for programs.
struct Workspace {
    QTemporaryDir Folder;
    QString Root = Folder.filePath(QStringLiteral("workspace"));
    NativeExecutableBuilder Builder{RuntimePlatform::Linux, Root + QStringLiteral("/bin")};

    Workspace() {
        writeFile(Root + QStringLiteral("/CMakeLists.txt"), "");
        QDir().mkpath(Root + QStringLiteral("/Toolchain/linux-x86_64"));
        QDir().mkpath(Root + QStringLiteral("/bin"));
        const QDir runtime(sourceRoot + QStringLiteral("/MorvaneRuntime"));
        for (const QString &name : runtime.entryList(
                 {QStringLiteral("*.h"), QStringLiteral("*.c"), QStringLiteral("*.inl")}))
            writeFile(Root + QStringLiteral("/MorvaneRuntime/") + name,
                      readFile(runtime.filePath(name)));
        build(QStringLiteral("warm-up"), "DebugPrint \"ready\"\n");
    }

    QString build(const QString &name, const QByteArray &program) const {
        const QString source = Folder.filePath(name + QStringLiteral(".mv"));
        writeFile(source, program);
        QString log;
        QTextStream output(&log);
        const MorvaneBuildResult result =
            MorvaneBuildPipeline::Build(source, &output, &Builder, false, false);
        output.flush();
        if (!result.Succeeded)
            throw std::runtime_error(log.toStdString());
        return *result.ExecutableFile;
    }
};

const Workspace &workspace() {
    static const Workspace shared;
    return shared;
}

// A program of exactly the given number of lines, in routines of twenty lines, each of which the
// program calls, so that the linker keeps them all.
QByteArray generatedProgram(int lineCount) {
    QByteArray text;
    int lines = 0;
    int routines = 0;
    for (; lines + 21 <= lineCount - routines - 1; ++routines, lines += 21) {
        const QByteArray n = QByteArray::number(routines);
        text += "Function Score" + n +
                "%(player%, bonus#)\n"
                "    Dim total%, cells%(8, 8), name$\n"
                "    total = player * 10 + bonus / 2 - (player Mod 3)\n"
                "    For i% = 0 To 7\n"
                "        If cells[i, 0] > 0 And Not total = 3 Then\n"
                "            total = total + cells[i, 0]\n"
                "        ElseIf i <= 2 Or total <> 4 Then\n"
                "            cells[i, 1] = total\n"
                "        Else\n"
                "            name = Left$(\"player\", 3) + Str(total)\n"
                "        End If\n"
                "    Next\n"
                "    While total > 100\n"
                "        total = total - &H10\n"
                "    Wend\n"
                "    Select total\n"
                "        Case 1, 2 To 5\n"
                "            total = 0\n"
                "    End Select\n"
                "    Return total\n"
                "End Function\n";
    }
    for (int call = 0; lines < lineCount; ++call, ++lines)
        text += "DebugPrint Str(Score" + QByteArray::number(call % routines) + "%(" +
                QByteArray::number(call) + ", 2.5))\n";
    return text;
}

// The program with one literal changed, as an edit before each run does: nothing of the last
// build can be reused for it.
QByteArray editedProgram(int edit) {
    return generatedProgram(1000).replace("2.5))\n", "2." + QByteArray::number(edit) + "))\n");
}

// The whole build of a 1,000-line program edited before each build; the runtime library is up to
// date.
void BM_BuildThousandLinesEdited(benchmark::State &state) {
    const Workspace &shared = workspace(); // builds the runtime library before the timing
    int edit = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(shared.build(QStringLiteral("edited"), editedProgram(++edit)));
}
BENCHMARK(BM_BuildThousandLinesEdited)->Unit(benchmark::kMillisecond)->Iterations(10);

// What that build is measured against: clang -c -O3 of the program's emitted C alone, against
// the runtime header.
void BM_CompileEmittedThousandLines(benchmark::State &state) {
    const Workspace &shared = workspace();
    const QString cFile = shared.Folder.filePath(QStringLiteral("emitted.c"));
    const QString source = shared.Folder.filePath(QStringLiteral("emitted.mv"));
    int edit = 0;
    const QString clang =
        NativeExecutableBuilder::ResolveToolPath(QString(), {QStringLiteral("clang")}, true);
    for (auto _ : state) {
        state.PauseTiming();
        writeFile(source, editedProgram(++edit));
        const auto program = Parser::Parse(SourceLineLoader::LoadFromFile(source).readAll());
        QString cSource;
        QTextStream writer(&cSource);
        CEmitter::Emit(&writer, Binder::Bind(SemanticAnalyzer::Build(program)), source, true);
        writer.flush();
        writeFile(cFile, cSource.toUtf8());
        state.ResumeTiming();
        QProcess compile;
        compile.start(clang, {QStringLiteral("-c"), QStringLiteral("-O3"), QStringLiteral("-w"),
                              QStringLiteral("-I"), shared.Root + QStringLiteral("/MorvaneRuntime"),
                              cFile, QStringLiteral("-o"), cFile + QStringLiteral(".o")});
        if (!compile.waitForFinished(-1) || compile.exitCode() != 0)
            state.SkipWithError("clang failed");
    }
}
BENCHMARK(BM_CompileEmittedThousandLines)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same build without the clang runs: every compiler stage, the compile input and the runtime
// library's fingerprint check.
void BM_BuildThousandLinesWithoutTools(benchmark::State &state) {
    const Workspace &shared = workspace();
    const QString source = shared.Folder.filePath(QStringLiteral("thousand.mv"));
    writeFile(source, generatedProgram(1000));
    const QString runtimeFolder = shared.Root + QStringLiteral("/MorvaneRuntime");
    const QString runtimeSource = runtimeFolder + QStringLiteral("/MorvaneRuntime.Linux.c");
    const QString library =
        shared.Root + QStringLiteral("/Toolchain/linux-x86_64/lib/libMorvaneRuntime.a");
    const QString header =
        QString::fromUtf8(readFile(runtimeFolder + QStringLiteral("/MorvaneRuntime.h")));
    for (auto _ : state) {
        const auto program = Parser::Parse(SourceLineLoader::LoadFromFile(source).readAll());
        const auto bound = Binder::Bind(SemanticAnalyzer::Build(program));
        QString cSource;
        QTextStream writer(&cSource);
        CEmitter::Emit(&writer, bound, source, true);
        writer.flush();
        benchmark::DoNotOptimize(
            NativeExecutableBuilder::PrepareCompilationSource(cSource, header));
        benchmark::DoNotOptimize(NativeExecutableBuilder::RuntimeLibraryNeedsRebuild(
            library, NativeExecutableBuilder::GetRuntimeInputPaths(runtimeFolder, runtimeSource,
                                                                   RuntimePlatform::Linux)));
    }
}
BENCHMARK(BM_BuildThousandLinesWithoutTools)->Unit(benchmark::kMillisecond);

void runProgram(benchmark::State &state, const QString &executable) {
    for (auto _ : state) {
        QProcess program;
        program.start(executable, {});
        if (!program.waitForFinished(-1) || program.exitCode() != 0)
            state.SkipWithError("the program failed");
    }
}

// A kernel of bench/kernels built from Morvane.
void BM_MorvaneKernel(benchmark::State &state, const char *kernel) {
    const QString name = QString::fromLatin1(kernel);
    const QString executable =
        workspace().build(name, readFile(sourceRoot + QStringLiteral("/bench/kernels/") + name +
                                         QStringLiteral(".mv")));
    runProgram(state, executable);
}

// The kernel's C text with every debug hook made an empty statement, so not even the statement
// location is kept: what a run without a debugger is measured against.
QString withoutDebugHooks(const QString &cSource) {
    static const QRegularExpression hook(
        QStringLiteral("^(\\s*)MorvaneRuntime_Debug(Statement\\w*|PushFrame|PopFrame|Register\\w+|"
                       "UnregisterVariables)\\(.*\\);$"),
        QRegularExpression::MultilineOption);
    return QString(cSource).replace(hook, QStringLiteral("\\1;"));
}

void BM_MorvaneKernelHooksCompiledOut(benchmark::State &state, const char *kernel) {
    const QString name = QString::fromLatin1(kernel);
    const QString source =
        sourceRoot + QStringLiteral("/bench/kernels/") + name + QStringLiteral(".mv");
    const auto program = Parser::Parse(SourceLineLoader::LoadFromFile(source).readAll());
    QString cSource;
    QTextStream writer(&cSource);
    CEmitter::Emit(&writer, Binder::Bind(SemanticAnalyzer::Build(program)), source, true);
    writer.flush();
    const QString executable = workspace().Folder.filePath(name + QStringLiteral("-without-hooks"));
    workspace().Builder.Build(withoutDebugHooks(cSource), executable, nullptr);
    runProgram(state, executable);
}

// The same kernel written in C, built with the clang arguments of a Morvane build.
void BM_CKernel(benchmark::State &state, const char *kernel) {
    const QString name = QString::fromLatin1(kernel);
    const QString executable = workspace().Folder.filePath(name + QStringLiteral("-c"));
    QStringList arguments = toolchainProfile(RuntimePlatform::Linux).CommonClangArguments;
    arguments << QStringLiteral("-fuse-ld=lld")
              << sourceRoot + QStringLiteral("/bench/kernels/") + name + QStringLiteral(".c")
              << QStringLiteral("-o") << executable;
    QProcess clang;
    clang.start(
        NativeExecutableBuilder::ResolveToolPath(QString(), {QStringLiteral("clang")}, true),
        arguments);
    if (!clang.waitForFinished(-1) || clang.exitCode() != 0) {
        state.SkipWithError("clang failed");
        return;
    }
    runProgram(state, executable);
}

// The built program runs without a debugger (its copy without debug hooks); beside it the same
// kernel with its hooks compiled to nothing, and written in C. SumOfSquares, Fibonacci and
// TextBuilding are also the kernels of RuntimeDebugHooksBench.
#define MORVANE_KERNEL_BENCHMARKS(kernel)                                                          \
    BENCHMARK_CAPTURE(BM_MorvaneKernel, kernel, #kernel)                                           \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(3);                                                                           \
    BENCHMARK_CAPTURE(BM_MorvaneKernelHooksCompiledOut, kernel, #kernel)                           \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Iterations(3);                                                                           \
    BENCHMARK_CAPTURE(BM_CKernel, kernel, #kernel)->Unit(benchmark::kMillisecond)->Iterations(3)

MORVANE_KERNEL_BENCHMARKS(Sieve);
MORVANE_KERNEL_BENCHMARKS(WhileSieve);
MORVANE_KERNEL_BENCHMARKS(Grid);
MORVANE_KERNEL_BENCHMARKS(Strings);
MORVANE_KERNEL_BENCHMARKS(SumOfSquares);
MORVANE_KERNEL_BENCHMARKS(Fibonacci);
MORVANE_KERNEL_BENCHMARKS(TextBuilding);

} // namespace
