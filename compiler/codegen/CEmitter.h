#pragma once

#include "semantics/eSemanticType.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QTextStream;

namespace Morvane {

class BoundProgram;

// Writes a bound program as one C17 translation unit against MorvaneRuntime.h.
class CEmitter {
public:
    struct ExternalRoutineParameterPrototype;
    struct ExternalRoutinePrototype;
    class State;

    // Every line ends with "\n". A null writer or program raises an ArgumentError naming
    // "writer" or "program", a blank source path one naming "sourceFile", before anything
    // is written. useStandardMain chooses main over WinMain as the entry point.
    static void Emit(QTextStream *writer, std::shared_ptr<const BoundProgram> program,
                     const QString &sourceFile, bool useStandardMain);
};

// One argument of a call of a routine that the program does not define.
struct CEmitter::ExternalRoutineParameterPrototype {
    eSemanticType Type = eSemanticType::Unknown;
    std::optional<QString> UserDefinedTypeName;
    int ArrayRank = 0;

    bool operator==(const ExternalRoutineParameterPrototype &) const = default;

    QString toString() const;
};

// The C prototype of a routine that the program calls without defining it. Parameters
// compare by identity of the list.
struct CEmitter::ExternalRoutinePrototype {
    QString Name;
    eSemanticType ReturnType = eSemanticType::Unknown;
    std::optional<QString> ReturnUserDefinedTypeName;
    std::shared_ptr<const std::vector<ExternalRoutineParameterPrototype>> Parameters;

    bool operator==(const ExternalRoutinePrototype &) const = default;

    QString toString() const;
};

} // namespace Morvane
