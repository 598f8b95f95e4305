/*
 * Runs a parsed command line in one of two ways. Without a stage to stop after, the build pipeline
 * does all the work and its result becomes the exit code. Otherwise runStages feeds each stage's
 * result into the next until the requested one is done, and an exception from a stage becomes an
 * error line on the same output stream.
 */
#include "CompilerDriver.h"

#include "codegen/CEmitter.h"
#include "codegen/MorvaneBuildPipeline.h"
#include "codegen/NativeExecutableBuilder.h"
#include "semantics/Binder.h"
#include "semantics/SemanticAnalyzer.h"
#include "syntax/Parser.h"
#include "syntax/SyntaxDumper.h"

#include <QTextStream>

#include <exception>

namespace Morvane {

namespace {

// Linux programs start at main; the Windows toolchain links a GUI program at WinMain.
#ifdef Q_OS_WIN
constexpr bool useStandardMain = false;
#else
constexpr bool useStandardMain = true;
#endif

void runStages(const CommandLine &commandLine, eCompilerStage stopAfter, QTextStream &output) {
    const auto program = Parser::Parse(SourceLineLoader::LoadFromFile(commandLine.File));
    // Written before analysis starts, so the tree is still shown when a later stage throws.
    if (commandLine.DumpSyntax) {
        output << QStringLiteral("AST:\n");
        SyntaxDumper::Dump(output, *program);
    }
    // The comparisons depend on the declaration order of eCompilerStage. For Bind, the two early
    // returns are passed and the binder runs, but the test for Emit fails and no C text is
    // written.
    if (stopAfter < eCompilerStage::Analyze)
        return;
    const auto model = SemanticAnalyzer::Build(program);
    if (stopAfter < eCompilerStage::Bind)
        return;
    const auto bound = Binder::Bind(model);
    if (stopAfter >= eCompilerStage::Emit) {
        // The C text goes out only when the whole unit was written.
        QString text;
        QTextStream unit(&text);
        CEmitter::Emit(&unit, bound, commandLine.File, useStandardMain);
        unit.flush();
        output << text;
    }
}

} // namespace

int runCompiler(const CommandLine &commandLine, QTextStream &output) {
    // Quiet has an effect only on this path; the staged run does not look at it.
    if (!commandLine.StopAfter) {
        const MorvaneBuildResult result = MorvaneBuildPipeline::Build(
            commandLine.File, &output, &NativeExecutableBuilder::Default(), commandLine.DumpSyntax,
            !commandLine.Quiet);
        return result.Succeeded ? 0 : 1;
    }
    try {
        runStages(commandLine, *commandLine.StopAfter, output);
        return 0;
    } catch (const std::exception &error) {
        output << QStringLiteral("Error: ") << QString::fromUtf8(error.what()) << u'\n';
        return 1;
    }
}

} // namespace Morvane
