/*
 * Checks the table of built-in functions first as a whole and then by example. The whole-table
 * loops turn each number from 0 up to SystemFunctionCount into a function and test its signatures,
 * result type, display name and help slug, while the example tests pin chosen rows as short text.
 * Further tests cover lookup by name, the argument count to expect, and values outside the table.
 * The tests only read the catalogue, so their order does not matter.
 */
#include "semantics/SystemFunctionFacts.h"
#include "support/Errors.h"
#include "syntax/TokenTables.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include <map>

using namespace Morvane;
using namespace Qt::StringLiterals;

namespace {

// Makes no range check, which lets the last-but-one test build values outside the catalogue on
// purpose. The loops rely on the functions being numbered from 0 without gaps.
constexpr eSystemFunction functionAt(int value) {
    return static_cast<eSystemFunction>(value);
}

// "(name Type, name Type[])" for comparing whole parameter lists at a glance.
QString parameterListText(const SystemFunctionSignature &signature) {
    QStringList parts;
    // Only rank 1 gets the "[]" mark and any other rank prints plain, so the exact ranks are
    // pinned separately in ParameterTypesFollowTheirKind. A function without parameters gives
    // "()".
    for (const SystemFunctionParameter &parameter : *signature.Parameters) {
        parts << parameter.Name + u' ' + toString(parameter.Type) +
                     (parameter.ArrayRank == 1 ? QStringLiteral("[]") : QString());
    }
    return u'(' + parts.join(QStringLiteral(", ")) + u')';
}

// Keeps the catalogue's order of signatures, so comparing the result with a list also checks the
// order of the overloads.
QStringList signatureTexts(eSystemFunction function) {
    QStringList texts;
    for (const SystemFunctionSignature &signature : SystemFunctionFacts::GetSignatures(function))
        texts << parameterListText(signature);
    return texts;
}

} // namespace

TEST(SystemFunctionCatalogue, HoldsEveryFunctionWithConsistentSignatures) {
    const SystemFunctionCatalogue &catalogue = SystemFunctionFacts::Signatures();
    // Together with the lookup of each value below, the equal size proves that the catalogue holds
    // no extra entries.
    ASSERT_EQ(catalogue.size(), std::size_t(SystemFunctionCount));

    int signatureCount = 0;
    std::map<eSemanticType, int> resultSplit;
    QStringList overloaded;
    for (int value = 0; value < SystemFunctionCount; ++value) {
        const eSystemFunction function = functionAt(value);
        // Adds the function's name to any failure inside the loop, which would otherwise show no
        // sign of which entry broke.
        SCOPED_TRACE(toString(function).toStdString());
        const auto entry = catalogue.find(function);
        // This must stop the test rather than just report, because the next line dereferences the
        // iterator; the same goes for the size check before front() is used.
        ASSERT_NE(entry, catalogue.end());
        const std::vector<SystemFunctionSignature> &signatures = entry->second;
        ASSERT_GE(signatures.size(), 1u);
        ASSERT_LE(signatures.size(), 3u);
        signatureCount += int(signatures.size());
        if (signatures.size() > 1)
            overloaded << toString(function);
        // Counts each function once, through its first signature, so the split below adds up to
        // functions and not to signatures.
        ++resultSplit[signatures.front().ResultType];

        for (std::size_t i = 0; i < signatures.size(); ++i) {
            const SystemFunctionSignature &signature = signatures[i];
            EXPECT_EQ(signature.Function, function);
            // Overloads must agree on their result, since GetResultType and
            // GetResultUserDefinedTypeName take just the function and cannot know which overload
            // is meant.
            EXPECT_EQ(signature.ResultType, signatures.front().ResultType);
            EXPECT_EQ(signature.ResultUserDefinedTypeName,
                      signatures.front().ResultUserDefinedTypeName);
            ASSERT_NE(signature.Parameters, nullptr);
            if (i == 0)
                continue;
            // Signatures stand in order of strictly growing length, so no two overloads of a
            // function accept the same number of arguments.
            const auto &shorter = *signatures[i - 1].Parameters;
            const auto &longer = *signature.Parameters;
            EXPECT_LT(shorter.size(), longer.size());
            // These two put the new parameter in front: Rand goes from (maxValue) to (minValue,
            // maxValue), so the shorter list is no prefix of the longer one.
            const bool namesUpperBoundFirst =
                function == eSystemFunction::Rnd || function == eSystemFunction::Rand;
            if (!namesUpperBoundFirst) {
                // This form of std::equal reads as many elements from longer as shorter holds, so
                // it depends on the growth in length expected above.
                EXPECT_TRUE(std::equal(shorter.begin(), shorter.end(), longer.begin()))
                    << "a longer signature extends the shorter one";
            }
        }
    }
    // The totals fit together: the split sums to 211 functions, 13 of the 14 overloaded ones add
    // one signature each and Rnd adds two, which gives 211 + 15 = 226. Adding a function or an
    // overload means updating these figures together.
    EXPECT_EQ(signatureCount, 226);
    EXPECT_EQ(resultSplit, (std::map<eSemanticType, int>{{eSemanticType::Void, 108},
                                                         {eSemanticType::Integer, 48},
                                                         {eSemanticType::String, 23},
                                                         {eSemanticType::Double, 16},
                                                         {eSemanticType::Boolean, 12},
                                                         {eSemanticType::Float, 3},
                                                         {eSemanticType::UserDefined, 1}}));
    // The names come in the order of the enumeration values, because the loop walks them upwards;
    // reordering the enumeration changes this text.
    EXPECT_EQ(overloaded.join(u' '),
              QStringLiteral("ArrayLen Terminate OpenFile Rnd Rand Graphics SetDrawColor PlayBGM "
                             "PlayVideo DrawImageEx DrawNineSlice DrawSpriteEx StrPos ChrPos"));
}

TEST(SystemFunctionCatalogue, ParameterTypesFollowTheirKind) {
    for (const auto &[function, signatures] : SystemFunctionFacts::Signatures()) {
        for (const SystemFunctionSignature &signature : signatures) {
            for (const SystemFunctionParameter &parameter : *signature.Parameters) {
                SCOPED_TRACE(parameter.toString().toStdString());
                EXPECT_FALSE(parameter.Name.isEmpty());
                switch (parameter.Type) {
                // Unknown is a legitimate entry here: it is the type recorded for an array
                // reference. Its rank still has to be 0, as the check after the switch demands.
                case eSemanticType::Unknown:
                    EXPECT_TRUE(function == eSystemFunction::ArrayLen ||
                                function == eSystemFunction::Resize);
                    EXPECT_EQ(parameter.Name, QStringLiteral("arrayReference"));
                    break;
                case eSemanticType::UserDefined:
                    EXPECT_EQ(function, eSystemFunction::Free);
                    break;
                case eSemanticType::Enum:
                case eSemanticType::Void:
                    ADD_FAILURE() << "no parameter has this type";
                    break;
                default:
                    break;
                }
                const bool pixels = function == eSystemFunction::LoadImagePixels ||
                                    function == eSystemFunction::UpdateImagePixels;
                // Just the "pixels" parameter of the two pixel functions is an array; their other
                // parameters, such as imageReference, must keep rank 0.
                EXPECT_EQ(parameter.ArrayRank,
                          pixels && parameter.Name == QStringLiteral("pixels") ? 1 : 0);
            }
        }
        // Checked once per function, outside the signature loop. Every other function must give no
        // name at all, which differs from giving an empty one.
        const bool isTiledMap = function == eSystemFunction::LoadTiledMap;
        EXPECT_EQ(SystemFunctionFacts::GetResultUserDefinedTypeName(function),
                  isTiledMap ? std::optional(QStringLiteral("TiledMap")) : std::nullopt);
    }
}

TEST(SystemFunctionCatalogue, RowsKeepTheirParameterNamesAndTypes) {
    // Pairs a function with the text of all its signatures, shortest first. The list has to be
    // complete, because the comparison fails on a missing overload as well as on a wrong one.
    struct Case {
        eSystemFunction function;
        QStringList signatures;
    };
    // The rows cover the unusual shapes: no parameters, an array parameter, an untyped array
    // reference, a user-defined value, and one, two or three signatures. A call without arguments
    // is still one signature, "()", not an empty list.
    const Case cases[] = {
        {eSystemFunction::Cls, {u"()"_s}},
        {eSystemFunction::ArrayLen,
         {u"(arrayReference Unknown)"_s, u"(arrayReference Unknown, dimension Integer)"_s}},
        {eSystemFunction::Free, {u"(objectValue UserDefined)"_s}},
        {eSystemFunction::OpenFile,
         {u"(fileName String)"_s, u"(fileName String, writeable Boolean)"_s}},
        {eSystemFunction::Rnd,
         {u"()"_s, u"(maxValue Double)"_s, u"(minValue Double, maxValue Double)"_s}},
        {eSystemFunction::Rand,
         {u"(maxValue Integer)"_s, u"(minValue Integer, maxValue Integer)"_s}},
        {eSystemFunction::LoadImagePixels, {u"(imageReference Integer, pixels Integer[])"_s}},
        {eSystemFunction::JoyAxis, {u"(joy Integer, axis Integer)"_s}},
        {eSystemFunction::SetSfxPan, {u"(sfxReference Integer, pan Float)"_s}},
        {eSystemFunction::DrawNineSlice,
         {u"(imageReference Integer, x Integer, y Integer, width Integer, height Integer, "
          u"marginRight Integer, marginBottom Integer, marginLeft Integer, marginTop Integer)"_s,
          u"(imageReference Integer, x Integer, y Integer, width Integer, height Integer, "
          u"marginRight Integer, marginBottom Integer, marginLeft Integer, marginTop Integer, "
          u"repeat Boolean)"_s}},
        {eSystemFunction::Mid, {u"(text String, offset Integer, characters Integer)"_s}},
        {eSystemFunction::Trim, {u"(text String)"_s}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(signatureTexts(c.function), c.signatures) << toString(c.function).toStdString();
}

TEST(SystemFunctionCatalogue, ResultTypesIgnoreTheNameSuffix) {
    EXPECT_EQ(SystemFunctionFacts::GetResultType(eSystemFunction::Cls), eSemanticType::Void);
    // The lookup accepts this function as "RndFloat#", and # marks a Double on an identifier, yet
    // the result is Float: the catalogue decides, not the suffix.
    EXPECT_EQ(SystemFunctionFacts::GetResultType(eSystemFunction::RndFloat), eSemanticType::Float);
    EXPECT_EQ(SystemFunctionFacts::GetResultType(eSystemFunction::RndDouble),
              eSemanticType::Double);
    // The same holds the other way round: "Rnd!" is accepted and ! marks a Float, but the result
    // is Double.
    EXPECT_EQ(SystemFunctionFacts::GetResultType(eSystemFunction::Rnd), eSemanticType::Double);
    EXPECT_EQ(SystemFunctionFacts::GetResultType(eSystemFunction::JoyAxis), eSemanticType::Double);
    EXPECT_EQ(SystemFunctionFacts::GetResultType(eSystemFunction::LoadTiledMap),
              eSemanticType::UserDefined);
}

TEST(SystemFunctionFacts, DisplayNamesAndHelpSlugs) {
    // Lower-case words joined by single hyphens; digits, doubled hyphens and hyphens at either end
    // are refused.
    const QRegularExpression slugShape(QStringLiteral("^[a-z]+(-[a-z]+)*$"));
    QSet<QString> slugs;
    int suffixed = 0;
    for (int value = 0; value < SystemFunctionCount; ++value) {
        const eSystemFunction function = functionAt(value);
        const QString displayName = SystemFunctionFacts::GetDisplayName(function);
        // Ties two tables together: the name shown to the user must also be a name the token table
        // knows, and must lead back to the same function.
        const eSystemFunction *tokenized = systemFunctionTable().find(displayName);
        ASSERT_NE(tokenized, nullptr) << displayName.toStdString();
        EXPECT_EQ(*tokenized, function);
        // A display name is either the member name itself or that name plus one final $, # or !.
        // The % sign is not used, so a function with an Integer result gets no suffix for it.
        if (displayName != toString(function)) {
            ++suffixed;
            EXPECT_EQ(displayName.chopped(1), toString(function));
            EXPECT_TRUE(QStringLiteral("$#!").contains(displayName.back()));
        }
        eSystemFunction found = eSystemFunction::Cls;
        EXPECT_TRUE(SystemFunctionFacts::TryGetFunction(displayName, found));
        EXPECT_EQ(found, function);

        const QString slug = SystemFunctionFacts::GetHelpSlug(function);
        EXPECT_TRUE(slugShape.match(slug).hasMatch()) << slug.toStdString();
        // Slugs must be unique, so that no two functions share one.
        EXPECT_FALSE(slugs.contains(slug)) << slug.toStdString();
        slugs.insert(slug);
    }
    EXPECT_EQ(suffixed, 25);
    // Each display name was found above and led to its own function, so an equal size leaves no
    // room for aliases in the token table.
    EXPECT_EQ(systemFunctionTable().size(), SystemFunctionCount);

    // In these rows a hyphen falls where a capital follows a lower-case letter, and never between
    // neighbouring capitals: SetVSync splits once, before the V, and PlayBGM keeps BGM whole.
    const std::pair<eSystemFunction, const char *> examples[] = {
        {eSystemFunction::SetVSync, "set-vsync"},
        {eSystemFunction::MilliSecs, "milli-secs"},
        {eSystemFunction::PhysicsCollisionBodyA, "physics-collision-body-a"},
        {eSystemFunction::JoyAxis, "joy-axis"},
        {eSystemFunction::Left, "left"},
        {eSystemFunction::GetTextInput, "get-text-input"},
        {eSystemFunction::RndFloat, "rnd-float"},
        {eSystemFunction::PlayBGM, "play-bgm"},
        {eSystemFunction::Cls, "cls"},
    };
    for (const auto &[function, slug] : examples)
        EXPECT_EQ(SystemFunctionFacts::GetHelpSlug(function), QString::fromLatin1(slug));
}

TEST(SystemFunctionFacts, TryGetFunctionMatchesMembersInAnyCaseAndSuffixedNamesExactly) {
    // A bare member name matches in any case, but a name with a suffix must match the display name
    // exactly. So "TRIM" and "Trim$" are found while "TRIM$" is not, and the wrong suffix in
    // "Rnd#" is refused although "Rnd" exists.
    const std::tuple<const char *, bool, eSystemFunction> cases[] = {
        {"Trim", true, eSystemFunction::Trim},
        {"trim", true, eSystemFunction::Trim},
        {"TRIM", true, eSystemFunction::Trim},
        {"tRiM", true, eSystemFunction::Trim},
        {"Trim$", true, eSystemFunction::Trim},
        {"TRIM$", false, eSystemFunction::Cls},
        {"trim$", false, eSystemFunction::Cls},
        {"Rnd!", true, eSystemFunction::Rnd},
        {"Rnd#", false, eSystemFunction::Cls},
        {"RndFloat", true, eSystemFunction::RndFloat},
        {"RndFloat#", true, eSystemFunction::RndFloat},
        {"RndFloat!", false, eSystemFunction::Cls},
        {"KeyDown%", false, eSystemFunction::Cls},
        {"Trimmed", false, eSystemFunction::Cls},
        {"", false, eSystemFunction::Cls},
        {"   ", false, eSystemFunction::Cls},
    };
    for (const auto &[name, expected, function] : cases) {
        // Starting from Trim shows that a failed lookup overwrites the output with Cls. Cls is a
        // real function too, so callers have to go by the returned bool and not by the value.
        eSystemFunction found = eSystemFunction::Trim;
        EXPECT_EQ(SystemFunctionFacts::TryGetFunction(QString::fromLatin1(name), found), expected)
            << name;
        EXPECT_EQ(found, function) << name;
    }
    // The null string is tested apart from the table, whose empty row becomes a non-null QString.
    eSystemFunction found = eSystemFunction::Trim;
    EXPECT_FALSE(SystemFunctionFacts::TryGetFunction(QString(), found));
    EXPECT_EQ(found, eSystemFunction::Cls);
}

TEST(SystemFunctionFacts, ExpectedArgumentCountPicksAnAcceptedCountOrTheLargest) {
    // A count that some signature accepts comes back unchanged; otherwise the largest accepted
    // count does. Rand takes 1 or 2, so 0 gives 2 and not the nearer 1, and Terminate turns -1
    // into 1.
    const std::tuple<eSystemFunction, int, int> cases[] = {
        {eSystemFunction::Rnd, 0, 0},
        {eSystemFunction::Rnd, 1, 1},
        {eSystemFunction::Rnd, 2, 2},
        {eSystemFunction::Rnd, 3, 2},
        {eSystemFunction::Rand, 0, 2},
        {eSystemFunction::Rand, 1, 1},
        {eSystemFunction::Cls, 1, 0},
        {eSystemFunction::DrawNineSlice, 9, 9},
        {eSystemFunction::DrawNineSlice, 10, 10},
        {eSystemFunction::DrawNineSlice, 11, 10},
        {eSystemFunction::DrawNineSlice, 0, 10},
        {eSystemFunction::Terminate, -1, 1},
    };
    for (const auto &[function, given, expected] : cases) {
        EXPECT_EQ(SystemFunctionFacts::GetExpectedArgumentCount(function, given), expected)
            << toString(function).toStdString() << " with " << given;
    }
}

TEST(SystemFunctionFacts, ValuesOutsideTheCatalogueAreUnsupported) {
    // The two values next to the valid range: the first one past its end and the last one before
    // its start.
    for (const int value : {SystemFunctionCount, -1}) {
        const eSystemFunction invalid = functionAt(value);
        const QString digits = QString::number(value);
        const QString message = QStringLiteral("Unsupported system function '") + digits + u'\'';
        // Takes any callable, since each lambda below has a type of its own. The failure line runs
        // only if the call returns normally; an exception of another type is not caught here and
        // fails the test through the framework.
        const auto expectUnsupported = [&](const auto &call) {
            try {
                call();
                ADD_FAILURE() << "no error for " << value;
            } catch (const InvalidOperationError &error) {
                // The message carries the bare number, because the value has no member name to
                // print.
                EXPECT_EQ(error.message(), message);
            }
        };
        expectUnsupported([&] { SystemFunctionFacts::GetSignatures(invalid); });
        expectUnsupported([&] { SystemFunctionFacts::GetExpectedArgumentCount(invalid, 0); });
        expectUnsupported([&] { SystemFunctionFacts::GetResultType(invalid); });
        expectUnsupported([&] { SystemFunctionFacts::GetResultUserDefinedTypeName(invalid); });
        // The two text functions do not throw but fall back to the digits, so they can be used
        // while reporting a bad value. Such a slug would not pass the shape test for real
        // functions.
        EXPECT_EQ(SystemFunctionFacts::GetDisplayName(invalid), digits);
        EXPECT_EQ(SystemFunctionFacts::GetHelpSlug(invalid), digits);
    }
}

TEST(SystemFunctionSignature, ComparesParameterListsByIdentity) {
    const SystemFunctionSignature &first =
        SystemFunctionFacts::GetSignatures(eSystemFunction::KeyHit).front();
    // The copy shares the parameter list through its pointer, so it equals the original and hashes
    // alike.
    const SystemFunctionSignature sameList = first;
    // Same function, result and parameters, but the list is copied into a new vector, which is
    // enough to make the signatures differ.
    const SystemFunctionSignature equalCopy{
        first.Function, first.ResultType,
        std::make_shared<const std::vector<SystemFunctionParameter>>(*first.Parameters),
        first.ResultUserDefinedTypeName};
    EXPECT_EQ(first, sameList);
    EXPECT_EQ(qHash(first), qHash(sameList));
    EXPECT_NE(first, equalCopy);

    // Single parameters, unlike their lists, compare by content, and their names compare with
    // case, although TryGetFunction ignores it for member names.
    const SystemFunctionParameter keyCode{QStringLiteral("keyCode"), eSemanticType::Integer, 0};
    EXPECT_EQ(first.Parameters->front(), keyCode);
    EXPECT_NE(keyCode,
              (SystemFunctionParameter{QStringLiteral("KEYCODE"), eSemanticType::Integer}));
    EXPECT_EQ(keyCode.toString(),
              QStringLiteral(
                  "SystemFunctionParameter { Name = keyCode, Type = Integer, ArrayRank = 0 }"));
    EXPECT_TRUE(first.toString().startsWith(
        QStringLiteral("SystemFunctionSignature { Function = KeyHit, ResultType = Boolean, ")));
    // The absent type name prints as nothing, which leaves two spaces before the closing brace.
    EXPECT_TRUE(first.toString().endsWith(QStringLiteral(", ResultUserDefinedTypeName =  }")));
}
