/*
 * Turns the text of one editor buffer into an analysis: it loads source lines, parses them, builds
 * a semantic model and then collects the editor's own diagnostics. With a readable root file the
 * load starts there, and the open texts stand in for the files on disk; otherwise the buffer is
 * loaded by itself. If no top-level statement of the parsed program comes from the buffer, the run
 * is repeated without a root. A syntax or semantic error cuts the run short and becomes at most
 * one diagnostic.
 */
#include "EditorAnalysisBuilder.h"

#include "EditorDiagnosticCollector.h"
#include "EditorFileName.h"
#include "semantics/SemanticAnalyzer.h"
#include "semantics/SemanticErrorException.h"
#include "support/BlankText.h"
#include "support/FullPath.h"
#include "support/PathRules.h"
#include "syntax/Parser.h"
#include "syntax/SourceLineLoader.h"
#include "syntax/SyntaxErrorException.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace Morvane {

namespace {

// Keys are path keys of full paths, so a later document for the same file replaces an earlier
// one and the buffer itself always wins.
SourceOverrides CreateSourceOverrides(const QString &documentPath, const QString &text,
                                      const EditorOpenDocuments &openDocuments) {
    SourceOverrides overrides;
    for (const auto &[path, documentText] : openDocuments) {
        if (isBlank(path))
            continue;
        overrides[pathKey(fullPath(path))] =
            documentText.isNull() ? QStringLiteral("") : documentText;
    }
    // Has to follow the loop, as an open document with the buffer's own path may have stored
    // another text under this key. A buffer without a file name has no path to key by; its text
    // reaches the loader directly.
    if (documentPath != editorFileName())
        overrides[pathKey(documentPath)] = text;
    return overrides;
}

// Read once, into the list the parser takes: a second reader would load and tokenize the
// imported files again.
std::vector<SourceLine> LoadAnalysisLines(const QString &text, const QString &fileName,
                                          const QString &documentPath,
                                          const std::optional<QString> &rootPath,
                                          const SourceOverrides &overrides) {
    // A root that is open in the editor counts as readable even when it is not on disk, because
    // the loader gets its text from the overrides.
    const bool rootIsReadable =
        rootPath && (overrides.contains(pathKey(*rootPath)) || QFileInfo(*rootPath).isFile());
    if (documentPath == editorFileName() || !rootIsReadable)
        return SourceLineLoader::LoadFromSource(text, fileName).readAll();
    return SourceLineLoader::LoadFromFile(*rootPath, overrides).readAll();
}

// A document that the root imports, directly or not, has top-level statements of its own,
// since the loader splices imported lines in place.
bool ShouldFallbackToStandaloneAnalysis(const ProgramSyntax &program, const QString &documentPath,
                                        const std::optional<QString> &rootPath) {
    // Without a root there is nothing to fall back from. This also ends the recursion in Analyze,
    // whose second call passes a null root.
    if (!rootPath || samePath(*rootPath, documentPath))
        return false;
    return std::none_of(
        program.Statements->begin(), program.Statements->end(),
        [&](const auto &statement) { return samePath(statement->FileName, documentPath); });
}

// An error in another file of the program shows in that file's buffer and in the root's.
bool ShouldReportFailure(const QString &errorFileName, const QString &documentPath,
                         const std::optional<QString> &rootPath) {
    return samePath(errorFileName, documentPath) || (rootPath && samePath(*rootPath, documentPath));
}

EditorAnalysis CreateFailedAnalysis(const CompilerError &error, const QString &documentPath,
                                    const std::optional<QString> &rootPath) {
    // An error that belongs to neither this buffer nor a buffer showing the root leaves no model
    // and the shared empty list.
    if (!ShouldReportFailure(error.FileName(), documentPath, rootPath))
        return {};
    return {nullptr, std::make_shared<const std::vector<EditorDiagnostic>>(
                         1, EditorDiagnostic{error.Message(), error.LineNumber(),
                                             error.ColumnNumber(), 0, error.FileName()})};
}

// Lists compare by identity, so every empty result must be the same shared list; otherwise two
// analyses with equal models and no diagnostics would compare unequal.
EditorDiagnosticList shareDiagnostics(std::vector<EditorDiagnostic> diagnostics) {
    if (diagnostics.empty())
        return EditorAnalysis::noDiagnostics();
    return std::make_shared<const std::vector<EditorDiagnostic>>(std::move(diagnostics));
}

} // namespace

EditorAnalysis EditorAnalysisBuilder::Analyze(const QString &text, const QString &fileName,
                                              const QString &rootFileName,
                                              const EditorOpenDocuments &openDocuments) {
    if (isBlank(text))
        return {};

    const QString documentPath = isBlank(fileName) ? editorFileName() : fullPath(fileName);
    const std::optional<QString> rootPath =
        isBlank(rootFileName) ? std::nullopt : std::optional<QString>(fullPath(rootFileName));
    const SourceOverrides overrides = CreateSourceOverrides(documentPath, text, openDocuments);

    try {
        std::vector<SourceLine> lines =
            LoadAnalysisLines(text, fileName, documentPath, rootPath, overrides);
        // Only blank lines, comments and Rem blocks.
        if (lines.empty())
            return {};
        const std::shared_ptr<const ProgramSyntax> program = Parser::Parse(std::move(lines));
        // Checked before the model is built, since a model of the root's program would not
        // describe this buffer. The open documents can be left out of the second call, because
        // loading from the buffer's source does not use the overrides.
        if (ShouldFallbackToStandaloneAnalysis(*program, documentPath, rootPath))
            return Analyze(text, fileName, QString());
        std::shared_ptr<const SemanticModel> model = SemanticAnalyzer::Build(program);
        // Collected into a local before the return, which moves the model away while the collector
        // still needs to read it.
        std::vector<EditorDiagnostic> diagnostics =
            EditorDiagnosticCollector::CollectEditorDiagnostics(*program, *model, text,
                                                                documentPath);
        return {std::move(model), shareDiagnostics(std::move(diagnostics))};
    } catch (const SyntaxErrorException &error) {
        return CreateFailedAnalysis(error, documentPath, rootPath);
    } catch (const SemanticErrorException &error) {
        return CreateFailedAnalysis(error, documentPath, rootPath);
    }
}

} // namespace Morvane
