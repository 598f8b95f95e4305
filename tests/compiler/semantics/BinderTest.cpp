/*
 * Checks how an analysed program is turned into a bound tree in which names point at symbols and
 * expressions carry types. One group of tests reads a fixture program that is bound once and
 * shared; others bind short sources, either through the analyzer or around a hand-made model that
 * leaves symbols out. Many checks compare pointers, because the binder must refer to the model's
 * own records and let uses of one variable share one symbol. The last tests cover refused input
 * and the scope class that resolves names.
 */
#include "BindHelpers.h"

#include "semantics/BinderScope.h"
#include "support/Errors.h"
#include "syntax/SyntaxArena.h"
#include "syntax/SyntaxTree.h"

#include <gtest/gtest.h>

using namespace Morvane;
using namespace Qt::StringLiterals;

namespace {

// Builds an expected literal to compare with a bound one by value. The type goes in twice, with no
// user-defined type name between.
std::shared_ptr<const BoundExpression> literal(eSemanticType type, LiteralValue value) {
    return std::make_shared<const BoundLiteralExpression>(type, std::nullopt, std::move(value),
                                                          type);
}

// The index counts top-level statements of each kind except type, enum and routine declarations,
// which leave no statement behind. A wrong index or another kind of statement throws, and that
// fails the test.
std::shared_ptr<const BoundExpression> valueOfAssignment(const BoundProgram &program,
                                                         std::size_t index) {
    return boundAs<BoundAssignmentStatement>(program.Statements->at(index))->Value;
}

// The counterpart for calls that stand alone as statements; it counts in the same way.
std::shared_ptr<const BoundExpression> expressionOfStatement(const BoundProgram &program,
                                                             std::size_t index) {
    return boundAs<BoundExpressionStatement>(program.Statements->at(index))->Expression;
}

// Returns the shared pointer itself, so a test can ask whether two expressions use the very same
// symbol and not just equal ones.
std::shared_ptr<const DeclaredSymbol> symbolOf(const std::shared_ptr<const BoundExpression> &e) {
    return boundAs<BoundVariableExpression>(e)->Symbol;
}

// A variable of a scope test, declared nowhere in a program.
std::shared_ptr<const DeclaredSymbol> scopeSymbol(const QString &name) {
    // Each call makes a new object, so the scope tests can tell symbols apart by pointer even when
    // their contents are equal.
    return std::make_shared<const DeclaredSymbol>(
        DeclaredSymbol{name, eDeclaredSymbolKind::Variable, eSemanticType::Unknown, u"/b.mv"_s, 1,
                       1, std::nullopt, 0});
}

// Compares the exact name, suffix and letter case included, with none of the binder's leniency.
// That is why a null result can prove that a name such as plain score has no global. The pointer
// leads into the model and lives as long as it does.
const DeclaredSymbol *globalNamed(const SemanticModel &model, const QString &name) {
    for (const DeclaredSymbol &symbol : *model.GlobalSymbols) {
        if (symbol.Name == name)
            return &symbol;
    }
    return nullptr;
}

// Turns a broken invariant into its message, or an empty string when binding succeeds. Exceptions
// of another type pass through and fail the test.
QString bindError(const std::shared_ptr<const SemanticModel> &model) {
    try {
        Binder::Bind(model);
    } catch (const InvalidOperationError &error) {
        return error.message();
    }
    return {};
}

// Binds the fixture program once for the whole group. The tests share the result and must only
// read it; the statement numbers they use are tied to the order of statements in the fixture, so
// adding a statement there shifts them.
class BoundSample : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        program = bindLines(SourceLineLoader::LoadFromFile(binderFixture(u"sample.mv"_s)));
    }
    // The program is released when the group ends instead of living on in a static until the
    // process exits.
    static void TearDownTestSuite() { program.reset(); }

    // The reference points into the bound program, which keeps its model alive, and so is valid
    // only between set-up and tear-down.
    static const SemanticModel &model() { return *program->SemanticModel; }

    static inline std::shared_ptr<const BoundProgram> program;
};

} // namespace

TEST_F(BoundSample, KeepsTheTopLevelStatementsInOrderAndTheRoutinesApart) {
    std::vector<eBoundNodeKind> kinds;
    for (const auto &statement : *program->Statements)
        kinds.push_back(statement->kind());
    using K = eBoundNodeKind;
    EXPECT_EQ(kinds,
              (std::vector<K>{K::BoundConstStatement, K::BoundDimStatement, K::BoundDimStatement,
                              K::BoundExpressionStatement, K::BoundExpressionStatement,
                              K::BoundAssignmentStatement, K::BoundAssignmentStatement,
                              K::BoundExpressionStatement, K::BoundAssignmentStatement,
                              K::BoundForStatement, K::BoundIfStatement,
                              K::BoundExpressionStatement, K::BoundExpressionStatement}));
    const BoundSourceLocation graphics = program->Statements->at(3)->Location;
    EXPECT_EQ(graphics, (BoundSourceLocation{binderFixture(u"sample.mv"_s), 25, 1}));

    ASSERT_EQ(program->Routines->size(), 2u);
    // The routines are the model's own records, not copies.
    EXPECT_EQ(program->Routines->at(0)->Symbol.get(), &model().Routines->at(0));
    EXPECT_EQ(program->Routines->at(1)->Symbol.get(), &model().Routines->at(1));
    // A body has no position of its own in the source, so it takes that of its first statement.
    EXPECT_EQ(program->Routines->at(1)->Body->Location,
              (BoundSourceLocation{binderFixture(u"sample.mv"_s), 20, 5}));
}

TEST_F(BoundSample, BindsACommandCallOfASubAsAVoidStatement) {
    const auto call = boundAs<BoundInvocationExpression>(expressionOfStatement(*program, 7));
    // A call that stands as a statement has its result thrown away and is typed Void; the target
    // still leads to the routine's record in the model.
    EXPECT_EQ(call->Type, eSemanticType::Void);
    EXPECT_EQ(call->Type, eSemanticType::Void);
    EXPECT_TRUE(call->Arguments->empty());
    const auto target = boundAs<BoundRoutineReferenceExpression>(call->Target);
    EXPECT_EQ(target->Symbol.get(), &model().Routines->at(1));
    EXPECT_EQ(target->Symbol->Name, u"Reset"_s);
}

TEST_F(BoundSample, SuppliesTheDefaultArgumentsOfSystemFunctions) {
    const auto color =
        boundAs<BoundSystemFunctionCallExpression>(expressionOfStatement(*program, 4));
    EXPECT_EQ(color->Function, eSystemFunction::SetDrawColor);
    // The call must come out with four arguments. The number at index 1 is a Double, as plain
    // number literals are, while the supplied 255 is an Integer; later stages can therefore meet
    // both types in one argument list.
    ASSERT_EQ(color->Arguments->size(), 4u);
    EXPECT_EQ(*color->Arguments->at(1), *literal(eSemanticType::Double, 200.0));
    EXPECT_EQ(*color->Arguments->at(3), *literal(eSemanticType::Integer, qint64(255)));

    const auto rnd = boundAs<BoundSystemFunctionCallExpression>(valueOfAssignment(*program, 5));
    EXPECT_EQ(rnd->Function, eSystemFunction::Rnd);
    EXPECT_EQ(rnd->Type, eSemanticType::Double);
    ASSERT_EQ(rnd->Arguments->size(), 2u);
    EXPECT_EQ(*rnd->Arguments->at(0), *literal(eSemanticType::Double, 0.0));
    EXPECT_EQ(*rnd->Arguments->at(1), *literal(eSemanticType::Double, 5.0));
}

TEST_F(BoundSample, TypesAnExternalCallByItsSuffix) {
    const auto call = boundAs<BoundInvocationExpression>(valueOfAssignment(*program, 6));
    EXPECT_EQ(call->Type, eSemanticType::String);
    const auto target = boundAs<BoundRoutineReferenceExpression>(call->Target);
    // The binder makes up this routine symbol, since the model holds none by that name. The suffix
    // $ gives it the return type String, its parameter and local lists are empty rather than null,
    // and its position is that of the call.
    const RoutineSymbol &external = *target->Symbol;
    EXPECT_EQ(external.Name, u"Shout$"_s);
    EXPECT_EQ(external.Kind, eRoutineKind::Function);
    EXPECT_EQ(external.ReturnType, eSemanticType::String);
    EXPECT_TRUE(external.Parameters->empty());
    EXPECT_TRUE(external.Locals->empty());
    EXPECT_EQ(external.LineNumber, 28);
    EXPECT_EQ(external.ColumnNumber, 10);
}

TEST_F(BoundSample, GivesAForVariableAScopeOfItsOwn) {
    const auto loop = boundAs<BoundForStatement>(program->Statements->at(9));
    // A top-level loop variable has no model symbol: it gets one at its own position.
    EXPECT_EQ(*loop->Variable,
              (DeclaredSymbol{u"i"_s, eDeclaredSymbolKind::Variable, eSemanticType::Unknown,
                              binderFixture(u"sample.mv"_s), 31, 5, std::nullopt, 0}));
    // The model has no global for this loop variable, so code that lists globals from the model
    // will not find it there.
    EXPECT_EQ(globalNamed(model(), u"i"_s), nullptr);
    // The step may be null, so a reader of a loop node has to test it before use.
    EXPECT_EQ(loop->StepValue, nullptr);
    const auto assignment = boundAs<BoundAssignmentStatement>(loop->Body->Statements->at(0));
    // The body refers to the same object that the loop holds, not to an equal copy. A later stage
    // can therefore use the symbol's address to identify the variable.
    EXPECT_EQ(symbolOf(assignment->Value), loop->Variable);

    const auto member = boundAs<BoundMemberAccessExpression>(assignment->Target);
    // The field is the model's own record too, and the member expression takes its type from it.
    EXPECT_EQ(member->Field.get(), &model().Types->at(0).Fields->at(1));
    EXPECT_EQ(member->Type, eSemanticType::Integer);

    // In a routine the loop variable is the routine's local at the loop's position.
    const auto routineLoop =
        boundAs<BoundForStatement>(program->Routines->at(1)->Body->Statements->at(0));
    EXPECT_EQ(routineLoop->Variable.get(), &model().Routines->at(1).Locals->at(0));
    const auto inner = boundAs<BoundAssignmentStatement>(routineLoop->Body->Statements->at(0));
    EXPECT_EQ(symbolOf(inner->Value), routineLoop->Variable);
}

TEST_F(BoundSample, BindsSuffixlessCommandCallsOfSystemFunctionsAsSystemFunctionCalls) {
    const auto trim =
        boundAs<BoundSystemFunctionCallExpression>(expressionOfStatement(*program, 11));
    EXPECT_EQ(trim->Function, eSystemFunction::Trim);
    // A system function keeps its result type even when it stands as a statement, unlike a routine
    // call, which becomes Void there.
    EXPECT_EQ(trim->Type, eSemanticType::String);
    ASSERT_EQ(trim->Arguments->size(), 1u);
    EXPECT_EQ(symbolOf(trim->Arguments->at(0)).get(), globalNamed(model(), u"title$"_s));

    const auto rnd =
        boundAs<BoundSystemFunctionCallExpression>(expressionOfStatement(*program, 12));
    EXPECT_EQ(rnd->Function, eSystemFunction::Rnd);
    // Written without arguments, the call gets both bounds, 0.0 and 1.0.
    ASSERT_EQ(rnd->Arguments->size(), 2u);
    EXPECT_EQ(*rnd->Arguments->at(0), *literal(eSemanticType::Double, 0.0));
    EXPECT_EQ(*rnd->Arguments->at(1), *literal(eSemanticType::Double, 1.0));
}

// A block outside a routine does not make its variables local: the analyzer lists them as globals,
// and the binder must attach the declarations and their uses to those records.
TEST_F(BoundSample, BindsDeclarationsInATopLevelBlockToTheirGlobals) {
    const auto ifStatement = boundAs<BoundIfStatement>(program->Statements->at(10));
    const auto &body = *ifStatement->ThenBlock->Statements;
    ASSERT_EQ(body.size(), 3u);
    const auto dim = boundAs<BoundDimStatement>(body[0]);
    EXPECT_EQ(dim->Variables->at(0)->Symbol.get(), globalNamed(model(), u"bonus%"_s));
    const auto constant = boundAs<BoundConstStatement>(body[1]);
    EXPECT_EQ(constant->Constants->at(0)->Symbol.get(), globalNamed(model(), u"Extra%"_s));
    const auto assignment = boundAs<BoundAssignmentStatement>(body[2]);
    EXPECT_EQ(symbolOf(assignment->Target).get(), globalNamed(model(), u"bonus%"_s));
    EXPECT_EQ(symbolOf(assignment->Value).get(), globalNamed(model(), u"Extra%"_s));
}

TEST_F(BoundSample, BindsAnUnsuffixedAssignmentToTheSuffixedVariable) {
    const auto assignment = boundAs<BoundAssignmentStatement>(program->Statements->at(8));
    EXPECT_EQ(symbolOf(assignment->Target).get(), globalNamed(model(), u"score%"_s));
    // This shows that the match came through the suffix: there is no global called plain score
    // that could have been found instead.
    EXPECT_EQ(globalNamed(model(), u"score"_s), nullptr);

    // Inside a routine too, score finds the global score%.
    const auto routineLoop =
        boundAs<BoundForStatement>(program->Routines->at(1)->Body->Statements->at(0));
    const auto inner = boundAs<BoundAssignmentStatement>(routineLoop->Body->Statements->at(0));
    EXPECT_EQ(symbolOf(inner->Target).get(), globalNamed(model(), u"score%"_s));

    const auto call = boundAs<BoundInvocationExpression>(assignment->Value);
    EXPECT_EQ(call->Type, eSemanticType::Integer);
    const auto member = boundAs<BoundEnumMemberExpression>(call->Arguments->at(0));
    // An enum member has the general type Enum, and the name of the enum travels beside it. The
    // member record is shared with the model and supplies the value 5.
    EXPECT_EQ(member->Type, eSemanticType::Enum);
    EXPECT_EQ(member->UserDefinedTypeName, u"Level"_s);
    EXPECT_EQ(member->Member.get(), &model().Enums->at(0).Members->at(1));
    EXPECT_EQ(member->Member->Value, 5);
}

TEST(Binder, SuppliesDefaultArgumentsByTheWrittenCount) {
    // The count is the number of arguments after defaults were added, and one position is compared
    // with the expected value. It need not be the last: for Rand(6) the default 1 goes in front,
    // so index 0 holds 1 and the written 6 moves to index 1.
    struct Case {
        const char *line;
        eSystemFunction function;
        std::size_t count;
        std::size_t suppliedAt;
        std::shared_ptr<const BoundExpression> supplied;
    };
    // Expected nodes are compared by content, so one object can serve several rows.
    const auto no = literal(eSemanticType::Boolean, false);
    const auto one = literal(eSemanticType::Double, 1.0);
    const Case cases[] = {
        {"Graphics 640, 480", eSystemFunction::Graphics, 3, 2, no},
        {"f = OpenFile(\"a.txt\")", eSystemFunction::OpenFile, 2, 1, no},
        {"Terminate", eSystemFunction::Terminate, 1, 0, literal(eSemanticType::Integer, qint64(0))},
        {"PlayBGM \"m.ogg\"", eSystemFunction::PlayBGM, 2, 1,
         literal(eSemanticType::Boolean, true)},
        {"x = Rnd!()", eSystemFunction::Rnd, 2, 1, one},
        {"x = Rand(6)", eSystemFunction::Rand, 2, 0, literal(eSemanticType::Integer, qint64(1))},
        {"PlayVideo \"v.mp4\"", eSystemFunction::PlayVideo, 2, 1, no},
        {"p = StrPos(\"ab\", \"b\")", eSystemFunction::StrPos, 3, 2, no},
        {"p = ChrPos(\"ab\", 98)", eSystemFunction::ChrPos, 3, 2, no},
        {"DrawNineSlice 1, 2, 3, 4, 5, 6, 7, 8, 9", eSystemFunction::DrawNineSlice, 10, 9, no},
        {"DrawImageEx 1, 2, 3, 4", eSystemFunction::DrawImageEx, 5, 4, one},
        {"DrawSpriteEx 1, 2, 3, 4, 5", eSystemFunction::DrawSpriteEx, 6, 5, one},
        {"SetDrawColor 1, 2, 3", eSystemFunction::SetDrawColor, 4, 3,
         literal(eSemanticType::Integer, qint64(255))},
        // Any other count stays as written.
        {"SetDrawColor 1, 2, 3, 4", eSystemFunction::SetDrawColor, 4, 3,
         literal(eSemanticType::Double, 4.0)},
        {"x = Rnd!(1, 2)", eSystemFunction::Rnd, 2, 0, literal(eSemanticType::Double, 1.0)},
        {"x = Rand(2, 6)", eSystemFunction::Rand, 2, 0, literal(eSemanticType::Double, 2.0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const auto program = bindSource(QString::fromUtf8(c.line) + u'\n');
        const auto &statement = program->Statements->at(0);
        // Rows are written either as an assignment or as a command; both lead to the same kind of
        // call node, and the statement's kind decides where to look for it.
        const auto expression = statement->kind() == eBoundNodeKind::BoundAssignmentStatement
                                    ? valueOfAssignment(*program, 0)
                                    : expressionOfStatement(*program, 0);
        const auto call = boundAs<BoundSystemFunctionCallExpression>(expression);
        EXPECT_EQ(call->Function, c.function);
        ASSERT_EQ(call->Arguments->size(), c.count);
        EXPECT_EQ(*call->Arguments->at(c.suppliedAt), *c.supplied)
            << call->Arguments->at(c.suppliedAt)->toString().toStdString();
    }
}

TEST(Binder, TypesBinaryExpressionsByTheFirstRuleThatApplies) {
    struct Case {
        const char *expression;
        eSemanticType type;
    };
    // Comparison and Or give Boolean whatever the operands are, and + with a string on either side
    // gives String. Otherwise both sides must be numeric: Double wins over Float and Float over
    // Integer. A Boolean or an unknown side makes the result Unknown. The &H literals are there
    // because a plain number is a Double and would hide the Integer rule.
    const Case cases[] = {
        {"s$ < n%", eSemanticType::Boolean},
        {"n% Or u", eSemanticType::Boolean},
        {"s$ + n%", eSemanticType::String},
        {"d# + s$", eSemanticType::String},
        {"s$ - n%", eSemanticType::Unknown},
        {"f! * 1.5", eSemanticType::Double},
        {"f! * n%", eSemanticType::Float},
        {"n% / &H2", eSemanticType::Integer},
        {"n% Mod Level.Hard", eSemanticType::Integer},
        {"&H2 ^ &H3", eSemanticType::Integer},
        {"True + n%", eSemanticType::Unknown},
        {"u * n%", eSemanticType::Unknown},
    };
    // The enum is put into the model by hand so that Level.Hard binds as a member; under Mod with
    // an Integer it counts as an Integer.
    EnumSymbol level{u"Level"_s,
                     std::make_shared<const std::vector<EnumMemberSymbol>>(
                         std::vector<EnumMemberSymbol>{{u"Easy"_s, 0}, {u"Hard"_s, 1}}),
                     u"/b.mv"_s, 1, 1};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expression);
        const auto program = Binder::Bind(
            handModel(u"x = "_s + QString::fromUtf8(c.expression) + u'\n', {}, {}, {level}));
        const auto binary = boundAs<BoundBinaryExpression>(valueOfAssignment(*program, 0));
        EXPECT_EQ(binary->Type, c.type);
        EXPECT_EQ(binary->Type, c.type);
        EXPECT_EQ(binary->UserDefinedTypeName, std::nullopt);
    }
}

TEST(Binder, TypesUnaryExpressionsByTheirOperand) {
    const DeclaredSymbol hero{u"hero"_s,
                              eDeclaredSymbolKind::Variable,
                              eSemanticType::UserDefined,
                              u"/b.mv"_s,
                              1,
                              5,
                              u"Player"_s,
                              0};
    const auto program =
        Binder::Bind(handModel(u"Dim hero As Player\na = Not n%\nb = -f!\nc = -hero\n"_s, {hero}));
    const std::pair<eSemanticType, std::optional<QString>> expected[] = {
        {eSemanticType::Boolean, std::nullopt},
        {eSemanticType::Float, std::nullopt},
        {eSemanticType::UserDefined, u"Player"_s}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // The statement at index 0 is the Dim, so the assignments start at 1. Not gives Boolean
        // regardless of its operand, while minus passes on the operand's type together with its
        // type name, as for hero.
        const auto unary = boundAs<BoundUnaryExpression>(valueOfAssignment(*program, i + 1));
        EXPECT_EQ(unary->Type, expected[i].first) << i;
        EXPECT_EQ(unary->UserDefinedTypeName, expected[i].second) << i;
    }
}

// The same unknown name gives three types: Unknown when its value is used, Void when it stands as
// a statement, and String when a $ suffix says so. No error is raised for a missing routine at
// this stage.
TEST(Binder, BindsCallsOfUnknownRoutinesAsExternalCalls) {
    const auto program = Binder::Bind(handModel(u"x = Foo(1)\nFoo 1\ny = Foo$(1)\nz = a.b(2)\n"_s));
    const auto value = boundAs<BoundInvocationExpression>(valueOfAssignment(*program, 0));
    EXPECT_EQ(value->Type, eSemanticType::Unknown);
    const auto statement = boundAs<BoundInvocationExpression>(expressionOfStatement(*program, 1));
    EXPECT_EQ(statement->Type, eSemanticType::Void);
    // Each call site has a symbol of its own.
    const auto first = boundAs<BoundRoutineReferenceExpression>(value->Target)->Symbol;
    const auto second = boundAs<BoundRoutineReferenceExpression>(statement->Target)->Symbol;
    // The two symbols are compared by pointer. Sharing one would lose the second call's position,
    // and each symbol reports the line of its own call.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->LineNumber, 1);
    EXPECT_EQ(second->LineNumber, 2);
    const auto suffixed = boundAs<BoundInvocationExpression>(valueOfAssignment(*program, 2));
    EXPECT_EQ(suffixed->Type, eSemanticType::String);
    // A callee that is no name is bound as an expression and gives an Unknown result.
    const auto other = boundAs<BoundInvocationExpression>(valueOfAssignment(*program, 3));
    EXPECT_EQ(other->Type, eSemanticType::Unknown);
    EXPECT_EQ(other->Target->kind(), eBoundNodeKind::BoundMemberAccessExpression);
}

TEST(Binder, TypesARoutineCallByTheRoutineUnlessItStandsAsAStatement) {
    const auto program =
        bindSource(u"Type Player\n    Field x%\nEnd Type\n"
                   u"Function Make() As Player\n    Return New Player\nEnd Function\n"
                   u"Dim p As Player\np = Make()\nMake\n"_s);
    // The function and type declarations are not among the statements, so index 0 is the Dim, 1
    // the assignment and 2 the bare call.
    const auto value = boundAs<BoundInvocationExpression>(valueOfAssignment(*program, 1));
    EXPECT_EQ(value->Type, eSemanticType::UserDefined);
    EXPECT_EQ(value->UserDefinedTypeName, u"Player"_s);
    const auto statement = boundAs<BoundInvocationExpression>(expressionOfStatement(*program, 2));
    EXPECT_EQ(statement->Type, eSemanticType::Void);
    // The type name is dropped along with the type, so a Void node does not carry a leftover
    // user-defined name.
    EXPECT_EQ(statement->UserDefinedTypeName, std::nullopt);
    // The reference itself keeps the routine's return type.
    EXPECT_EQ(statement->Target->Type, eSemanticType::UserDefined);
    EXPECT_EQ(statement->Target->UserDefinedTypeName, u"Player"_s);

    const auto returned =
        boundAs<BoundReturnStatement>(program->Routines->at(0)->Body->Statements->at(0));
    const auto created = boundAs<BoundNewExpression>(returned->Expression);
    EXPECT_EQ(created->Type, eSemanticType::UserDefined);
    EXPECT_EQ(created->UserDefinedTypeName, u"Player"_s);
}

// Neither case raises an error. A later stage has to be ready for a member access whose field has
// the type Unknown.
TEST(Binder, BindsUnknownMembersAsFieldsOfUnknownType) {
    const EnumSymbol level{u"Level"_s,
                           std::make_shared<const std::vector<EnumMemberSymbol>>(
                               std::vector<EnumMemberSymbol>{{u"Easy"_s, 0}}),
                           u"/b.mv"_s, 1, 1};
    const auto program =
        Binder::Bind(handModel(u"x = Level.Missing\ny = n%.size\n"_s, {}, {}, {level}));
    // The lookup as an enum member fails first, and then the whole expression is bound as an
    // ordinary member access. The made-up variable has an empty file name and the position 0:0,
    // which tells it from declared ones.
    const auto enumMiss = boundAs<BoundMemberAccessExpression>(valueOfAssignment(*program, 0));
    // The enum's name is then an implicit variable.
    EXPECT_EQ(*symbolOf(enumMiss->Target),
              (DeclaredSymbol{u"Level"_s, eDeclaredSymbolKind::Variable, eSemanticType::Unknown,
                              QString(), 0, 0, std::nullopt, 0}));
    EXPECT_EQ(enumMiss->Type, eSemanticType::Unknown);
    EXPECT_EQ(enumMiss->MemberName(), u"Missing"_s);

    const auto scalar = boundAs<BoundMemberAccessExpression>(valueOfAssignment(*program, 1));
    // The made-up field is placed at 2:5, where n% begins, and not at the word size after the dot.
    EXPECT_EQ(*scalar->Field, (FieldSymbol{u"size"_s, eSemanticType::Unknown, u"/b.mv"_s, 2, 5,
                                           std::nullopt, 0, nullptr, false}));
}

TEST(Binder, SharesOneImplicitVariablePerRootScope) {
    const RoutineSymbol routine{u"S"_s,
                                eRoutineKind::Sub,
                                eSemanticType::Void,
                                std::make_shared<const std::vector<DeclaredSymbol>>(),
                                std::make_shared<const std::vector<DeclaredSymbol>>(),
                                u"/b.mv"_s,
                                1,
                                1,
                                std::nullopt};
    const auto program =
        Binder::Bind(handModel(u"Sub S()\n    If True Then\n        DebugPrint zz$\n"
                               u"    End If\n    DebugPrint zz$\nEnd Sub\n"_s,
                               {}, {routine}));
    const auto &body = *program->Routines->at(0)->Body;
    // The first use is deep inside the If block and the second comes after the block has closed.
    // They still share one symbol, because an implicit variable is stored in the routine's
    // outermost scope rather than in the block that met it.
    const auto ifStatement = boundAs<BoundIfStatement>(body.Statements->at(0));
    const auto inner = boundAs<BoundSystemFunctionCallExpression>(
        boundAs<BoundExpressionStatement>(ifStatement->ThenBlock->Statements->at(0))->Expression);
    const auto outer = boundAs<BoundSystemFunctionCallExpression>(
        boundAs<BoundExpressionStatement>(body.Statements->at(1))->Expression);
    const auto symbol = symbolOf(inner->Arguments->at(0));
    EXPECT_EQ(symbol, symbolOf(outer->Arguments->at(0)));
    // The suffix $ decides the type String even though the name was not declared.
    EXPECT_EQ(*symbol, (DeclaredSymbol{u"zz$"_s, eDeclaredSymbolKind::Variable,
                                       eSemanticType::String, QString(), 0, 0, std::nullopt, 0}));
}

TEST(Binder, GivesAnEmptyBodyTheEmptyLocation) {
    const auto program =
        bindSource(u"Type T\n    Field a%\nEnd Type\nEnum E\n    A\nEnd Enum\n"
                   u"Function F()\n    Return 1\nEnd Function\nSub S()\nEnd Sub\n"_s);
    EXPECT_TRUE(program->Statements->empty());
    ASSERT_EQ(program->Routines->size(), 2u);
    EXPECT_EQ(program->Routines->at(0)->Symbol->Name, u"F"_s);
    EXPECT_EQ(program->Routines->at(1)->Symbol->Name, u"S"_s);
    EXPECT_EQ(program->Routines->at(0)->Body->Location, (BoundSourceLocation{u"/b.mv"_s, 8, 5}));
    const auto &body = *program->Routines->at(1)->Body;
    EXPECT_EQ(body.Location, BoundSourceLocation::Empty());
    EXPECT_TRUE(body.Statements->empty());
}

TEST(Binder, BindsADimInARoutineBlock) {
    const auto program = bindSource(
        u"Sub S()\n    If True Then\n        Dim v%\n        v = 2\n    End If\nEnd Sub\n"_s);
    const RoutineSymbol &routine = program->SemanticModel->Routines->at(0);
    const auto ifStatement =
        boundAs<BoundIfStatement>(program->Routines->at(0)->Body->Statements->at(0));
    const auto dim = boundAs<BoundDimStatement>(ifStatement->ThenBlock->Statements->at(0));
    // The Dim stands in a nested block, yet the analyzer records it in the routine's list of
    // locals, and the binder finds it there.
    EXPECT_EQ(dim->Variables->at(0)->Symbol.get(), &routine.Locals->at(0));
    const auto assignment =
        boundAs<BoundAssignmentStatement>(ifStatement->ThenBlock->Statements->at(1));
    // The assignment writes v without its suffix and reaches the declared v% in the same block.
    EXPECT_EQ(symbolOf(assignment->Target).get(), &routine.Locals->at(0));
}

// Each model leaves out one record that the parsed source calls for. The binder must stop with a
// message that names it instead of going on with a null symbol.
TEST(Binder, ReportsEveryBrokenInvariantWithItsText) {
    const RoutineSymbol withoutParameters{u"S"_s,
                                          eRoutineKind::Sub,
                                          eSemanticType::Void,
                                          std::make_shared<const std::vector<DeclaredSymbol>>(),
                                          std::make_shared<const std::vector<DeclaredSymbol>>(),
                                          u"/b.mv"_s,
                                          1,
                                          1,
                                          std::nullopt};
    EXPECT_EQ(bindError(handModel(u"If True Then\n    Dim x%\nEnd If\n"_s)),
              u"Missing symbol 'x%' in semantic model"_s);
    EXPECT_EQ(bindError(handModel(u"Const c = 1\n"_s)), u"Missing symbol 'c' in semantic model"_s);
    EXPECT_EQ(bindError(handModel(u"Sub S()\nEnd Sub\n"_s)),
              u"Missing routine 'S' in semantic model"_s);
    // The routine is present but lists no parameters, so the error concerns the parameter and not
    // the routine.
    EXPECT_EQ(bindError(handModel(u"Sub S(p%)\nEnd Sub\n"_s, {}, {withoutParameters})),
              u"Missing symbol 'p%' in semantic model"_s);

    // Two globals with the same name, file and position cannot be told apart by a lookup, and the
    // binder refuses such a model. The check asks for some message and leaves its wording open.
    const DeclaredSymbol twice{u"a"_s,
                               eDeclaredSymbolKind::Variable,
                               eSemanticType::Unknown,
                               u"/b.mv"_s,
                               1,
                               1,
                               std::nullopt,
                               0};
    EXPECT_FALSE(bindError(handModel(u"a = 1\n"_s, {twice, twice})).isEmpty());
}

namespace {

// Syntax records of a kind the binder does not expect where they stand.
class StrayStatement final : public SyntaxRecord<StrayStatement, StatementSyntax> {
public:
    // The kind is borrowed from a real node that is not a statement; its name is what the refusal
    // prints, here 'ParameterSyntax'.
    static constexpr eSyntaxKind Kind = eSyntaxKind::ParameterSyntax;
    explicit StrayStatement(const SyntaxPosition &position)
        : SyntaxRecord(position) {}
    // The record has nothing beyond its position, so its tuple of fields is empty, and the array
    // of names below must match it in length.
    auto ownFields() const { return std::tuple<>(); }
    static constexpr std::array<const char *, 0> OwnFieldNames{};
};

class StrayExpression final : public SyntaxRecord<StrayExpression, ExpressionSyntax> {
public:
    // As an expression this kind is out of place, so the record reaches the binder's refusal for
    // expressions.
    static constexpr eSyntaxKind Kind = eSyntaxKind::TypeClauseSyntax;
    explicit StrayExpression(const SyntaxPosition &position)
        : SyntaxRecord(position) {}
    auto ownFields() const { return std::tuple<>(); }
    static constexpr std::array<const char *, 0> OwnFieldNames{};
};

class StrayCaseItem final : public SyntaxRecord<StrayCaseItem, CaseItemSyntax> {
public:
    // This one stands where a clause expects a case item, which has a refusal of its own.
    static constexpr eSyntaxKind Kind = eSyntaxKind::CaseClauseSyntax;
    explicit StrayCaseItem(const SyntaxPosition &position)
        : SyntaxRecord(position) {}
    auto ownFields() const { return std::tuple<>(); }
    static constexpr std::array<const char *, 0> OwnFieldNames{};
};

// The hand-made trees of the tests, kept for the whole run.
const auto handMadeTree = std::make_shared<SyntaxArena>();

// The arena owns the node and the caller gets a plain pointer, which must not be deleted. Nodes
// can point at each other freely because they live equally long.
template <typename T, typename... Arguments>
const T *make(Arguments &&...arguments) {
    return handMadeTree->make<T>(std::forward<Arguments>(arguments)...);
}

// The element type has to be named at the call: an empty braced list gives the compiler nothing to
// deduce it from.
template <typename T>
SyntaxList<T> listOf(std::initializer_list<const T *> elements) {
    return handMadeTree->makeList<T>(elements);
}

std::shared_ptr<const SemanticModel>
modelOfStatements(std::initializer_list<const StatementSyntax *> statements) {
    // The program pointer shares ownership of the arena while pointing at the root node.
    // Destroying the model thus gives up a share of the arena and does not try to delete the node
    // by itself. The symbol lists are empty but not null.
    return std::make_shared<const SemanticModel>(
        SemanticModel{std::shared_ptr<const ProgramSyntax>(
                          handMadeTree, make<ProgramSyntax>(listOf<StatementSyntax>(statements))),
                      std::make_shared<const std::vector<DeclaredSymbol>>(),
                      std::make_shared<const std::vector<RoutineSymbol>>(),
                      std::make_shared<const std::vector<TypeSymbol>>(),
                      std::make_shared<const std::vector<EnumSymbol>>()});
}

} // namespace

TEST(Binder, RefusesSyntaxItCannotBind) {
    const SyntaxPosition at{u"/b.mv"_s, 1, 1};
    const auto truth = make<LiteralExpressionSyntax>(at, true);
    // Wraps a statement in the body of an If, which is how a declaration reaches the binder as a
    // nested statement and not at the top level.
    const auto ifAround = [&](const StatementSyntax *inner) {
        return make<IfStatementSyntax>(at, truth,
                                       make<BlockSyntax>(listOf<StatementSyntax>({inner})),
                                       listOf<ElseIfClauseSyntax>({}), nullptr);
    };
    const auto stray = make<StrayStatement>(at);
    EXPECT_EQ(bindError(modelOfStatements({stray})), u"Unsupported statement 'ParameterSyntax'"_s);

    // A type declaration is skipped at the top level, but inside a block it is refused. The
    // message speaks of routines although the node here is a type.
    const auto nestedType =
        make<TypeDeclarationStatementSyntax>(at, u"T"_s, listOf<VariableDeclaratorSyntax>({}));
    EXPECT_EQ(bindError(modelOfStatements({ifAround(nestedType)})),
              u"Routine declarations must be bound through routine entry points"_s);

    // The target is a valid name, so the refusal comes from the assigned value.
    const auto assignment = make<AssignmentStatementSyntax>(
        at, make<IdentifierExpressionSyntax>(at, u"x"_s), make<StrayExpression>(at));
    EXPECT_EQ(bindError(modelOfStatements({assignment})),
              u"Unsupported expression 'TypeClauseSyntax'"_s);

    // The clause itself is well formed and sits in a valid Select; just the item within it is of a
    // foreign kind.
    const auto clause =
        make<CaseClauseSyntax>(at, listOf<CaseItemSyntax>({make<StrayCaseItem>(at)}),
                               make<BlockSyntax>(listOf<StatementSyntax>({})));
    const auto select =
        make<SelectStatementSyntax>(at, truth, listOf<CaseClauseSyntax>({clause}), nullptr);
    EXPECT_EQ(bindError(modelOfStatements({select})),
              u"Unsupported case item 'CaseClauseSyntax'"_s);
}

TEST(Binder, RefusesANullModel) {
    try {
        // A null model is the caller's mistake and is reported as an argument error with the
        // parameter's name, apart from the invariant errors of a bad model.
        Binder::Bind(nullptr);
        FAIL() << "no error";
    } catch (const ArgumentError &error) {
        EXPECT_EQ(error.parameterName(), u"semanticModel"_s);
    }
}

TEST(BinderScope, PrefersASuffixedVariantOfTheSameScope) {
    Binder::Scope root;
    const auto outerPlain = scopeSymbol(u"a"_s);
    root.declare(u"a"_s, outerPlain);
    // Declared outside the inner block so that it can still be compared once the child scope is
    // gone.
    std::shared_ptr<const DeclaredSymbol> implicit;
    {
        Binder::Scope child(&root);
        const auto percent = scopeSymbol(u"a%"_s);
        const auto bang = scopeSymbol(u"a!"_s);
        // a! is declared before a%, yet a% is found: the order of the suffixes decides, not the
        // order of declaration. The variant in the child also beats the exact name a in the root,
        // and letter case is ignored.
        child.declare(u"a!"_s, bang);
        child.declare(u"a%"_s, percent);
        EXPECT_EQ(child.Resolve(u"A"_s), percent);
        EXPECT_EQ(root.Resolve(u"a"_s), outerPlain);
        const auto dollar = scopeSymbol(u"a$"_s);
        // The $ variant ranks ahead of % and takes over as soon as it is declared, so the same
        // lookup can change its answer while a scope is being filled.
        child.declare(u"A$"_s, dollar);
        EXPECT_EQ(child.Resolve(u"a"_s), dollar);

        std::shared_ptr<const DeclaredSymbol> found;
        // An empty name has no variants, and a name that was not declared gives false without
        // creating an implicit variable, unlike Resolve.
        EXPECT_FALSE(child.TryResolveClassicSuffixVariant(QString(), found));
        EXPECT_FALSE(root.TryResolveClassicSuffixVariant(u"b"_s, found));

        // A name found nowhere becomes one implicit variable of the root scope.
        implicit = child.Resolve(u"n#"_s);
        EXPECT_EQ(implicit->Type, eSemanticType::Double);
        EXPECT_EQ(implicit->FileName, QString());
        // Asking the root for the name in capitals gives the symbol that the child's lookup
        // created, which shows where it was stored.
        EXPECT_EQ(root.Resolve(u"N#"_s), implicit);
        // Scopes open inside the innermost open one.
        EXPECT_THROW(Binder::Scope second(&root), InvalidOperationError);
    }
    // The child has been destroyed, so the root is the innermost open scope again and may take a
    // new one. The implicit variable survives, while the child's own variants are gone and a leads
    // back to the root's symbol.
    Binder::Scope sibling(&root);
    EXPECT_EQ(sibling.Resolve(u"n#"_s), implicit);
    EXPECT_EQ(sibling.Resolve(u"a"_s), outerPlain);
}

// A loop's bounds bind outside the loop's scope while it is open: what the loop declares stays
// out of their sight, and an implicit name they meet goes to the root.
TEST(BinderScope, AnOuterScopeSeesNothingOfTheScopesOpenInsideIt) {
    Binder::Scope root;
    Binder::Scope block(&root);
    const auto outer = scopeSymbol(u"i"_s);
    block.declare(u"i"_s, outer);
    Binder::Scope loop(&block);
    const auto inner = scopeSymbol(u"i%"_s);
    loop.declare(u"i%"_s, inner);
    // The loop finds its own i% through the suffix before it looks outward, whereas the enclosing
    // block, asked while the loop is still open, must answer with its own i.
    EXPECT_EQ(loop.Resolve(u"i"_s), inner);
    EXPECT_EQ(block.Resolve(u"i"_s), outer);
    const auto implicit = block.Resolve(u"j"_s);
    // The loop declares j after the block has already met it. The block and the root keep the
    // implicit variable, and the loop alone sees the new one.
    loop.declare(u"j"_s, scopeSymbol(u"j"_s));
    EXPECT_EQ(block.Resolve(u"J"_s), implicit);
    EXPECT_EQ(root.Resolve(u"j"_s), implicit);
    EXPECT_NE(loop.Resolve(u"j"_s), implicit);
}

TEST(Binder, ResolvesRoutineNamesInTheRoutineScopeBeforeTheGlobals) {
    // The globals b and c match the plain names used in the function exactly, while the function
    // has just suffixed forms, b# and c$. The scope that is nearer must win over the more exact
    // name.
    const auto program = bindSource(u"b = 7\nc = 1\nFunction F$(b#)\n    Result = \"x\"\n"
                                    u"    e$ = c\n    c$ = \"y\"\n    d = b\n    Return Result\n"
                                    u"End Function\n"_s);
    const auto &statements = *program->Routines->at(0)->Body->Statements;
    const auto statement = [&](std::size_t index) {
        return boundAs<BoundAssignmentStatement>(statements.at(index));
    };
    // Result is not declared anywhere. It has the String type of the function F$ and, like other
    // implicit variables, no file and the position 0:0.
    EXPECT_EQ(*symbolOf(statement(0)->Target),
              (DeclaredSymbol{u"Result"_s, eDeclaredSymbolKind::Variable, eSemanticType::String,
                              QString(), 0, 0, std::nullopt, 0}));
    // The routine's implicit c$ is known before its first assignment, ahead of the global c.
    EXPECT_EQ(symbolOf(statement(1)->Value), symbolOf(statement(2)->Target));
    EXPECT_EQ(symbolOf(statement(1)->Value)->Name, u"c$"_s);
    // The parameter b# is the model's record, found through its suffix ahead of the global b.
    EXPECT_EQ(symbolOf(statement(3)->Value).get(),
              &program->SemanticModel->Routines->at(0).Parameters->at(0));
}
