#pragma once

#include <QString>

namespace Morvane {

// Enum and UserDefined always travel with the name of the enumeration or user type.
enum class eSemanticType {
    Unknown,
    Boolean,
    Double,
    Enum,
    Float,
    Integer,
    String,
    UserDefined,
    Void,
};

QString toString(eSemanticType type);

struct SemanticTypeExtensions {
    // The built-in type that a type name written after "As" names, or Unknown; ignores case.
    static eSemanticType ToSemanticType(QStringView typeName);
};

} // namespace Morvane
