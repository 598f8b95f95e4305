#include "CompilerDriver.h"

#include "semantics/Binder.h"
#include "semantics/SemanticAnalyzer.h"
#include "syntax/Parser.h"
#include "syntax/SyntaxDumper.h"

#include <QTextStream>

#include <exception>

namespace Morvane {

namespace {

void runStages(const CommandLine &commandLine, QTextStream &output) {
    const auto program = Parser::Parse(SourceLineLoader::LoadFromFile(commandLine.File));
    if (commandLine.DumpSyntax) {
        output << QStringLiteral("AST:\n");
        SyntaxDumper::Dump(output, *program);
    }
    if (commandLine.StopAfter < eCompilerStage::Analyze)
        return;
    const auto model = SemanticAnalyzer::Build(program);
    if (commandLine.StopAfter >= eCompilerStage::Bind)
        Binder::Bind(model);
}

} // namespace

int runCompiler(const CommandLine &commandLine, QTextStream &output) {
    try {
        runStages(commandLine, output);
        return 0;
    } catch (const std::exception &error) {
        output << QStringLiteral("Error: ") << QString::fromUtf8(error.what()) << u'\n';
        return 1;
    }
}

} // namespace Morvane
