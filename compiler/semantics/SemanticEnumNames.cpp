/*
 * Translates between the analysis enums and their text. The toString overloads each pass a fixed
 * name table to enumName, while ToSemanticType goes the other way for the built-in type names a
 * program can write.
 */
#include "eDeclaredSymbolKind.h"
#include "eRoutineKind.h"
#include "eSemanticType.h"

#include "support/EnumNames.h"
#include "support/NameComparison.h"

namespace Morvane {

QString toString(eSemanticType type) {
    // The array size must change with the list: too many names do not compile, while too few leave
    // null pointers at the end.
    static constexpr std::array<const char *, 9> names{"Unknown", "Boolean",     "Double",
                                                       "Enum",    "Float",       "Integer",
                                                       "String",  "UserDefined", "Void"};
    return enumName(type, names);
}

QString toString(eDeclaredSymbolKind kind) {
    static constexpr std::array<const char *, 3> names{"Constant", "Variable", "Parameter"};
    return enumName(kind, names);
}

QString toString(eRoutineKind kind) {
    static constexpr std::array<const char *, 2> names{"Function", "Sub"};
    return enumName(kind, names);
}

// Enum, UserDefined and Void are not in the table, so their names give Unknown, as does a user
// type's name. Callers cannot tell that result from the one for an empty name.
eSemanticType SemanticTypeExtensions::ToSemanticType(QStringView typeName) {
    static constexpr std::pair<QStringView, eSemanticType> builtInTypes[] = {
        {u"Boolean", eSemanticType::Boolean},
        {u"Double", eSemanticType::Double},
        {u"Float", eSemanticType::Float},
        {u"Integer", eSemanticType::Integer},
        {u"String", eSemanticType::String}};
    // Must come before front(), which needs at least one character.
    if (typeName.isEmpty())
        return eSemanticType::Unknown;
    // The names start with distinct capitals, so at most one is compared in full.
    const QChar first = foldNameChar(typeName.front());
    for (const auto &[name, type] : builtInTypes) {
        if (first == name.front() && typeName.size() == name.size() && namesEqual(typeName, name))
            return type;
    }
    return eSemanticType::Unknown;
}

} // namespace Morvane
