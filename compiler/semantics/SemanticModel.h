#pragma once

#include "DeclaredSymbol.h"
#include "EnumSymbol.h"
#include "RoutineSymbol.h"
#include "TypeSymbol.h"
#include "syntax/ProgramSyntax.h"

#include <memory>

namespace Morvane {

// What the analyzer learned about a checked program. Types holds the user types, then the
// built-in types. The program compares by its own equality, the lists by identity, so two
// analyses of one program give unequal models.
struct SemanticModel {
    std::shared_ptr<const ProgramSyntax> Program;
    DeclaredSymbolList GlobalSymbols;
    RoutineSymbolList Routines;
    TypeSymbolList Types;
    EnumSymbolList Enums;

    bool operator==(const SemanticModel &other) const;

    QString toString() const;
};

size_t qHash(const SemanticModel &model, size_t seed = 0);

} // namespace Morvane
