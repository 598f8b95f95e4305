/*
 * Table-driven checks of the small type helpers and the error record: the type a name's last
 * character gives, the type a written type name gives, the text an error composes, and the numbers
 * and names of the type enumeration. The tests share no state and can run in any order.
 */
#include "semantics/IdentifierTypeFacts.h"
#include "semantics/SemanticErrorException.h"
#include "semantics/eSemanticType.h"

#include <gtest/gtest.h>

using namespace Morvane;

TEST(IdentifierTypeFacts, OnlyTheLastCharacterGivesTheType) {
    // "a%b" ends in a letter and "x$ " in a space, so both give Unknown, while a lone "%" already
    // counts as Integer.
    const std::pair<const char *, eSemanticType> cases[] = {
        {"score%", eSemanticType::Integer}, {"name$", eSemanticType::String},
        {"ratio!", eSemanticType::Float},   {"big#", eSemanticType::Double},
        {"flag", eSemanticType::Unknown},   {"a%b", eSemanticType::Unknown},
        {"%", eSemanticType::Integer},      {"x$ ", eSemanticType::Unknown},
        {"", eSemanticType::Unknown},       {"   ", eSemanticType::Unknown},
        {"\t", eSemanticType::Unknown},
    };
    for (const auto &[name, type] : cases) {
        EXPECT_EQ(IdentifierTypeFacts::GetTypeFromIdentifierSuffix(QString::fromLatin1(name)), type)
            << '"' << name << '"';
    }
    // A null string needs its own check, because fromLatin1("") in the table yields an empty but
    // non-null one.
    EXPECT_EQ(IdentifierTypeFacts::GetTypeFromIdentifierSuffix(QString()), eSemanticType::Unknown);
}

TEST(SemanticTypeExtensions, BuiltInTypeNamesIgnoreCase) {
    // Void, Unknown and Enum are enumeration members yet give Unknown here, so the lookup must not
    // become a plain match on member names.
    const std::pair<const char *, eSemanticType> cases[] = {
        {"boolean", eSemanticType::Boolean}, {"Float", eSemanticType::Float},
        {"DOUBLE", eSemanticType::Double},   {"integer", eSemanticType::Integer},
        {"Integer", eSemanticType::Integer}, {"INTEGER", eSemanticType::Integer},
        {"sTrInG", eSemanticType::String},   {"Sprite", eSemanticType::Unknown},
        {"Int", eSemanticType::Unknown},     {"Integers", eSemanticType::Unknown},
        {"Void", eSemanticType::Unknown},    {"Unknown", eSemanticType::Unknown},
        {"Enum", eSemanticType::Unknown},    {"", eSemanticType::Unknown},
    };
    for (const auto &[name, type] : cases)
        EXPECT_EQ(SemanticTypeExtensions::ToSemanticType(QString::fromLatin1(name)), type) << name;
}

TEST(SemanticErrorException, ComposesPositionAndRuleText) {
    const SemanticErrorException error(
        QStringLiteral("C:\\games\\demo.mv"), 4, 1,
        QStringLiteral("'Return' is only valid inside a Function or Sub"));
    EXPECT_EQ(error.Message(), QStringLiteral("C:\\games\\demo.mv:4:1: semantic error: 'Return' is "
                                              "only valid inside a Function or Sub"));
    EXPECT_EQ(error.FileName(), QStringLiteral("C:\\games\\demo.mv"));
    EXPECT_EQ(error.LineNumber(), 4);
    EXPECT_EQ(error.ColumnNumber(), 1);
}

TEST(SemanticEnumerations, KeepTheirValuesAndNames) {
    EXPECT_EQ(int(eSemanticType::Unknown), 0);
    EXPECT_EQ(int(eSemanticType::Void), 8);
    EXPECT_EQ(toString(eSemanticType::UserDefined), QStringLiteral("UserDefined"));
    // A value without a named member prints as its number.
    EXPECT_EQ(toString(static_cast<eSemanticType>(9)), QStringLiteral("9"));
}
