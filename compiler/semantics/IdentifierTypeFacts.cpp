#include "IdentifierTypeFacts.h"

namespace Morvane {

eSemanticType IdentifierTypeFacts::GetTypeFromIdentifierSuffix(QStringView name) {
    if (name.trimmed().isEmpty())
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
