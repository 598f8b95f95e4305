#include "SemanticModel.h"

#include "support/RecordHash.h"
#include "support/RecordText.h"

namespace Morvane {

namespace {

bool sameProgram(const std::shared_ptr<const ProgramSyntax> &a,
                 const std::shared_ptr<const ProgramSyntax> &b) {
    return a == b || (a && b && *a == *b);
}

} // namespace

bool SemanticModel::operator==(const SemanticModel &other) const {
    return sameProgram(Program, other.Program) && GlobalSymbols == other.GlobalSymbols &&
           Routines == other.Routines && Types == other.Types && Enums == other.Enums;
}

QString SemanticModel::toString() const {
    return RecordText(QStringLiteral("SemanticModel"))
        .field(u"Program", Program ? Program->toString() : QString())
        .field(u"GlobalSymbols", GlobalSymbols)
        .field(u"Routines", Routines)
        .field(u"Types", Types)
        .field(u"Enums", Enums)
        .toString();
}

size_t qHash(const SemanticModel &model, size_t seed) {
    // Equal programs share their statement list, so its identity stands for the program.
    const auto statements = model.Program ? model.Program->Statements : nullptr;
    return recordHash(seed, statements, model.GlobalSymbols, model.Routines, model.Types,
                      model.Enums);
}

} // namespace Morvane
