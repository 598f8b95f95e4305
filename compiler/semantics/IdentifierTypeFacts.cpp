#include "IdentifierTypeFacts.h"

namespace Morvane {

eSemanticType IdentifierTypeFacts::GetTypeFromIdentifierSuffix(QStringView name) {
    // A blank name ends with white space, which is no suffix.
    if (name.isEmpty())
        return eSemanticType::Unknown;
    switch (name.back().unicode()) {
    case u'!':
        return eSemanticType::Float;
    case u'#':
        return eSemanticType::Double;
    case u'$':
        return eSemanticType::String;
    case u'%':
        return eSemanticType::Integer;
    default:
        return eSemanticType::Unknown;
    }
}

} // namespace Morvane
