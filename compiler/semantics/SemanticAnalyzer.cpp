/*
 * Holds the public entry points of the analysis and the text and hash support of its small
 * records. Build refuses a null program, then hands it to a State that lives for that one call and
 * collects everything the model needs. Name checks forward to the shared validateDefinitionName.
 */
#include "SemanticAnalyzer.h"

#include "SemanticAnalyzerState.h"
#include "SemanticNameSets.h"
#include "support/EnumNames.h"
#include "support/Errors.h"
#include "support/RecordHash.h"
#include "support/RecordText.h"

namespace Morvane {

std::shared_ptr<const SemanticModel>
SemanticAnalyzer::Build(std::shared_ptr<const ProgramSyntax> program) {
    if (!program)
        throw ArgumentError(QStringLiteral("program"), QStringLiteral("Value cannot be null."));
    // The State starts with empty declaration tables, so nothing carries over from one program to
    // the next.
    State state(std::move(program));
    return state.BuildSemanticModel();
}

void SemanticAnalyzer::ValidateDefinitionName(const QString &name, const QString &fileName,
                                              int lineNumber, int columnNumber) {
    validateDefinitionName(NameKey(name), fileName, lineNumber, columnNumber);
}

QString toString(SemanticAnalyzer::eSymbolKind kind) {
    // Indexed by the enumerator's value, so the order must follow eSymbolKind and a new kind needs
    // its name here.
    static constexpr std::array<const char *, 3> names{"Constant", "Variable", "Parameter"};
    return enumName(kind, names);
}

QString SemanticAnalyzer::Symbol::toString() const {
    return RecordText(QStringLiteral("Symbol"))
        .field(u"Kind", Kind)
        .field(u"Type", Type)
        .field(u"UserDefinedTypeName", UserDefinedTypeName)
        .field(u"ArrayRank", ArrayRank)
        .toString();
}

QString SemanticAnalyzer::ParameterSignature::toString() const {
    return RecordText(QStringLiteral("ParameterSignature"))
        .field(u"Type", Type)
        .field(u"UserDefinedTypeName", UserDefinedTypeName)
        .field(u"ArrayRank", ArrayRank)
        .toString();
}

QString SemanticAnalyzer::RoutineSignature::toString() const {
    return RecordText(QStringLiteral("RoutineSignature"))
        .field(u"Parameters", Parameters)
        .field(u"Kind", Kind)
        .toString();
}

// Hashes the four fields that operator== compares; a field added to one must count in the other.
size_t qHash(const SemanticAnalyzer::Symbol &symbol, size_t seed) {
    return recordHash(seed, symbol.Kind, symbol.Type, symbol.UserDefinedTypeName, symbol.ArrayRank);
}

size_t qHash(const SemanticAnalyzer::ParameterSignature &signature, size_t seed) {
    return recordHash(seed, signature.Type, signature.UserDefinedTypeName, signature.ArrayRank);
}

size_t qHash(const SemanticAnalyzer::RoutineSignature &signature, size_t seed) {
    return recordHash(seed, signature.Parameters, signature.Kind);
}

} // namespace Morvane
