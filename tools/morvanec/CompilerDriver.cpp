#include "CompilerDriver.h"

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

void runStages(const CommandLine &commandLine, eCompilerStage stopAfter, QTextStream &output) {
    const auto program = Parser::Parse(SourceLineLoader::LoadFromFile(commandLine.File));
    if (commandLine.DumpSyntax) {
        output << QStringLiteral("AST:\n");
        SyntaxDumper::Dump(output, *program);
    }
    if (stopAfter < eCompilerStage::Analyze)
        return;
    const auto model = SemanticAnalyzer::Build(program);
    if (stopAfter >= eCompilerStage::Bind)
        Binder::Bind(model);
}

} // namespace

int runCompiler(const CommandLine &commandLine, QTextStream &output) {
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
