/*
 * Builds the text form and the hash of a parameter record from its three fields.
 */
#include "SystemFunctionParameter.h"

#include "support/RecordHash.h"
#include "support/RecordText.h"

namespace Morvane {

QString SystemFunctionParameter::toString() const {
    return RecordText(QStringLiteral("SystemFunctionParameter"))
        .field(u"Name", Name)
        .field(u"Type", Type)
        .field(u"ArrayRank", ArrayRank)
        .toString();
}

size_t qHash(const SystemFunctionParameter &parameter, size_t seed) {
    // Takes the same fields as the defaulted equality, so equal parameters hash alike.
    return recordHash(seed, parameter.Name, parameter.Type, parameter.ArrayRank);
}

} // namespace Morvane
