/*
 * Checks the C text written for expressions. Most tests turn a small program into C with
 * emitSource and compare its last statement; others call the static helpers of CEmitter::State, or
 * give a State bound trees built by hand. Where the text alone does not settle the meaning, the
 * program's output is compared or clang has to accept the whole unit. Expected run-time checks
 * contain the source path, line and column, so moving a line of a source text changes the expected
 * C.
 */
#include "EmitHelpers.h"

#include "support/Errors.h"

#include <limits>

using namespace Morvane;
using namespace Qt::StringLiterals;

namespace {

// The C text of the program's last statement.
QString lastStatement(const QString &source) {
    // The statement under test has to come last in the program and take up one line of C; anything
    // before it is dropped.
    const QStringList lines = mainStatements(emitSource(source)).split(u'\n');
    return lines.back().trimmed();
}

struct ExpressionCase {
    QString source;
    QString text;
};

// The source is added to the failure message, since the two C texts alone do not tell which case
// failed.
void expectLastStatements(const std::vector<ExpressionCase> &cases) {
    for (const ExpressionCase &entry : cases)
        EXPECT_EQ(lastStatement(entry.source).toStdString(), entry.text.toStdString())
            << entry.source.toStdString();
}

const QString declarations = u"Dim i%, f!, d#, s$, b As Boolean\n"_s;

} // namespace

TEST(CEmitterExpressions, CoercesValuesToTheirTargets) {
    // A whole Double literal such as 7.0 becomes a plain 7, whereas 7.5 keeps its fraction and
    // needs a cast. Narrowing to Integer, Float or Boolean is written as a cast; widening an
    // Integer to Float or Double is left to C's implicit conversion. A named constant keeps its
    // name instead of its value.
    expectLastStatements({
        {declarations + u"i = 7.0\n"_s, u"i_ = 7;"_s},
        {declarations + u"i = 7.5\n"_s, u"i_ = ((long long)(7.5));"_s},
        {declarations + u"i = -7.0\n"_s, u"i_ = (-7);"_s},
        {declarations + u"f = d\n"_s, u"f_ = ((float)(d_));"_s},
        {declarations + u"f = i\n"_s, u"f_ = i_;"_s},
        {declarations + u"b = i\n"_s, u"b = ((bool)(i_));"_s},
        {declarations + u"d = i\n"_s, u"d_ = i_;"_s},
        {declarations + u"i = KEY_ESC\n"_s, u"i_ = KEY_ESC;"_s},
    });
}

TEST(CEmitterExpressions, ComparesStringsThroughTheRuntime) {
    // Strings are const char* in C, where == would compare addresses, so equality goes through a
    // runtime call. Orderings compare the sign of StringCompare's result with 0. In b = s = "x"
    // the first sign assigns and the second compares.
    expectLastStatements({
        {declarations + u"b = s = \"x\"\n"_s, u"b = MorvaneRuntime_StringEquals(s_, \"x\");"_s},
        {declarations + u"b = s <> \"x\"\n"_s, u"b = !MorvaneRuntime_StringEquals(s_, \"x\");"_s},
        {declarations + u"b = s < \"x\"\n"_s,
         u"b = (MorvaneRuntime_StringCompare(s_, \"x\") < 0);"_s},
        {declarations + u"b = s >= \"x\"\n"_s,
         u"b = (MorvaneRuntime_StringCompare(s_, \"x\") >= 0);"_s},
        {declarations + u"s = s + \"x\"\n"_s, u"s_ = MorvaneRuntime_Concat(s_, \"x\");"_s},
    });
}

TEST(CEmitterExpressions, WritesOperators) {
    // The checked calls carry the path, line and column of the statement. Hexadecimal literals are
    // Integers here, so i / &H2 is a whole-number division, while a plain 2 as divisor gives a
    // Double one, as the next test shows. A divisor of -1 also goes through the runtime, although
    // it is not zero: in C the smallest long long divided by -1 overflows. Division of two Doubles
    // is written without a check.
    expectLastStatements({
        {declarations + u"i = i Mod 3\n"_s,
         u"i_ = ((long long)((((long long)(i_)) % ((long long)(3)))));"_s},
        // A divisor that may be zero is checked at run time; a literal one is left to C.
        {declarations + u"i = i Mod i\n"_s,
         u"i_ = MorvaneRuntime_ModInteger(i_, i_, \"/m.mv\", 2, 1);"_s},
        {declarations + u"d = d ^ 2\n"_s, u"d_ = MorvaneRuntime_Pow(d_, 2);"_s},
        {declarations + u"b = Not b\n"_s, u"b = (!(b));"_s},
        {declarations + u"i = -i\n"_s, u"i_ = (-i_);"_s},
        {declarations + u"d = +d\n"_s, u"d_ = (+d_);"_s},
        {declarations + u"b = b Or i\n"_s, u"b = (b || ((bool)(i_)));"_s},
        {declarations + u"b = i > 1 And d <= 2\n"_s, u"b = (i_ > 1 && d_ <= 2);"_s},
        {declarations + u"i = i * i - i / i\n"_s,
         u"i_ = ((i_ * i_) - MorvaneRuntime_DivideInteger(i_, i_, \"/m.mv\", 2, 1));"_s},
        {declarations + u"i = i / &H2 + i Mod -&H1\n"_s,
         u"i_ = ((i_ / 2) + MorvaneRuntime_ModInteger(i_, (-1), \"/m.mv\", 2, 1));"_s},
        {declarations + u"i = d Mod d\n"_s,
         u"i_ = ((long long)(MorvaneRuntime_ModInteger(((long long)(d_)), ((long long)(d_)), "
         u"\"/m.mv\", 2, 1)));"_s},
        {declarations + u"d = d / d\n"_s, u"d_ = (d_ / d_);"_s},
        {declarations + u"d = d + d\n"_s, u"d_ = (d_ + d_);"_s},
    });
}

// An Integer combined with whole literals under + - * is computed in Double by the language.
// Used as an Integer or compared, it is computed exactly while every value stays within 2^53,
// where both agree, and in Double as written otherwise.
TEST(CEmitterExpressions, IntegerArithmeticWithWholeLiteralsIsExactWhereBothFormsAgree) {
    // The guarded form reads as: exact ? whole-number form : Double form. Take i + 1 > i with i =
    // 9007199254740992, which is 2^53. The sum leaves the exact range, so the Double form is used;
    // there i + 1 rounds back to 2^53 and the comparison is false, where long long arithmetic
    // would have made it true. The condition and the chosen branch both evaluate the operand,
    // which is why Rand cannot take this form.
    expectLastStatements({
        {declarations + u"i = -(i * 2) - 3\n"_s,
         u"i_ = "
         u"(MorvaneRuntime_IsExact(MorvaneRuntime_ExactDifference(MorvaneRuntime_ExactNegation("
         u"MorvaneRuntime_ExactProduct(i_, 2)), 3)) ? MorvaneRuntime_ExactDifference("
         u"MorvaneRuntime_ExactNegation(MorvaneRuntime_ExactProduct(i_, 2)), 3) : ((long "
         u"long)(((-(((double)(i_)) * 2)) - 3))));"_s},
        {declarations + u"i = (i Mod 7) * 3\n"_s,
         u"i_ = (MorvaneRuntime_IsExact(MorvaneRuntime_ExactProduct((((long long)(i_)) % ((long "
         u"long)(7))), 3)) ? MorvaneRuntime_ExactProduct((((long long)(i_)) % ((long long)(7))), "
         u"3) : ((long long)((((double)((((long long)(i_)) % ((long long)(7))))) * 3))));"_s},
        {declarations + u"b = i + 1 > i\n"_s,
         u"b = ((MorvaneRuntime_IsExact(MorvaneRuntime_ExactSum(i_, 1)) && "
         u"MorvaneRuntime_IsExact(i_)) ? (MorvaneRuntime_ExactSum(i_, 1) > i_) : ((((double)(i_)) "
         u"+ 1) > i_));"_s},
        {declarations + u"b = 3 < i * 2\n"_s,
         u"b = ((MorvaneRuntime_IsExact(3) && MorvaneRuntime_IsExact(MorvaneRuntime_ExactProduct("
         u"i_, 2))) ? (3 < MorvaneRuntime_ExactProduct(i_, 2)) : (3 < (((double)(i_)) * 2)));"_s},
        // Used as a Double, with a fraction, a Double or Float operand, a call that must run once
        // or a true division, it stays in Double.
        {declarations + u"d = i + 1\n"_s, u"d_ = (((double)(i_)) + 1);"_s},
        {declarations + u"i = i + 2.5\n"_s, u"i_ = ((long long)((i_ + 2.5)));"_s},
        {declarations + u"i = d + 1\n"_s, u"i_ = ((long long)((d_ + 1)));"_s},
        {declarations + u"i = f + 1\n"_s, u"i_ = ((long long)((f_ + 1)));"_s},
        {declarations + u"i = Rand(1, 2) + 1\n"_s,
         u"i_ = ((long long)((((double)(MorvaneRuntime_Rand(1, 2))) + 1)));"_s},
        {declarations + u"i = i / 2 + 1\n"_s, u"i_ = ((long long)(((((double)(i_)) / 2) + 1)));"_s},
        {declarations + u"b = i + 1 > d\n"_s, u"b = (((double)(i_)) + 1) > d_;"_s},
    });
    // A long chain keeps the Double form: each of its operands would be written three times.
    QString chain = declarations + u"i = i"_s;
    // The result is i plus twenty ones, well over the length of the guarded cases above.
    for (int term = 0; term < 20; ++term)
        chain += u" + 1"_s;
    // Only the absence of the guard is checked, so the test does not fix the length at which the
    // emitter switches.
    EXPECT_FALSE(lastStatement(chain + u'\n').contains(u"IsExact"_s));
}

// A comparison used as an operand keeps its grouping, which C's precedence would change.
TEST(CEmitterExpressions, ComparisonOperandsKeepTheirGrouping) {
    // In C, + and * bind tighter than <, and < binds tighter than ==. Without its parentheses, (a
    // = b) < c would come out as a == (b < c). A comparison that is the whole value needs none.
    expectLastStatements({
        {u"Dim a%, b%, c%, u\nu = (a < b) + 1\n"_s, u"u = (((double)((a_ < b_))) + 1);"_s},
        {u"Dim a%, b%, c%, u\nu = (a < b) * c\n"_s, u"u = ((a_ < b_) * c_);"_s},
        {u"Dim a%, b%, c%, u\nu = a = b < c\n"_s, u"u = (a_ == b_) < c_;"_s},
        {u"Dim a%, b%, c%, u\nu = a < b\n"_s, u"u = a_ < b_;"_s},
    });
    // Runs the program because both spellings are valid C. With the grouping kept, 5 < 9 is 1 and
    // the sum is 2; without it, C would test 5 < 9 + 1 and print 1.
    EXPECT_EQ(
        outputOf(u"Dim a%, b%\na = 5\nb = 9\nx = (a < b) + 1\nDebugPrint x\n"_s).toStdString(),
        "2\n");
}

TEST(CEmitterExpressions, WritesLiterals) {
    // A whole Double is written without a fraction. Large and small values switch to an exponent:
    // 0.0001 is still written out, while 0.00001 becomes 1E-05 with a two-digit exponent. In the
    // string, the backslash and the quote are escaped, and the comment end is left as it is.
    const struct {
        LiteralValue value;
        QString text;
    } cases[] = {
        {true, u"true"_s},
        {false, u"false"_s},
        {0.5, u"0.5"_s},
        {7.0, u"7"_s},
        {-2.25, u"-2.25"_s},
        {1e21, u"1E+21"_s},
        {123456789012345680000.0, u"1.2345678901234568E+20"_s},
        {0.0001, u"0.0001"_s},
        {0.00001, u"1E-05"_s},
        {qint64(-42), u"-42"_s},
        {u"a\\b\"c */"_s, u"\"a\\\\b\\\"c */\""_s},
    };
    for (const auto &entry : cases)
        EXPECT_EQ(CEmitter::State::EmitLiteral(entry.value).toStdString(),
                  entry.text.toStdString());
}

TEST(CEmitterExpressions, SanitizesIdentifiers) {
    // A type suffix or another character that C does not allow becomes an underscore, and a
    // leading digit gets the prefix mv_. An empty or blank name has nothing to keep and gets a
    // fixed spelling. Letters outside ASCII and the case of letters stay unchanged.
    const struct {
        QString name;
        QString identifier;
    } cases[] = {
        {u"score%"_s, u"score_"_s},     {u"name$"_s, u"name_"_s},     {u"2fast"_s, u"mv_2fast"_s},
        {QString(), u"mv_generated"_s}, {u"  "_s, u"mv_generated"_s}, {u"_x"_s, u"_x"_s},
        {u"größe"_s, u"größe"_s},       {u"a-b"_s, u"a_b"_s},         {u"Score"_s, u"Score"_s},
    };
    for (const auto &entry : cases) {
        EXPECT_EQ(CEmitter::State::SanitizeIdentifier(entry.name).toStdString(),
                  entry.identifier.toStdString())
            << entry.name.toStdString();
    }
}

TEST(CEmitterExpressions, MapsTypesDefaultsAndDebuggerNames) {
    // Enum shares all four answers with Integer, so an enum value is stored and shown as a number.
    // Unknown is treated as Double throughout. Void has a C type of its own but takes Double's
    // answers for the other three.
    const struct {
        eSemanticType type;
        QString cType;
        QString defaultValue;
        QString registration;
        QString valueKind;
    } cases[] = {
        {eSemanticType::Boolean, u"bool"_s, u"false"_s, u"MorvaneRuntime_DebugRegisterBoolean"_s,
         u"MORVANE_DEBUG_VALUE_BOOLEAN"_s},
        {eSemanticType::Integer, u"long long"_s, u"0"_s, u"MorvaneRuntime_DebugRegisterInteger"_s,
         u"MORVANE_DEBUG_VALUE_INTEGER"_s},
        {eSemanticType::Enum, u"long long"_s, u"0"_s, u"MorvaneRuntime_DebugRegisterInteger"_s,
         u"MORVANE_DEBUG_VALUE_INTEGER"_s},
        {eSemanticType::Float, u"float"_s, u"0.0f"_s, u"MorvaneRuntime_DebugRegisterFloat"_s,
         u"MORVANE_DEBUG_VALUE_FLOAT"_s},
        {eSemanticType::String, u"const char*"_s, u"\"\""_s,
         u"MorvaneRuntime_DebugRegisterString"_s, u"MORVANE_DEBUG_VALUE_STRING"_s},
        {eSemanticType::Double, u"double"_s, u"0.0"_s, u"MorvaneRuntime_DebugRegisterDouble"_s,
         u"MORVANE_DEBUG_VALUE_DOUBLE"_s},
        {eSemanticType::Unknown, u"double"_s, u"0.0"_s, u"MorvaneRuntime_DebugRegisterDouble"_s,
         u"MORVANE_DEBUG_VALUE_DOUBLE"_s},
        {eSemanticType::Void, u"void"_s, u"0.0"_s, u"MorvaneRuntime_DebugRegisterDouble"_s,
         u"MORVANE_DEBUG_VALUE_DOUBLE"_s},
    };
    for (const auto &entry : cases) {
        EXPECT_EQ(CEmitter::State::MapType(entry.type, std::nullopt), entry.cType);
        EXPECT_EQ(CEmitter::State::GetDefaultValueExpression(entry.type, std::nullopt),
                  entry.defaultValue);
        EXPECT_EQ(CEmitter::State::GetDebugRegisterFunctionName(entry.type), entry.registration);
        EXPECT_EQ(CEmitter::State::GetDebugValueTypeName(entry.type), entry.valueKind);
    }
    // User-defined types are handled by pointer, so the type name is needed; without one a
    // placeholder name is used.
    EXPECT_EQ(CEmitter::State::MapType(eSemanticType::UserDefined, u"Player"_s), u"Player*"_s);
    EXPECT_EQ(CEmitter::State::MapType(eSemanticType::UserDefined, std::nullopt),
              u"AnonymousType*"_s);
    // The string type already begins with const, so it must not get a second one; the number type
    // does get it.
    EXPECT_EQ(CEmitter::State::MapConstantType(eSemanticType::String, std::nullopt),
              u"const char*"_s);
    EXPECT_EQ(CEmitter::State::MapConstantType(eSemanticType::Integer, std::nullopt),
              u"const long long"_s);
    EXPECT_EQ(CEmitter::State::GetDebugValueTypeName(eSemanticType::UserDefined),
              u"MORVANE_DEBUG_VALUE_OBJECT"_s);
    EXPECT_EQ(CEmitter::State::GetDebugTypeDescriptorName(u"Player"_s),
              u"MorvaneDebugType_Player"_s);
    // Free has a runtime name that differs from its member name, whereas Left simply gets the
    // prefix.
    EXPECT_EQ(CEmitter::State::GetSystemFunctionName(eSystemFunction::Free),
              u"MorvaneRuntime_FreeObject"_s);
    EXPECT_EQ(CEmitter::State::GetSystemFunctionName(eSystemFunction::Left),
              u"MorvaneRuntime_Left"_s);
}

TEST(CEmitterExpressions, CaseConditionsJoinTheirItems) {
    // The first Select covers a range, a single value and the selector itself; the second shows
    // that strings take the runtime comparisons in a range as well.
    const QString statements = mainStatements(emitSource(u"Dim n%, s$\n"
                                                         "Select n\n"
                                                         "    Case 1 To 5, 7\n"
                                                         "    Case n\n"
                                                         "End Select\n"
                                                         "Select s\n"
                                                         "    Case \"a\" To \"m\", \"z\"\n"
                                                         "End Select\n"_s));
    // The range needs no parentheses, because && binds tighter than || in C. With n = 7 the range
    // fails and the second item matches; with n = 6 both fail.
    EXPECT_TRUE(statements.contains(u"    if (n_ >= 1 && n_ <= 5 || n_ == 7)\n"_s))
        << statements.toStdString();
    // Case n repeats the selector, so its condition collapses to true. It still has to be an else
    // branch, or it would also run after the first Case matched.
    EXPECT_TRUE(statements.contains(u"    else if (true)\n"_s));
    EXPECT_TRUE(statements.contains(
        u"    if ((MorvaneRuntime_StringCompare(s_, \"a\") >= 0) && "
        "(MorvaneRuntime_StringCompare(s_, \"m\") <= 0) || MorvaneRuntime_StringEquals(s_, \"z\"))\n"_s));
}

// A value written as the selector is always equal to it, a literal of the same text included.
TEST(CEmitterExpressions, CaseValueWrittenAsTheSelectorIsTrue) {
    // The literal 2.0 is written as 2, the same text as the selector, so its comparison becomes
    // true. The 1 differs and keeps its comparison.
    const QString statements = mainStatements(emitSource(u"Select 2\n"
                                                         "    Case 1, 2.0\n"
                                                         "End Select\n"_s));
    EXPECT_TRUE(statements.contains(u"    if (2 == 1 || true)\n"_s)) << statements.toStdString();
}

// Only a negative number literal begins with a minus sign; negating it keeps the two apart.
TEST(CEmitterExpressions, NegationKeepsTwoMinusSignsApart) {
    const auto program = bindSource(u"Dim n%\n"_s);
    QString text;
    QTextStream writer(&text);
    CEmitter::State state(writer, program, u"/m.mv"_s, true);
    // Puts a literal under a negation directly. Source text does not give a negative literal here:
    // the last check of this test shows -(-1) becoming two nested negations.
    const auto negated = [&](LiteralValue value, eSemanticType type) {
        const auto literal =
            std::make_shared<const BoundLiteralExpression>(type, std::nullopt, value, type);
        return state.EmitExpression(
            BoundUnaryExpression(eUnaryOperator::Negate, literal, type, std::nullopt));
    };
    // Without the space, C would read two minus signs as the decrement operator, which a literal
    // cannot take.
    EXPECT_EQ(negated(qint64(-1), eSemanticType::Integer), u"(- -1)"_s);
    EXPECT_EQ(negated(-2.5, eSemanticType::Double), u"(- -2.5)"_s);
    // The text for -0.0 has no minus sign and the one for infinity begins with a parenthesis, so
    // neither needs the space.
    EXPECT_EQ(negated(-0.0, eSemanticType::Double), u"(-0)"_s);
    EXPECT_EQ(negated(-std::numeric_limits<double>::infinity(), eSemanticType::Double),
              u"(-(-1.0 / 0.0))"_s);
    EXPECT_EQ(negated(qint64(3), eSemanticType::Integer), u"(-3)"_s);
    EXPECT_EQ(lastStatement(u"Dim n%\nn = -(-1)\n"_s), u"n_ = (-(-1));"_s);
}

TEST(CEmitterExpressions, ArrayLengthsOfAFixedArray) {
    const QString prefix = u"Dim a%(3, 4), n%, k%\n"_s;
    // sizeof works here because a_ is a real C array and not a pointer. Without a dimension the
    // result is the number of all elements; dimensions count from 0, so 1 asks for the length of a
    // row. A dimension known only at run time picks from a temporary array of both lengths, and
    // the index is checked against 2 first.
    expectLastStatements({
        {prefix + u"n = ArrayLen(a)\n"_s, u"n_ = ((long long)(sizeof(a_) / sizeof(a_[0][0])));"_s},
        {prefix + u"n = ArrayLen(a, 1)\n"_s,
         u"n_ = ((long long)(sizeof(a_[0]) / sizeof(a_[0][0])));"_s},
        {prefix + u"n = ArrayLen(a, k)\n"_s,
         u"n_ = ((long long)((long long[]){ ((long long)(sizeof(a_) / sizeof(a_[0]))), "
         "((long long)(sizeof(a_[0]) / sizeof(a_[0][0]))) }[MorvaneRuntime_CheckArrayDimension(k_, "
         "2, "
         "\"a%\", \"/m.mv\", 2, 1)]));"_s},
    });
}

TEST(CEmitterExpressions, PassesArraysWithTheirLengths) {
    // Covers both ways to pass an array: whole, and as one row of a two-dimensional one. The
    // parameter sees only a pointer, so the lengths have to travel with it. With rows of 4
    // elements, m[2, 1] is element 2 * 4 + 1 = 9 from that pointer.
    const QString unit = emitSource(u"Function Whole%(m%(,))\n"
                                    "    Return m[0, 1]\n"
                                    "End Function\n"
                                    "Function Row%(r%())\n"
                                    "    Return r[0]\n"
                                    "End Function\n"
                                    "Dim g%(3, 4), n%\n"
                                    "n = Whole%(g)\n"
                                    "n = Row%(g[2])\n"_s);
    const QStringList lines = mainStatements(unit).split(u'\n');
    ASSERT_EQ(lines.size(), 2);
    // The whole array goes as the address of its first element, followed by one length for each
    // dimension.
    EXPECT_EQ(lines[0].trimmed(),
              u"n_ = Whole_(&g_[0][0], ((long long)(sizeof(g_) / sizeof(g_[0]))), "
              "((long long)(sizeof(g_[0]) / sizeof(g_[0][0]))));"_s);
    // Indexing with one index leaves a row, so only the row length follows. The index 2 is checked
    // against the first dimension before the row's address is formed.
    EXPECT_EQ(lines[1].trimmed(),
              u"n_ = Row_(g_[MorvaneRuntime_CheckArrayIndex(2, ((long long)(sizeof(g_) / "
              u"sizeof(g_[0]))), "
              "\"g%\", 0, \"/m.mv\", 9, 1)], ((long long)(sizeof(g_[0]) / sizeof(g_[0][0]))));"_s);
    // A two-dimensional parameter adds the offset of the first index to its pointer.
    EXPECT_TRUE(unit.contains(
        u"(m_ + (MorvaneRuntime_CheckArrayIndex(0, __morvane_len_m__0, \"m%\", 0, \"/m.mv\", 2, "
        u"5)) * "
        "(__morvane_len_m__1))[MorvaneRuntime_CheckArrayIndex(1, __morvane_len_m__1, \"m%\", 1, "
        "\"/m.mv\", 2, 5)]"_s));
    // Compiling the unit catches what text comparison misses, such as an argument that does not
    // fit the parameter's type.
    EXPECT_EQ(clangDiagnostics(unit).toStdString(), "");
}

TEST(CEmitterExpressions, ObjectsAreCheckedOnEveryFieldAccessAndReleasedWithTheirArrays) {
    const QString unit = emitSource(u"Type Bag\n"
                                    "    Field items%()\n"
                                    "    Field a%, b%\n"
                                    "End Type\n"
                                    "Dim bag As Bag, map As TiledMap\n"
                                    "bag = New Bag\n"
                                    "bag.a% = bag.b%\n"
                                    "Resize bag.items%, 3\n"
                                    "Free bag\n"
                                    "Free map\n"_s);
    const QStringList lines = mainStatements(unit).split(u'\n');
    // The Dim line adds no statement here, which leaves one for each of the five lines from New to
    // the last Free. The indexes below rely on that count.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(
        lines[0].trimmed(),
        u"bag = MorvaneRuntime_InitializeObject_Bag((Bag*)MorvaneRuntime_AllocateObject(sizeof(Bag)));"_s);
    // Both sides of the assignment get a check of their own, even though they name the same
    // object.
    EXPECT_EQ(lines[1].trimmed(),
              u"((Bag*)MorvaneRuntime_RequireObject(bag, \"Bag\", \"/m.mv\", 7, 1))->a_ = "
              "((Bag*)MorvaneRuntime_RequireObject(bag, \"Bag\", \"/m.mv\", 7, 1))->b_;"_s);
    // The object's arrays have to be released first, because they are reached through the object's
    // own memory. FreeObject gets the address of the variable, not just the pointer in it. The
    // comma operator keeps both calls in one expression.
    EXPECT_EQ(
        lines[3].trimmed(),
        u"(MorvaneRuntime_FreeObjectArrays_Bag(((Bag*)MorvaneRuntime_RequireObject(bag, \"Bag\", "
        "\"/m.mv\", 9, 1))), MorvaneRuntime_FreeObject((void**)&bag, \"Bag\", \"/m.mv\", 9, 1));"_s);
    // A TiledMap has a release function of its own, and neither the object check nor the array
    // step is written for it.
    EXPECT_EQ(lines[4].trimmed(), u"MorvaneRuntime_FreeLoadedTiledMap((TiledMap**)&map);"_s);
    EXPECT_EQ(clangDiagnostics(unit).toStdString(), "");
}

// Trees the analyzer never lets through, built by hand, reach the emitter's own errors.
TEST(CEmitterExpressions, ReportsTreesItCannotWrite) {
    const auto program = bindSource(u"Dim fixed%(3), n%\n"_s);
    QString text;
    QTextStream writer(&text);
    CEmitter::State state(writer, program, u"/m.mv"_s, true);
    // The last value is the number of dimensions, 1 here. The later call with a two-dimensional
    // parameter relies on it.
    const auto fixed = std::make_shared<const BoundVariableExpression>(
        eSemanticType::Integer, std::nullopt,
        std::make_shared<const DeclaredSymbol>(
            DeclaredSymbol{u"fixed%"_s, eDeclaredSymbolKind::Variable, eSemanticType::Integer,
                           u"/m.mv"_s, 1, 5, std::nullopt, 1}));
    const auto number = std::make_shared<const BoundLiteralExpression>(
        eSemanticType::Integer, std::nullopt, qint64(4), eSemanticType::Integer);
    const auto list = [](std::vector<std::shared_ptr<const BoundExpression>> items) {
        return std::make_shared<const std::vector<std::shared_ptr<const BoundExpression>>>(
            std::move(items));
    };
    // Gives an empty text if nothing is thrown, so a tree that is wrongly accepted shows up as a
    // mismatch with the expected message.
    const auto messageOf = [&](const BoundExpression &expression) {
        try {
            state.EmitExpression(expression);
        } catch (const InvalidOperationError &error) {
            return error.message();
        }
        return QString();
    };
    // A fixed array has its size set by its declaration in C, so it cannot be resized; only arrays
    // held by the runtime can.
    EXPECT_EQ(
        messageOf(BoundSystemFunctionCallExpression(eSystemFunction::Resize, list({fixed, number}),
                                                    eSemanticType::Void, std::nullopt)),
        u"System function 'Resize' target is not runtime-managed"_s);
    EXPECT_EQ(messageOf(BoundSystemFunctionCallExpression(eSystemFunction::ArrayLen, list({number}),
                                                          eSemanticType::Integer, std::nullopt)),
              u"System function 'ArrayLen' requires a bound array reference"_s);
    // An index and a call need a target that can be indexed or called; the message names the kind
    // of node found instead.
    EXPECT_EQ(messageOf(BoundIndexExpression(number, list({number}), eSemanticType::Integer,
                                             std::nullopt)),
              u"Unsupported indexed expression target 'BoundLiteralExpression'"_s);
    EXPECT_EQ(messageOf(BoundInvocationExpression(number, list({}), eSemanticType::Unknown,
                                                  std::nullopt)),
              u"Unsupported invocation target 'BoundLiteralExpression'"_s);
    FieldSymbol field;
    field.Name = u"x"_s;
    // The target's type is what gets rejected: an Integer has no fields, whatever the field symbol
    // says.
    EXPECT_EQ(messageOf(BoundMemberAccessExpression(eSemanticType::Unknown, std::nullopt, number,
                                                    std::make_shared<const FieldSymbol>(field))),
              u"Unsupported member access target type 'Integer'"_s);
    // Free needs somewhere a reference is stored, and a literal is not such a place.
    EXPECT_EQ(
        messageOf(BoundSystemFunctionCallExpression(eSystemFunction::Free, list({number}),
                                                    eSemanticType::Void, std::nullopt)),
        u"System function 'Free' requires a variable, field, or indexed object reference target, "
        "but found 'BoundLiteralExpression'"_s);
    // A parameter with two dimensions, as the last value says. The routine below takes this one
    // parameter.
    DeclaredSymbol grid{u"grid%"_s,
                        eDeclaredSymbolKind::Parameter,
                        eSemanticType::Integer,
                        u"/m.mv"_s,
                        1,
                        12,
                        std::nullopt,
                        2};
    const auto routine = std::make_shared<const RoutineSymbol>(RoutineSymbol{
        u"Sum%"_s, eRoutineKind::Function, eSemanticType::Integer,
        std::make_shared<const std::vector<DeclaredSymbol>>(std::vector{grid}),
        std::make_shared<const std::vector<DeclaredSymbol>>(), u"/m.mv"_s, 1, 1, std::nullopt});
    const auto callee = std::make_shared<const BoundRoutineReferenceExpression>(
        eSemanticType::Integer, std::nullopt, routine);
    // The number of dimensions has to match exactly, since the callee expects one length for each
    // of them.
    EXPECT_EQ(messageOf(BoundInvocationExpression(callee, list({fixed}), eSemanticType::Integer,
                                                  std::nullopt)),
              u"Array argument rank 1 does not match expected rank 2"_s);
    EXPECT_EQ(messageOf(BoundInvocationExpression(callee, list({number}), eSemanticType::Integer,
                                                  std::nullopt)),
              u"Array argument requires a bound array reference"_s);
    // A call with an argument count that no signature has keeps its arguments as written.
    EXPECT_EQ(state.EmitExpression(BoundSystemFunctionCallExpression(
                  eSystemFunction::Cls, list({number, number}), eSemanticType::Void, std::nullopt)),
              u"MorvaneRuntime_Cls(4, 4)"_s);
}

// Names are looked up by where their text is stored first; an empty name, stored nowhere,
// still gets the generated spelling, the first time and again.
TEST(CEmitterExpressions, VariableWithAnEmptyNameGetsTheGeneratedSpelling) {
    const auto program = bindSource(u"Dim n%\n"_s);
    QString text;
    QTextStream writer(&text);
    CEmitter::State state(writer, program, u"/m.mv"_s, true);
    // A null and an empty QString compare equal but are different states, so both are tried.
    for (const QString &name : {QString(), u""_s}) {
        const BoundVariableExpression unnamed(
            eSemanticType::Integer, std::nullopt,
            std::make_shared<const DeclaredSymbol>(
                DeclaredSymbol{name, eDeclaredSymbolKind::Variable, eSemanticType::Integer,
                               u"/m.mv"_s, 1, 5, std::nullopt, 0}));
        EXPECT_EQ(state.EmitExpression(unnamed).toStdString(), "mv_generated");
        // The second call for the same symbol has to give the same text, whatever was remembered
        // from the first.
        EXPECT_EQ(state.EmitExpression(unnamed).toStdString(), "mv_generated");
    }
}

// A chain of 300 operands of one operator would nest past the 256 brackets clang takes. It is
// written flat, or for concatenation in halves, and keeps the grouping from the left: 10^16 + 1
// is 10^16 again in a double, so a regrouped sum would differ, as would a regrouped difference.
TEST(CEmitterExpressions, LongChainsNestNoBracketPerOperand) {
    // Counts operands, not operators: 300 operands are the first one and 299 repeats. When next
    // holds two operators, each repeat adds two operands.
    const auto chain = [](const QString &first, const QString &next, int operands) {
        return first + next.repeated(operands - 1);
    };
    QString digits;
    QStringList parts;
    // The expected text and the source operands grow together, so a lost or swapped piece of the
    // concatenation shows in the output.
    for (int i = 0; i < 300; ++i) {
        digits += QString::number(i % 10);
        parts += u'"' + QString::number(i % 10) + u'"';
    }
    // The first condition chain has 299 false operands and a final True, so its branch runs only
    // if the last operand is reached. The And chain is false throughout, and its branch must print
    // nothing.
    const QStringList source{
        u"Dim d#, i%, f As Boolean"_s,
        u"d = 10000000000000000.0"_s,
        u"i = 1000"_s,
        u"f = False"_s,
        u"DebugPrint Str("_s + chain(u"d"_s, u" + 1"_s, 300) + u" = d)"_s,
        u"DebugPrint Str("_s + chain(u"i"_s, u" - 1"_s, 300) + u")"_s,
        u"DebugPrint Str("_s + chain(u"i"_s, u" * 2 / 2"_s, 150) + u")"_s,
        u"DebugPrint "_s + parts.join(u" + "_s),
        u"If "_s + chain(u"f"_s, u" Or f"_s, 299) + u" Or True Then"_s,
        u"DebugPrint \"or\""_s,
        u"End If"_s,
        u"If "_s + chain(u"f"_s, u" And f"_s, 300) + u" Then"_s,
        u"DebugPrint \"and\""_s,
        u"End If"_s,
    };
    // The 1 says that 10^16 is unchanged after 299 separate additions of 1. The 701 is 1000 - 299,
    // and 1000 comes back after 149 rounds of doubling and halving.
    EXPECT_EQ(outputOf(source.join(u'\n') + u'\n').toStdString(),
              "1\n701\n1000\n" + digits.toStdString() + "\nor\n");

    // Up to 64 operands the chain is written as its tree nests.
    EXPECT_EQ(lastStatement(declarations + u"i = i - i - i - i\n"_s).toStdString(),
              "i_ = (((i_ - i_) - i_) - i_);");
    EXPECT_EQ(lastStatement(declarations + u"s = s + \"a\" + \"b\" + \"c\"\n"_s).toStdString(),
              "s_ = MorvaneRuntime_Concat(MorvaneRuntime_Concat(MorvaneRuntime_Concat(s_, \"a\"), "
              "\"b\"), \"c\");");
    // Past that, the links of one precedence drop their parentheses; other operands keep theirs.
    EXPECT_EQ(lastStatement(declarations + u"i = "_s + chain(u"i * i"_s, u" - i * i"_s, 65) + u'\n')
                  .toStdString(),
              (u"i_ = ((i_ * i_)"_s + u" - (i_ * i_)"_s.repeated(64) + u");"_s).toStdString());
}
