/*
 * The lookup tables for runtime constants and runtime helpers are checked for size, order and
 * case-insensitive lookup. The helper test then takes each entry's name to the system function
 * catalogue and compares result type and parameters, so the two tables cannot drift apart
 * unnoticed.
 */
#include "semantics/RuntimeConstants.h"
#include "semantics/RuntimeHelperFacts.h"
#include "semantics/SystemFunctionFacts.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace Morvane;

TEST(RuntimeConstants, NamesMatchIgnoringCaseButNeverByPrefix) {
    const NameSet &names = RuntimeConstants::Names();
    // Adding or removing a constant means changing this count as well.
    EXPECT_EQ(names.size(), 132);
    for (const char *name :
         {"KEY_ESC", "key_esc", "Key_Esc", "BLEND_ADDITIVE", "blend_additive", "Blend_Additive",
          "KEY_BACKSPACE", "JOY_AXIS_RIGHT_TRIGGER", "SCALE_NEAREST"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
    // Near misses on both sides of a real name: cut short, extended, with a trailing space, and
    // empty.
    for (const char *name :
         {"KEY_ESCAPE", "KEY_ES", "KEY_ESC ", "BLEND_ADDITIVES", "BLEND_ADD", "BLEND", "KEY_", ""})
        EXPECT_FALSE(names.contains(QString::fromLatin1(name))) << name;

    // The order of iteration is pinned at its first, ninth and last entry.
    QStringList ordered;
    names.forEach([&](const QString &name) { ordered << name; });
    EXPECT_EQ(ordered.front(), QStringLiteral("KEY_BACKSPACE"));
    EXPECT_EQ(ordered.at(8), QStringLiteral("KEY_ESC"));
    EXPECT_EQ(ordered.back(), QStringLiteral("SCALE_NEAREST"));
}

TEST(RuntimeHelperFacts, AgreesWithTheCatalogue) {
    const NameMap<RuntimeHelperSignature> &helpers = RuntimeHelperFacts::Signatures();
    ASSERT_EQ(helpers.size(), 2);
    EXPECT_EQ(helpers[0].name, QStringLiteral("KeyHit"));
    EXPECT_EQ(helpers[1].name, QStringLiteral("KeyDown"));

    const RuntimeHelperSignature *keyDown = helpers.find(u"keydown");
    ASSERT_NE(keyDown, nullptr);
    EXPECT_EQ(keyDown->Name, QStringLiteral("KeyDown"));
    EXPECT_EQ(keyDown->ResultType, eSemanticType::Boolean);
    // The size is asserted first because front() on an empty list is undefined.
    ASSERT_EQ(keyDown->Parameters->size(), 1u);
    EXPECT_EQ(keyDown->Parameters->front(),
              (SystemFunctionParameter{QStringLiteral("keyCode"), eSemanticType::Integer, 0}));
    EXPECT_FALSE(helpers.contains(u"KeyHits"));
    EXPECT_FALSE(helpers.contains(u"MouseHit"));

    for (const auto &entry : helpers) {
        const QString &name = entry.name;
        const RuntimeHelperSignature &helper = entry.value;
        // Only a start value; the lookup must succeed before it is used.
        eSystemFunction function = eSystemFunction::Cls;
        ASSERT_TRUE(SystemFunctionFacts::TryGetFunction(name, function));
        // Only the first signature is compared, so a helper has to match that one.
        const SystemFunctionSignature &signature =
            SystemFunctionFacts::GetSignatures(function).front();
        EXPECT_EQ(helper.ResultType, signature.ResultType);
        // Dereferenced to compare the parameters themselves, not the pointers.
        EXPECT_EQ(*helper.Parameters, *signature.Parameters);
    }
}
