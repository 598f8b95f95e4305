/*
 * Turns the language's enum values into text by handing each value and a constant table to
 * enumName. The entries of a table have to stand in the order of the enumerators.
 */
#include "eBooleanValue.h"
#include "eKeyword.h"
#include "eSystemFunction.h"
#include "eTokenType.h"

#include "support/EnumNames.h"

namespace Morvane {

QString toString(eBooleanValue value) {
    static constexpr std::array<const char *, 2> names{"False", "True"};
    return enumName(value, names);
}

QString toString(eKeyword keyword) {
    // An extra entry fails to compile, but a missing one leaves a null pointer at the end. The
    // parser also uses these spellings as member names.
    static constexpr std::array<const char *, KeywordCount> names{
        "And",  "As",    "Case", "Const",    "Dim",    "Do",     "Else",   "ElseIf", "End",
        "Enum", "Field", "For",  "Function", "Goto",   "Import", "If",     "Loop",   "Mod",
        "New",  "Next",  "Not",  "Or",       "Repeat", "Rem",    "Return", "Select", "Step",
        "Sub",  "Then",  "To",   "Type",     "Until",  "Wend",   "While"};
    return enumName(keyword, names);
}

QString toString(eTokenType type) {
    static constexpr std::array<const char *, 7> names{
        "Identifier", "Number", "Boolean", "String", "Operator", "Keyword", "SystemFunction"};
    return enumName(type, names);
}

QString toString(eSystemFunction function) {
    // The same list is expanded here and in writtenName, each time with a macro that picks another
    // column, so both tables keep one order.
    static constexpr std::array<const char *, SystemFunctionCount> names{
#define MORVANE_SYSTEM_FUNCTION(member, writtenName) #member,
#include "SystemFunctionList.def"
#undef MORVANE_SYSTEM_FUNCTION
    };
    return enumName(function, names);
}

QString writtenName(eSystemFunction function) {
    static constexpr std::array<const char *, SystemFunctionCount> names{
#define MORVANE_SYSTEM_FUNCTION(member, writtenName) writtenName,
#include "SystemFunctionList.def"
#undef MORVANE_SYSTEM_FUNCTION
    };
    return enumName(function, names);
}

} // namespace Morvane
