/*
 * Checks what the emitter's state works out about a program before any C is written: which arrays
 * the runtime manages, which called routines need an external prototype, and which symbols become
 * implicit globals or are shown to the debugger. A program is either bound from source text or put
 * together from nodes by the helpers below, for trees that source text would not produce. Facts
 * builds a state over that program, and the tests read its sets and the results of its collecting
 * methods. A few tests call the tree walks and array queries directly, without a state.
 */
#include "EmitHelpers.h"

#include "codegen/BoundProgramWalks.h"

using namespace Morvane;
using namespace Qt::StringLiterals;

namespace {

// The facts the emitter's state collects from a program before it writes.
class Facts {
public:
    explicit Facts(std::shared_ptr<const BoundProgram> program)
        : m_program(std::move(program))
        , m_writer(&m_text)
        , m_state(m_writer, m_program, u"/m.mv"_s, true) {}

    // Binds the source first and then hands the program to the other constructor, so both ways of
    // making Facts end in the same setup.
    explicit Facts(const QString &source)
        : Facts(bindSource(source)) {}

    CEmitter::State &state() { return m_state; }
    const BoundProgram &program() const { return *m_program; }

private:
    // The order of these members matters, because C++ initializes them in the order of
    // declaration. The stream writes into m_text and the state is given both the stream and the
    // program, so each must exist before the member that uses it; destruction runs in reverse.
    std::shared_ptr<const BoundProgram> m_program;
    QString m_text;
    QTextStream m_writer;
    CEmitter::State m_state;
};

// T is deduced when a vector is passed in, but a braced list gives the compiler nothing to deduce
// it from, so such calls name it, as in listOf<BoundExpression>({element, integer(3)}).
template <typename T>
BoundList<T> listOf(std::vector<std::shared_ptr<const T>> items) {
    return std::make_shared<const std::vector<std::shared_ptr<const T>>>(std::move(items));
}

// A rank of 0 makes a scalar. A line of 0 leaves the file name empty as well, which marks a symbol
// that no declaration introduced; otherwise the one number serves as both line and column.
std::shared_ptr<const DeclaredSymbol> symbol(const QString &name, int rank = 0, int line = 1) {
    return std::make_shared<const DeclaredSymbol>(
        DeclaredSymbol{name, eDeclaredSymbolKind::Variable, eSemanticType::Integer,
                       line ? u"/m.mv"_s : QString(), line, line, std::nullopt, rank});
}

std::shared_ptr<const BoundExpression> variable(const std::shared_ptr<const DeclaredSymbol> &s) {
    return std::make_shared<const BoundVariableExpression>(s->Type, std::nullopt, s);
}

std::shared_ptr<const BoundExpression> integer(qint64 value) {
    return std::make_shared<const BoundLiteralExpression>(eSemanticType::Integer, std::nullopt,
                                                          value, eSemanticType::Integer);
}

// A program made by hand around statements the analyzer would not let through.
std::shared_ptr<const BoundProgram>
handProgram(std::vector<std::shared_ptr<const BoundStatement>> statements) {
    // The symbol lists are empty rather than null, so code that loops over them finds nothing
    // instead of reading through a null pointer.
    auto model = std::make_shared<const SemanticModel>(
        SemanticModel{nullptr, std::make_shared<const std::vector<DeclaredSymbol>>(),
                      std::make_shared<const std::vector<RoutineSymbol>>(),
                      std::make_shared<const std::vector<TypeSymbol>>(),
                      std::make_shared<const std::vector<EnumSymbol>>()});
    return std::make_shared<const BoundProgram>(std::move(model), listOf(std::move(statements)),
                                                listOf<BoundRoutine>({}));
}

// Keeps the order of the symbols, so comparing the result with a list also checks how they were
// sorted.
QStringList namesOf(const std::vector<DeclaredSymbol> &symbols) {
    QStringList names;
    for (const DeclaredSymbol &s : symbols)
        names += s.Name;
    return names;
}

} // namespace

// With no Resize in the program, only the missing size of b% makes an array runtime-managed; a%(3)
// stays a plain C array.
TEST(CEmitterProgramFacts, ProgramWithoutResizeManagesOnlyArraysWithoutSize) {
    Facts facts(u"Type T\n    Field open%(), fixed%(2)\nEnd Type\n"
                "Dim a%(3), b%()\na[0] = 1\n"_s);
    // This has to stop the test on failure, because the next line reads the first element, which
    // an empty set does not have.
    ASSERT_EQ(facts.state().ResizableArrays.size(), 1);
    EXPECT_EQ(facts.state().ResizableArrays.cbegin()->Name, u"b%"_s);
    // The set stays empty even though open% has no size. IsResizableArrayField must therefore look
    // at the field's own declaration and not only at this set.
    EXPECT_TRUE(facts.state().ResizableArrayFields.isEmpty());
    EXPECT_TRUE(facts.state().TypesWithResizableArrayFields.isEmpty());
    // A field declared with empty parentheses is runtime-managed all the same.
    const TypeSymbol &type = facts.program().SemanticModel->Types->front();
    EXPECT_TRUE(facts.state().IsResizableArrayField(type.Fields->at(0)));
    EXPECT_FALSE(facts.state().IsResizableArrayField(type.Fields->at(1)));
}

// The target of this Resize is grid%(0), one element of an array of rank 1, and not the array
// itself. The state must not take grid% for a resized array because its name occurs inside the
// target.
TEST(CEmitterProgramFacts, ResizeOfAnElementAddsNothing) {
    const auto grid = symbol(u"grid%"_s, 1);
    const std::shared_ptr<const BoundExpression> element =
        std::make_shared<const BoundIndexExpression>(variable(grid),
                                                     listOf<BoundExpression>({integer(0)}),
                                                     eSemanticType::Integer, std::nullopt);
    const auto resize = std::make_shared<const BoundSystemFunctionCallExpression>(
        eSystemFunction::Resize, listOf<BoundExpression>({element, integer(3)}),
        eSemanticType::Void, std::nullopt);
    const std::shared_ptr<const BoundStatement> statement =
        std::make_shared<const BoundExpressionStatement>(BoundSourceLocation{u"/m.mv"_s, 1, 1},
                                                         resize);
    Facts facts(handProgram({statement}));
    EXPECT_TRUE(facts.state().ResizableArrays.isEmpty());
    EXPECT_TRUE(facts.state().ResizableArrayFields.isEmpty());
}

// Loading pixels has the same effect on a field as resizing it: pixels% is declared with the fixed
// size 4, yet it becomes runtime-managed.
TEST(CEmitterProgramFacts, PixelsLoadedIntoAFieldMarkItsType) {
    Facts facts(u"Type Picture\n    Field pixels%(4)\nEnd Type\n"
                "Dim p As Picture\np = New Picture\nLoadImagePixels 1, p.pixels%\n"_s);
    ASSERT_EQ(facts.state().ResizableArrayFields.size(), 1);
    EXPECT_EQ(facts.state().ResizableArrayFields.cbegin()->Name, u"pixels%"_s);
    // Type names are kept in capitals in this set, so a lookup with the spelling Picture would
    // miss.
    EXPECT_TRUE(facts.state().TypesWithResizableArrayFields.contains(u"PICTURE"_s));
}

// Beep is declared nowhere and is called twice with different arguments. One prototype comes out,
// with the String and Double of the second call rather than the number of the first. The call to
// run adds none, because it means the declared Sub Run.
TEST(CEmitterProgramFacts, ExternalPrototypeFollowsTheLastCall) {
    Facts facts(u"Sub Run()\nEnd Sub\n"
                "Beep 1\n"
                "x = Beep(\"a\", 2.5)\n"
                "run\n"_s);
    const auto prototypes = facts.state().CollectExternalRoutinePrototypes();
    ASSERT_EQ(prototypes.size(), 1u);
    EXPECT_EQ(prototypes[0].Name, u"Beep"_s);
    EXPECT_EQ(prototypes[0].ReturnType, eSemanticType::Unknown);
    ASSERT_EQ(prototypes[0].Parameters->size(), 2u);
    EXPECT_EQ(prototypes[0].Parameters->at(0).Type, eSemanticType::String);
    EXPECT_EQ(prototypes[0].Parameters->at(1).Type, eSemanticType::Double);
    // The text form shows an absent type name as nothing and the parameters only by their count.
    EXPECT_EQ(prototypes[0].toString(), u"ExternalRoutinePrototype { Name = Beep, ReturnType = "
                                        u"Unknown, ReturnUserDefinedTypeName = , "
                                        "Parameters = List(2) }"_s);
}

TEST(CEmitterProgramFacts, LoopVariableThatNoDeclarationIntroducedIsAnImplicitGlobal) {
    const auto counter = symbol(u"counter"_s, 0, 0);
    const std::shared_ptr<const BoundStatement> loop = std::make_shared<const BoundForStatement>(
        BoundSourceLocation{u"/m.mv"_s, 1, 1}, counter, integer(1), integer(2), nullptr,
        std::make_shared<const BoundBlockStatement>(BoundSourceLocation::Empty(),
                                                    listOf<BoundStatement>({})));
    Facts facts(handProgram({loop}));
    EXPECT_EQ(namesOf(facts.state().CollectImplicitGlobalSymbols()), QStringList{u"counter"_s});
    EXPECT_EQ(namesOf(facts.state().CollectGlobalDebugSymbols()), QStringList{u"counter"_s});
}

// The loops introduce b before A, so the expected order shows sorting and not the order of
// appearance. KEY_ESC is left out because the runtime supplies it, and x, which is only assigned,
// is not listed either.
TEST(CEmitterProgramFacts, ImplicitGlobalsAreSortedAndSkipRuntimeConstants) {
    Facts facts(u"For b = 1 To 2\nNext\n"
                "For A = 1 To 2\nNext\n"
                "x = b + A + KEY_ESC\n"_s);
    EXPECT_EQ(namesOf(facts.state().CollectImplicitGlobalSymbols()), (QStringList{u"A"_s, u"b"_s}));
}

// grid%(2) is left out for its fixed size, while open%() is kept. The order ignores letter case:
// by character code Z% would come before a.
TEST(CEmitterProgramFacts, GlobalDebugSymbolsAreTopLevelConstantsScalarsAndImplicitGlobals) {
    Facts facts(u"Const Z% = 1\nDim y%, grid%(2), open%()\nFor a = 1 To 2\nNext\nq = a\n"_s);
    EXPECT_EQ(namesOf(facts.state().CollectGlobalDebugSymbols()),
              (QStringList{u"a"_s, u"open%"_s, u"y%"_s, u"Z%"_s}));
}

// The expression walk starts anew at every statement and goes down through the nested ones, so an
// expression is reported once for each statement around it. A visitor that counts or collects must
// allow for repeats.
TEST(CEmitterProgramFacts, ProgramExpressionWalkRepeatsNestedExpressions) {
    Facts facts(u"If True Then\n    x = 7\nEnd If\n"_s);
    int sevens = 0;
    EnumerateExpressions(facts.program(), [&sevens](const BoundExpression &expression) {
        if (expression.kind() == eBoundNodeKind::BoundLiteralExpression &&
            static_cast<const BoundLiteralExpression &>(expression).Value == LiteralValue(7.0))
            ++sevens;
    });
    // Once for the If, once for its block, once for the assignment.
    EXPECT_EQ(sevens, 3);
    int statements = 0;
    // The statement walk visits each statement once: the If, its block and the assignment.
    EnumerateStatements(facts.program(), [&statements](const BoundStatement &) { ++statements; });
    EXPECT_EQ(statements, 3);
}

TEST(CEmitterProgramFacts, OpenRankOfArrayExpressions) {
    const auto grid = variable(symbol(u"grid%"_s, 2));
    // Builds an index expression with the given number of indices. They are all zero, since only
    // their count affects the rank.
    const auto index = [](std::shared_ptr<const BoundExpression> target, int count) {
        std::vector<std::shared_ptr<const BoundExpression>> indices(std::size_t(count), integer(0));
        return std::shared_ptr<const BoundExpression>(std::make_shared<const BoundIndexExpression>(
            std::move(target), listOf(std::move(indices)), eSemanticType::Integer, std::nullopt));
    };
    // The rank left open is the array's rank less the indices applied: 2 without any, 2 - 1 = 1
    // after one, 0 after two. Further indices do not push it below 0, and an expression that is no
    // array has 0.
    EXPECT_EQ(GetIndexableArrayRank(*grid), 2);
    EXPECT_EQ(GetIndexableArrayRank(*index(grid, 1)), 1);
    EXPECT_EQ(GetIndexableArrayRank(*index(grid, 2)), 0);
    EXPECT_EQ(GetIndexableArrayRank(*index(index(grid, 2), 3)), 0);
    EXPECT_EQ(GetIndexableArrayRank(*integer(1)), 0);
}

// The walk looks only at the statements of the given list, so c% inside the If is not reported,
// nor is the scalar n%. The fixed a%(2) does appear, so being in the result does not by itself
// mean that the runtime manages the array.
TEST(CEmitterProgramFacts, ArrayDeclarationsOfAListAreItsOwnDims) {
    const auto program = bindSource(u"Sub Run()\n"
                                    "    Dim a%(2), n%, b$()\n"
                                    "    If True Then\n"
                                    "        Dim c%(3)\n"
                                    "    End If\n"
                                    "End Sub\n"_s);
    QStringList names;
    for (const auto &declaration :
         GetResizableArrayDeclarations(program->Routines->front()->Body->Statements))
        names += declaration->Symbol->Name;
    EXPECT_EQ(names, (QStringList{u"a%"_s, u"b$"_s}));
}

// Routine names ignore letter case: a call spelled otherwise than the declaration (the
// binder spells it as declared; a tree made by hand need not) still calls the routine.
TEST(CEmitterProgramFacts, RoutineCalledInAnotherLetterCaseIsNoExternalRoutine) {
    const auto bound = bindSource(u"Sub Run()\nEnd Sub\n"_s);
    // Makes a call whose callee is a fresh symbol with only a name and kind filled in, so it can
    // be matched to a declared routine by name but not by identity.
    const auto callOf = [](const QString &name) {
        RoutineSymbol callee{name,
                             eRoutineKind::Sub,
                             eSemanticType::Void,
                             std::make_shared<const std::vector<DeclaredSymbol>>(),
                             std::make_shared<const std::vector<DeclaredSymbol>>(),
                             QString(),
                             0,
                             0,
                             std::nullopt};
        const auto call = std::make_shared<const BoundInvocationExpression>(
            std::make_shared<const BoundRoutineReferenceExpression>(
                eSemanticType::Void, std::nullopt,
                std::make_shared<const RoutineSymbol>(std::move(callee))),
            listOf<BoundExpression>({}), eSemanticType::Void, std::nullopt);
        return std::shared_ptr<const BoundStatement>(
            std::make_shared<const BoundExpressionStatement>(BoundSourceLocation{u"/m.mv"_s, 3, 1},
                                                             call));
    };
    // The hand-made calls take the place of the top-level statements, while the bound program's
    // own model and routines are kept, so Run is still declared.
    Facts facts(std::make_shared<const BoundProgram>(
        bound->SemanticModel, listOf<BoundStatement>({callOf(u"RUN"_s), callOf(u"Beep"_s)}),
        bound->Routines));
    const auto prototypes = facts.state().CollectExternalRoutinePrototypes();
    // RUN is recognized as the declared Run, which leaves Beep as the only routine in need of a
    // prototype.
    ASSERT_EQ(prototypes.size(), 1u);
    EXPECT_EQ(prototypes[0].Name, u"Beep"_s);
}
