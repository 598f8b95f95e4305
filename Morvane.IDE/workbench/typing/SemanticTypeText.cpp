/*
 * Gives a type's display text: its kind, or for a user-defined type the name supplied with it.
 */
#include "SemanticTypeText.h"

namespace Morvane {

QString FormatSemanticType(eSemanticType type, const std::optional<QString> &userDefinedTypeName) {
    if (type != eSemanticType::UserDefined)
        return toString(type);
    // A name of white space alone counts as missing.
    if (!userDefinedTypeName || userDefinedTypeName->trimmed().isEmpty())
        return QStringLiteral("Object");
    return *userDefinedTypeName;
}

} // namespace Morvane
