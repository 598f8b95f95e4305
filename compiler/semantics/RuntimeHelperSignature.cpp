/*
 * Gives the signature record its text form and a hash over the same three fields that its
 * defaulted equality compares, so equal records hash alike.
 */
#include "RuntimeHelperSignature.h"

#include "support/RecordHash.h"
#include "support/RecordText.h"

namespace Morvane {

QString RuntimeHelperSignature::toString() const {
    return RecordText(QStringLiteral("RuntimeHelperSignature"))
        .field(u"Name", Name)
        .field(u"ResultType", ResultType)
        .field(u"Parameters", Parameters)
        .toString();
}

size_t qHash(const RuntimeHelperSignature &signature, size_t seed) {
    return recordHash(seed, signature.Name, signature.ResultType, signature.Parameters);
}

} // namespace Morvane
