/*
 * Exercises equality, hashing and text output of bound tree nodes and source locations, and the
 * conversion of debug stop reasons to text. The helpers in the unnamed namespace build on one
 * another: a symbol goes into a variable reference, and references go into argument lists and an
 * invocation. They allocate new objects on every call, so a test decides by reusing or rebuilding
 * a pointer whether two nodes share a part or merely hold equal ones. The equality tests depend on
 * that difference.
 */
#include "semantics/BoundTree.h"
#include "semantics/MorvaneDebugStopReason.h"

#include <gtest/gtest.h>

using namespace Morvane;
using namespace Qt::StringLiterals;

namespace {

// Everything except the name is fixed, so two calls with the same name give symbols that are equal
// in content but have different addresses.
std::shared_ptr<const DeclaredSymbol> variable(const QString &name) {
    return std::make_shared<const DeclaredSymbol>(
        DeclaredSymbol{name, eDeclaredSymbolKind::Variable, eSemanticType::Integer, u"/a.mv"_s, 2,
                       5, std::nullopt, 0});
}

// The expression's type is read from the new symbol, which keeps the two in agreement.
std::shared_ptr<const BoundVariableExpression> reference(const QString &name) {
    auto symbol = variable(name);
    return std::make_shared<const BoundVariableExpression>(symbol->Type, std::nullopt, symbol);
}

// Wraps the elements in a newly allocated vector. Passing the same elements twice still gives two
// list pointers, so a test that needs a shared list must keep the result and reuse it.
BoundList<BoundExpression> expressions(std::vector<std::shared_ptr<const BoundExpression>> list) {
    return std::make_shared<const std::vector<std::shared_ptr<const BoundExpression>>>(
        std::move(list));
}

// The callee is a new reference to "f" each time, while the list pointer is passed through
// unchanged. Two results can therefore differ only in which list they hold.
std::shared_ptr<const BoundInvocationExpression> call(BoundList<BoundExpression> arguments) {
    return std::make_shared<const BoundInvocationExpression>(
        reference(u"f"_s), std::move(arguments), eSemanticType::Unknown, std::nullopt);
}

} // namespace

TEST(BoundSourceLocation, HasOneSharedEmptyValue) {
    EXPECT_EQ(&BoundSourceLocation::Empty(), &BoundSourceLocation::Empty());
    EXPECT_EQ(BoundSourceLocation::Empty(), (BoundSourceLocation{QString(), 0, 0}));
    // A null QString and an empty one compare equal in Qt, so either spelling of the file name
    // matches the empty location.
    EXPECT_EQ(BoundSourceLocation::Empty(), (BoundSourceLocation{u""_s, 0, 0}));
    EXPECT_NE(BoundSourceLocation::Empty(), (BoundSourceLocation{u"/a.mv"_s, 0, 0}));
    // Paths differing only in case count as different locations.
    EXPECT_NE((BoundSourceLocation{u"/a.mv"_s, 1, 1}), (BoundSourceLocation{u"/A.mv"_s, 1, 1}));
    EXPECT_EQ(qHash(BoundSourceLocation{QString(), 0, 0}), qHash(BoundSourceLocation::Empty()));
    EXPECT_EQ(BoundSourceLocation::Empty().toString(),
              u"BoundSourceLocation { FileName = , LineNumber = 0, ColumnNumber = 0 }"_s);
}

TEST(BoundTree, ComparesSymbolsByValueAndListsByIdentity) {
    const auto a = reference(u"score"_s);
    const auto b = reference(u"score"_s);
    // Establishes that the symbols are separate objects, so the equality below cannot come from a
    // shared pointer.
    EXPECT_NE(a->Symbol, b->Symbol);
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(a->hashValue(), b->hashValue());
    EXPECT_NE(*a, *reference(u"Score"_s));

    const auto arguments = expressions({reference(u"x"_s)});
    // Both invocations hold the same list pointer but separately built callees, so equality here
    // needs the callee compared by value.
    EXPECT_EQ(*call(arguments), *call(arguments));
    EXPECT_EQ(call(arguments)->hashValue(), call(arguments)->hashValue());
    // Element-wise equal lists are still two lists.
    EXPECT_NE(*call(arguments), *call(expressions({reference(u"x"_s)})));
}

TEST(BoundTree, RequiresTheSameRecordKindAndLiteralAlternative) {
    const BoundSourceLocation at{u"/a.mv"_s, 3, 1};
    const auto label = std::make_shared<const BoundLabelStatement>(at, u"top"_s);
    const auto jump = std::make_shared<const BoundGotoStatement>(at, u"top"_s);
    // The casts select the comparison on the base type. Location and label text are identical,
    // leaving the record kind as the difference.
    EXPECT_NE(static_cast<const BoundNode &>(*label), static_cast<const BoundNode &>(*jump));
    EXPECT_EQ(*label, *std::make_shared<const BoundLabelStatement>(at, u"top"_s));
    EXPECT_NE(*label, *std::make_shared<const BoundLabelStatement>(at, u"Top"_s));

    const auto integer = std::make_shared<const BoundLiteralExpression>(
        eSemanticType::Integer, std::nullopt, qint64(1), eSemanticType::Integer);
    // Both literals declare Integer, and 1 == 1.0 holds in plain C++ arithmetic. The stored
    // alternative, qint64 against double, is what must keep them unequal.
    const auto real = std::make_shared<const BoundLiteralExpression>(
        eSemanticType::Integer, std::nullopt, 1.0, eSemanticType::Integer);
    EXPECT_NE(*integer, *real);
}

TEST(BoundTree, FillsTheInheritedTypeFromTheResultType) {
    // The result type is passed once, after the operands, and must also appear as the node's Type.
    const auto sum = std::make_shared<const BoundBinaryExpression>(
        reference(u"a"_s), eBinaryOperator::Add, reference(u"b"_s), eSemanticType::Integer,
        std::nullopt);
    EXPECT_EQ(sum->Type, eSemanticType::Integer);
    EXPECT_EQ(sum->UserDefinedTypeName, std::nullopt);

    // For a user-defined result, the type name has to reach the inherited part along with the
    // type.
    const auto made = std::make_shared<const BoundSystemFunctionCallExpression>(
        eSystemFunction::Cls, expressions({}), eSemanticType::UserDefined, u"TiledMap"_s);
    EXPECT_EQ(made->Type, eSemanticType::UserDefined);
    EXPECT_EQ(made->UserDefinedTypeName, u"TiledMap"_s);
}

TEST(BoundTree, WritesTheTextFormWithTheComputedMemberName) {
    const auto field = std::make_shared<const FieldSymbol>(FieldSymbol{
        u"lives%"_s, eSemanticType::Integer, QString(), 0, 0, std::nullopt, 0, nullptr, false});
    const auto hero = std::make_shared<const BoundLiteralExpression>(
        eSemanticType::String, std::nullopt, u"hero"_s, eSemanticType::String);
    // No member name is passed in; MemberName() has to obtain "lives%" from the field symbol,
    // suffix included.
    const auto access = std::make_shared<const BoundMemberAccessExpression>(
        eSemanticType::Integer, std::nullopt, hero, field);
    EXPECT_EQ(access->MemberName(), u"lives%"_s);
    // The field's own text is spliced in from toString(), so this expectation does not depend on
    // how a symbol is formatted. An absent UserDefinedTypeName prints as nothing between "= " and
    // the comma.
    const QString accessText =
        u"BoundMemberAccessExpression { Type = Integer, UserDefinedTypeName = , Target = "
        u"BoundLiteralExpression { Type = String, UserDefinedTypeName = , Value = hero, "
        u"LiteralType = String }, Field = "_s +
        field->toString() + u", MemberName = lives% }"_s;
    EXPECT_EQ(access->toString().toStdString(), accessText.toStdString());

    const auto half = std::make_shared<const BoundLiteralExpression>(
        eSemanticType::Double, std::nullopt, 0.5, eSemanticType::Double);
    // An empty statement list, not a null one, which the text form below shows as List(0).
    const auto block = std::make_shared<const BoundBlockStatement>(
        BoundSourceLocation::Empty(),
        std::make_shared<const std::vector<std::shared_ptr<const BoundStatement>>>());
    const auto loop = std::make_shared<const BoundWhileStatement>(
        BoundSourceLocation{u"/a.mv"_s, 4, 1}, half, block);
    const QString loopText =
        u"BoundWhileStatement { Location = BoundSourceLocation { FileName = /a.mv, "
        u"LineNumber = 4, ColumnNumber = 1 }, Condition = BoundLiteralExpression { Type = "
        u"Double, UserDefinedTypeName = , Value = 0.5, LiteralType = Double }, Body = "
        u"BoundBlockStatement { Location = BoundSourceLocation { FileName = , LineNumber = "
        u"0, ColumnNumber = 0 }, Statements = List(0) } }"_s;
    EXPECT_EQ(loop->toString().toStdString(), loopText.toStdString());
}

TEST(MorvaneDebugStopReason, KeepsAReasonThatNamesNoMember) {
    // Checked at compile time: the enum must stay one byte wide.
    static_assert(sizeof(MorvaneDebugStopReason) == 1);
    // The values 0 and 200 match no named reason, so their text is the decimal number. 200 also
    // needs an unsigned byte to survive the round trip through the enum; a signed one would come
    // back as -56.
    const std::pair<int, const char16_t *> cases[] = {
        {1, u"Breakpoint"}, {2, u"Step"}, {3, u"Pause"}, {4, u"Error"}, {0, u"0"}, {200, u"200"}};
    for (const auto &[value, name] : cases) {
        const auto reason = static_cast<MorvaneDebugStopReason>(value);
        EXPECT_EQ(static_cast<int>(reason), value);
        EXPECT_EQ(toString(reason), QString::fromUtf16(name));
    }
}
