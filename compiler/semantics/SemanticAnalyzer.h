#pragma once

#include "SemanticModel.h"
#include "eRoutineKind.h"
#include "eSemanticType.h"
#include "support/NameMap.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace Morvane {

// The language's rule book: checks a parsed program and builds its semantic model. The first
// broken rule raises a SemanticErrorException; there is no recovery.
class SemanticAnalyzer {
public:
    // The same values as eDeclaredSymbolKind.
    enum class eSymbolKind {
        Constant,
        Variable,
        Parameter,
    };

    // A scope entry; UserDefinedTypeName names the enumeration or user type.
    struct Symbol {
        eSymbolKind Kind = eSymbolKind::Variable;
        eSemanticType Type = eSemanticType::Unknown;
        std::optional<QString> UserDefinedTypeName;
        int ArrayRank = 0;

        bool operator==(const Symbol &) const = default;
        QString toString() const;
    };

    struct ParameterSignature {
        eSemanticType Type = eSemanticType::Unknown;
        std::optional<QString> UserDefinedTypeName;
        int ArrayRank = 0;

        bool operator==(const ParameterSignature &) const = default;
        QString toString() const;
    };

    // Parameters compare by identity of the list.
    struct RoutineSignature {
        std::shared_ptr<const std::vector<ParameterSignature>> Parameters;
        eRoutineKind Kind = eRoutineKind::Function;

        bool operator==(const RoutineSignature &) const = default;
        QString toString() const;
    };

    class Scope;
    class State;

    // Throws ArgumentError for a null program.
    static std::shared_ptr<const SemanticModel> Build(std::shared_ptr<const ProgramSyntax> program);

    // Refuses a name of the reserved-name set or a runtime constant name, in any letter case.
    static void ValidateDefinitionName(const QString &name, const QString &fileName, int lineNumber,
                                       int columnNumber);

    // The 142 names that declarations may not take besides the runtime constant names.
    static const NameSet &ReservedNames();
};

QString toString(SemanticAnalyzer::eSymbolKind kind);

size_t qHash(const SemanticAnalyzer::Symbol &symbol, size_t seed = 0);
size_t qHash(const SemanticAnalyzer::ParameterSignature &signature, size_t seed = 0);
size_t qHash(const SemanticAnalyzer::RoutineSignature &signature, size_t seed = 0);

} // namespace Morvane
