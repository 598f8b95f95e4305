#include "CompilerDriver.h"

#include "codegen/CEmitter.h"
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

void runStages(const CommandLine &commandLine, QTextStream &output) {
    const auto program = Parser::Parse(SourceLineLoader::LoadFromFile(commandLine.File));
    if (commandLine.DumpSyntax) {
        output << QStringLiteral("AST:\n");
        SyntaxDumper::Dump(output, *program);
    }
    if (commandLine.StopAfter < eCompilerStage::Analyze)
        return;
    const auto model = SemanticAnalyzer::Build(program);
    if (commandLine.StopAfter < eCompilerStage::Bind)
        return;
    const auto bound = Binder::Bind(model);
    if (commandLine.StopAfter >= eCompilerStage::Emit) {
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
    try {
        runStages(commandLine, output);
        return 0;
    } catch (const std::exception &error) {
        output << QStringLiteral("Error: ") << QString::fromUtf8(error.what()) << u'\n';
        return 1;
    }
}

} // namespace Morvane
