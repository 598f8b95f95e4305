/*
 * Queries about the type, array rank and literal value of expressions are tested here on parsed
 * source. An ExpressionProbe parses a prelude plus one last assignment, fills a State and a Scope
 * from those statements, then answers for the value on the right of that assignment. Two other
 * tests hand parsed values straight to static functions of State, which see no declarations, and
 * the last one compares TypePair values alone. Each source text is parsed on its own, so no
 * declaration carries over from one case to the next.
 */
#include "AnalyzeHelpers.h"

#include "semantics/SemanticAnalyzerState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Morvane;
using namespace Qt::StringLiterals;

namespace {

using State = SemanticAnalyzer::State;
using TypePair = State::TypePair;

// The declarations of a prelude, as the checks see them at the top level, and the value
// of a last line "probe = expression".
class ExpressionProbe {
public:
    // The assignment has to stay the last line, because its value is taken from the back of the
    // statement list once all names are collected.
    ExpressionProbe(const QStringList &prelude, const QString &expression)
        : m_program(parseSource(sourceText(prelude + QStringList{u"probe = "_s + expression})))
        , m_state(m_program) {
        // Enums, types and routines are collected before the symbols, so the names that a Dim such
        // as "p As Player" refers to are registered by the time the Dim is read.
        const StatementList &statements = *m_program->Statements;
        m_state.CollectEnums(statements);
        m_state.CollectTypes(statements);
        m_state.CollectRoutines(statements);
        m_state.CollectDeclaredSymbols(statements, m_scope);
        m_state.CollectImplicitDeclarations(statements, m_scope);
        // The cast is unchecked: an expression that made the last line parse as anything but an
        // assignment would give undefined behaviour, not a failed test.
        m_expression = static_cast<const AssignmentStatementSyntax &>(*statements.back()).Value;
    }

    TypePair type() const { return m_state.GetExpressionType(*m_expression, m_scope); }
    int rank() const { return m_state.GetArrayRank(*m_expression, m_scope); }
    int indexableRank() const { return m_state.GetIndexableArrayRank(*m_expression, m_scope); }

private:
    // Must be declared before m_state, which is constructed from it; members are initialised in
    // the order of their declaration.
    std::shared_ptr<const ProgramSyntax> m_program;
    State m_state;
    SemanticAnalyzer::Scope m_scope{nullptr};
    // Points into the tree that m_program keeps alive and owns nothing itself.
    const ExpressionSyntax *m_expression = nullptr;
};

// Names missing from this list matter too: "nothing" is declared nowhere, and the cases use it as
// an operand without a known type.
const QStringList prelude{
    u"Enum Color"_s,
    u"Red"_s,
    u"End Enum"_s,
    u"Type Player"_s,
    u"Field name$, cells%(2, 3), tags$()"_s,
    u"End Type"_s,
    u"Function Total%()"_s,
    u"Return 1"_s,
    u"End Function"_s,
    u"Dim c As Color, p As Player, f!, d#, i%, s$, b As Boolean, grid%(2, 3), map As TiledMap"_s,
};

// Without a name the optional stays empty, which is how the cases expect every type other than a
// named enumeration or user type.
TypePair type(eSemanticType semanticType, std::optional<QString> name = std::nullopt) {
    return TypePair{semanticType, std::move(name)};
}

// Skips the parser, so that values such as NaN and infinity reach the literal check directly.
LiteralExpressionSyntax literal(LiteralValue value) {
    return LiteralExpressionSyntax(SyntaxPosition{testFileName(), 1, 1}, std::move(value));
}

} // namespace

TEST(ExpressionTyping, ExpressionTypes) {
    using enum eSemanticType;
    // A plain number is a Double and a &H number an Integer, so "10 / 4" is a Double but "&H10 /
    // &H4" stays an Integer. An enumeration variable counts as an Integer in arithmetic: with the
    // Float f it gives a Float, with i an Integer.
    const struct {
        QString expression;
        TypePair expected;
    } cases[] = {
        {u"10"_s, type(Double)},
        {u"&H10"_s, type(Integer)},
        {u"True"_s, type(Boolean)},
        {u"\"text\""_s, type(String)},
        {u"10 / 4"_s, type(Double)},
        {u"&H10 / &H4"_s, type(Integer)},
        {u"i Mod i ^ i"_s, type(Integer)},
        {u"s + i"_s, type(String)},
        {u"i + s"_s, type(String)},
        {u"s - s"_s, type(Unknown)},
        {u"b + i"_s, type(Unknown)},
        {u"nothing + i"_s, type(Unknown)},
        {u"nothing * d"_s, type(Double)},
        {u"s < s"_s, type(Boolean)},
        {u"p Or nothing"_s, type(Boolean)},
        {u"c + f"_s, type(Float)},
        {u"c + i"_s, type(Integer)},
        {u"Not i"_s, type(Boolean)},
        {u"-f"_s, type(Float)},
        {u"(d)"_s, type(Double)},
        {u"c"_s, type(Enum, u"Color"_s)},
        {u"Color.Red"_s, type(Integer)},
        {u"Color.Anything"_s, type(Integer)},
        {u"p"_s, type(UserDefined, u"Player"_s)},
        {u"p.NAME$"_s, type(String)},
        {u"p.cells%[1, 2]"_s, type(Integer)},
        {u"grid[1]"_s, type(Integer)},
        {u"New Player"_s, type(UserDefined, u"Player"_s)},
        {u"Total()"_s, type(Unknown)},
        {u"total%(1)"_s, type(Unknown)}, // a user function, whatever its name says
        {u"other%(1)"_s, type(Integer)}, // an external C routine
        {u"other(1)"_s, type(Unknown)},
        {u"Left$(s, 1)"_s, type(String)},
        {u"MilliSecs()"_s, type(Integer)},
        {u"LoadTiledMap(s)"_s, type(UserDefined, u"TiledMap"_s)},
        {u"map.Layers[0].Name"_s, type(String)},
        {u"map.Layers[0].Objects"_s, type(UserDefined, u"TiledObject"_s)},
        {u"KEY_ESC"_s, type(Unknown)},
        {u"Null"_s, type(Unknown)},
        {u"Color"_s, type(Unknown)},
        {u"Left$"_s, type(Unknown)},
    };
    for (const auto &typeCase : cases) {
        // The probe is a temporary that dies at the end of this line; the pair is returned by
        // value and outlives it.
        const TypePair actual = ExpressionProbe(prelude, typeCase.expression).type();
        EXPECT_EQ(actual.Type, typeCase.expected.Type) << typeCase.expression.toStdString();
        EXPECT_EQ(actual.UserDefinedTypeName, typeCase.expected.UserDefinedTypeName)
            << typeCase.expression.toStdString();
    }
}

TEST(ExpressionTyping, ArrayRanks) {
    // Indexing uses up dimensions: "grid[1]" leaves 2 - 1 = 1 to index, yet its plain rank is 0,
    // since a row is no whole array. Too many indices, as in "grid[1][2][3]", end at 0 and not
    // below.
    const struct {
        QString expression;
        int rank;
        int indexableRank;
    } cases[] = {
        {u"grid"_s, 2, 2},
        {u"(grid)"_s, 2, 2},
        {u"grid[1]"_s, 0, 1},
        {u"grid[1, 2]"_s, 0, 0},
        {u"grid[1][2][3]"_s, 0, 0},
        {u"(grid[1])"_s, 0, 1},
        {u"p.cells%"_s, 2, 2},
        {u"p.tags$"_s, 1, 1},
        {u"p.cells%[0]"_s, 0, 1},
        {u"map.Layers[0].Tiles"_s, 1, 1},
        {u"i"_s, 0, 0},
        {u"nothing"_s, 0, 0},
        {u"Color.Red"_s, 0, 0},
    };
    for (const auto &rankCase : cases) {
        const ExpressionProbe probe(prelude, rankCase.expression);
        EXPECT_EQ(probe.rank(), rankCase.rank) << rankCase.expression.toStdString();
        EXPECT_EQ(probe.indexableRank(), rankCase.indexableRank)
            << rankCase.expression.toStdString();
    }
}

TEST(ExpressionTyping, ConstantsInferOnlyFromLiteralsNewAndSystemCalls) {
    using enum eSemanticType;
    // Inference looks at the form of the value alone. Parentheses, a sign or an operator already
    // make it Unknown, even where GetExpressionType finds a type, as for "i".
    const struct {
        QString expression;
        TypePair expected;
    } cases[] = {
        {u"7"_s, type(Double)},           {u"&H7"_s, type(Integer)},
        {u"\"a\""_s, type(String)},       {u"New Player"_s, type(UserDefined, u"Player"_s)},
        {u"Left$(s, 1)"_s, type(String)}, {u"(7)"_s, type(Unknown)},
        {u"-7"_s, type(Unknown)},         {u"1 + 2"_s, type(Unknown)},
        {u"i"_s, type(Unknown)},
    };
    for (const auto &typeCase : cases) {
        const auto program =
            parseSource(sourceText(prelude + QStringList{u"probe = "_s + typeCase.expression}));
        const auto &assignment =
            static_cast<const AssignmentStatementSyntax &>(*program->Statements->back());
        EXPECT_EQ(State::GetInferredExpressionType(*assignment.Value), typeCase.expected)
            << typeCase.expression.toStdString();
    }
}

TEST(ExpressionTyping, IntegerLiterals) {
    const auto probe = [](const QString &expression) {
        const auto program = parseSource(u"x = "_s + expression + u'\n');
        const auto &assignment =
            static_cast<const AssignmentStatementSyntax &>(*program->Statements->front());
        // Starting from -1 shows that a refusal writes 0 and does not leave the variable
        // untouched.
        qint64 value = -1;
        const bool accepted = State::TryGetIntegerLiteral(*assignment.Value, value);
        return std::pair{accepted, value};
    };
    EXPECT_EQ(probe(u"7"_s), std::pair(true, qint64(7)));
    EXPECT_EQ(probe(u"7.0"_s), std::pair(true, qint64(7)));
    EXPECT_EQ(probe(u"&HFF"_s), std::pair(true, qint64(255)));
    for (const QString &refused : {u"7.5"_s, u"-7"_s, u"(7)"_s, u"\"7\""_s, u"True"_s, u"y"_s})
        EXPECT_EQ(probe(refused), std::pair(false, qint64(0))) << refused.toStdString();

    const auto fromDouble = [](double number) {
        qint64 value = -1;
        const bool accepted = State::TryGetIntegerLiteral(literal(number), value);
        return std::pair{accepted, value};
    };
    // The largest qint64, 2^63 - 1, has no exact double. The double 2^63 lies one above it and is
    // expected to be accepted as the largest value, while -2^63 is exact.
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    constexpr qint64 smallest = std::numeric_limits<qint64>::min();
    EXPECT_EQ(fromDouble(9223372036854775808.0), std::pair(true, largest));
    EXPECT_EQ(fromDouble(-9223372036854775808.0), std::pair(true, smallest));
    // 2^64 is far outside the range and is refused, not clamped.
    EXPECT_EQ(fromDouble(18446744073709551616.0), std::pair(false, qint64(0)));
    EXPECT_EQ(fromDouble(std::nan("")), std::pair(false, qint64(0)));
    EXPECT_EQ(fromDouble(std::numeric_limits<double>::infinity()), std::pair(false, qint64(0)));
}

TEST(ExpressionTyping, ArgumentCompatibilityAndDisplayNames) {
    using enum eSemanticType;
    // Unknown agrees with anything, on either side, so an unresolved expression causes no second
    // error.
    EXPECT_TRUE(State::AreCompatibleArgumentTypes(type(Unknown), type(String)));
    EXPECT_TRUE(State::AreCompatibleArgumentTypes(type(String), type(Unknown)));
    EXPECT_TRUE(State::AreCompatibleArgumentTypes(type(Enum, u"Color"_s), type(Integer)));
    EXPECT_TRUE(State::AreCompatibleArgumentTypes(type(Enum, u"Color"_s), type(Enum, u"Mode"_s)));
    // Float and Double are distinct here, while enumerations pass as Integer and as each other.
    EXPECT_FALSE(State::AreCompatibleArgumentTypes(type(Float), type(Double)));
    EXPECT_TRUE(State::AreCompatibleArgumentTypes(type(UserDefined, u"player"_s),
                                                  type(UserDefined, u"Player"_s)));
    EXPECT_FALSE(State::AreCompatibleArgumentTypes(type(UserDefined, u"Player"_s),
                                                   type(UserDefined, u"Level"_s)));
    EXPECT_TRUE(State::AreCompatibleArgumentTypes(type(UserDefined), type(UserDefined)));
    // A missing name matches only another missing name; it is no wildcard.
    EXPECT_FALSE(State::AreCompatibleArgumentTypes(type(UserDefined), type(UserDefined, u"A"_s)));

    EXPECT_EQ(State::GetDisplayTypeName(type(UserDefined)), u"Object"_s);
    EXPECT_EQ(State::GetDisplayTypeName(type(Enum)), u"Object"_s);
    EXPECT_EQ(State::GetDisplayTypeName(type(Enum, u"Color"_s)), u"Color"_s);
    EXPECT_EQ(State::GetDisplayTypeName(type(Integer)), u"Integer"_s);
}
