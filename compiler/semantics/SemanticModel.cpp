/*
 * Gives SemanticModel its equality, text form and hash. All three cover the same five members, so
 * a member added to the struct has to be added in each place.
 */
#include "SemanticModel.h"

#include "support/RecordHash.h"
#include "support/RecordText.h"
#include "syntax/SyntaxRecord.h"

namespace Morvane {

bool SemanticModel::operator==(const SemanticModel &other) const {
    return syntaxFieldEquals(Program.get(), other.Program.get()) &&
           GlobalSymbols == other.GlobalSymbols && Routines == other.Routines &&
           Types == other.Types && Enums == other.Enums;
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

// Equal models must hash alike, so only members that operator== compares may be mixed in. A
// missing program adds 0.
size_t qHash(const SemanticModel &model, size_t seed) {
    return qHashMulti(
        recordHash(seed, model.GlobalSymbols, model.Routines, model.Types, model.Enums),
        model.Program ? model.Program->hashValue() : 0);
}

} // namespace Morvane
