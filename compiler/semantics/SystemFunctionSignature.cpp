/*
 * Builds the text form and the hash of a signature record from its four fields.
 */
#include "SystemFunctionSignature.h"

#include "support/RecordHash.h"
#include "support/RecordText.h"

namespace Morvane {

QString SystemFunctionSignature::toString() const {
    return RecordText(QStringLiteral("SystemFunctionSignature"))
        .field(u"Function", Function)
        .field(u"ResultType", ResultType)
        .field(u"Parameters", Parameters)
        .field(u"ResultUserDefinedTypeName", ResultUserDefinedTypeName)
        .toString();
}

size_t qHash(const SystemFunctionSignature &signature, size_t seed) {
    // Parameters is a shared pointer that equality compares by address, so two signatures with
    // separate but identical lists are unequal.
    return recordHash(seed, signature.Function, signature.ResultType, signature.Parameters,
                      signature.ResultUserDefinedTypeName);
}

} // namespace Morvane
