/*
 * Drives a source file through the compiler stages in a fixed order: load, parse, analyze, bind,
 * emit C, then run the native builder. Each stage takes the result of the one before it, and a
 * stage that cannot go on throws, so the code after it runs only on good input. The public entry
 * checks its arguments, hands the work to a file-local function and turns what that throws into a
 * failed result with a log line.
 */
#include "MorvaneBuildPipeline.h"

#include "BuildLog.h"
#include "CEmitter.h"
#include "NativeExecutableBuilder.h"
#include "semantics/Binder.h"
#include "semantics/SemanticAnalyzer.h"
#include "support/ArgumentChecks.h"
#include "support/CompilerError.h"
#include "support/FullPath.h"
#include "syntax/Parser.h"
#include "syntax/SyntaxDumper.h"

#include <QTextStream>

#include <exception>

namespace Morvane {

namespace {

// Takes an untyped pointer so that one check serves the stream and the builder alike.
void requireNotNull(const void *value, const QString &parameterName) {
    if (!value)
        throw ArgumentError(parameterName, QStringLiteral("Value cannot be null."));
}

// Has no failed result of its own: it returns on success and throws otherwise, and Build does the
// conversion.
MorvaneBuildResult buildChecked(const QString &sourceFile, QTextStream &output,
                                const NativeExecutableBuilder &executableBuilder, bool dumpSyntax,
                                bool reportProgress) {
    // A null stream silences the progress lines only; the syntax dump below writes to output
    // itself.
    QTextStream *progress = reportProgress ? &output : nullptr;
    const QString sourceFullPath = fullPath(sourceFile);

    writeLogLine(progress, QStringLiteral("Loading '") + sourceFullPath + QStringLiteral("'..."));
    std::vector<SourceLine> lines = SourceLineLoader::LoadFromFile(sourceFullPath).readAll();

    writeLogLine(progress, QStringLiteral("Parsing source..."));
    const auto program = Parser::Parse(std::move(lines));

    writeLogLine(progress, QStringLiteral("Analyzing semantics..."));
    const auto model = SemanticAnalyzer::Build(program);

    writeLogLine(progress, QStringLiteral("Binding program..."));
    const auto boundProgram = Binder::Bind(model);

    QString cSource;
    {
        // The block ends the writer's hold on cSource before the builder reads the string.
        QTextStream cWriter(&cSource);
        writeLogLine(progress, QStringLiteral("Generating C output..."));
        // WinMain is the entry only a Windows executable has.
        const bool useStandardMain = executableBuilder.platform() != RuntimePlatform::Windows;
        CEmitter::Emit(&cWriter, boundProgram, sourceFullPath, useStandardMain);
    }

    // Raises before the builder deletes anything when the executable would be the source.
    const QString executableFile = executableBuilder.executablePathFor(sourceFullPath);
    writeLogLine(progress, QStringLiteral("Building '") + executableFile + QStringLiteral("'..."));
    executableBuilder.Build(cSource, executableFile, progress);

    // Comes after the native build, so a failed build prints no tree.
    if (dumpSyntax) {
        writeLogLine(&output, QStringLiteral("AST:"));
        SyntaxDumper::Dump(output, *program);
        output.flush();
    }
    writeLogLine(progress, QStringLiteral("Build succeeded: ") + executableFile);
    return {true, executableFile, std::nullopt};
}

} // namespace

MorvaneBuildResult MorvaneBuildPipeline::Build(const QString &sourceFile, QTextStream *output,
                                               const NativeExecutableBuilder *executableBuilder,
                                               bool dumpSyntax, bool reportProgress) {
    // These checks stand outside the try block, so a bad argument reaches the caller as an
    // exception instead of a failed result.
    if (sourceFile.isNull())
        throw ArgumentError(QStringLiteral("sourceFile"), QStringLiteral("Value cannot be null."));
    requireNotBlank(sourceFile, QStringLiteral("sourceFile"));
    requireNotNull(output, QStringLiteral("output"));
    requireNotNull(executableBuilder, QStringLiteral("executableBuilder"));

    try {
        return buildChecked(sourceFile, *output, *executableBuilder, dumpSyntax, reportProgress);
    } catch (const CompilerError &error) { // syntax and semantic errors
        // CompilerError has its own handler because it carries a file and position, which the
        // general handler below cannot supply; that one reports no file and position 0, 0.
        return ReportFailure(*output, error.Message(), error.FileName(), error.LineNumber(),
                             error.ColumnNumber());
    } catch (const std::exception &error) {
        return ReportFailure(*output, QString::fromUtf8(error.what()), std::nullopt, 0, 0);
    }
}

// Only the message is printed; the file and position travel in the returned result.
MorvaneBuildResult MorvaneBuildPipeline::ReportFailure(QTextStream &output, const QString &message,
                                                       const std::optional<QString> &fileName,
                                                       int lineNumber, int columnNumber) {
    writeLogLine(&output, QStringLiteral("Error: ") + message);
    return {false, std::nullopt, MorvaneBuildFailure{message, fileName, lineNumber, columnNumber}};
}

} // namespace Morvane
