/*
 * Pins how the symbol records compare, hash and print. Plain fields compare by content, but lists
 * held through shared pointers compare by which list object they point to, so equal elements in a
 * second list make the records differ. Most tests build a record from scoreVariable or listOf,
 * then copy or rebuild it with one part changed and compare the two. Code that compares records
 * therefore has to pass the same list pointers along to get equality.
 */
#include "semantics/DeclaredSymbol.h"
#include "semantics/EnumSymbol.h"
#include "semantics/RoutineSymbol.h"
#include "semantics/SemanticModel.h"
#include "semantics/TypeSymbol.h"

#include <gtest/gtest.h>

using namespace Morvane;

namespace {

// Each call returns a separate record with the same values, so a test can change one field and
// know that nothing else differs.
DeclaredSymbol scoreVariable() {
    return {QStringLiteral("score%"),
            eDeclaredSymbolKind::Variable,
            eSemanticType::Integer,
            QStringLiteral("/games/demo.mv"),
            3,
            5,
            std::nullopt,
            0};
}

// Each call makes a new list object, even for equal items; keep and reuse the returned pointer
// where two records must compare equal. Callers name T because a braced argument gives the
// compiler nothing to deduce it from.
template <typename T>
std::shared_ptr<const std::vector<T>> listOf(std::vector<T> items) {
    return std::make_shared<const std::vector<T>>(std::move(items));
}

} // namespace

TEST(DeclaredSymbol, EqualFieldsCompareAndHashEqual) {
    const DeclaredSymbol a = scoreVariable();
    const DeclaredSymbol b = scoreVariable();
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // Equal records must hash alike under any seed, since QHash picks its own seed.
    EXPECT_EQ(qHash(a, 7), qHash(b, 7));

    DeclaredSymbol otherCase = scoreVariable();
    // The record compares names exactly, even where a name lookup would ignore case.
    otherCase.Name = QStringLiteral("SCORE%");
    EXPECT_NE(a, otherCase);

    DeclaredSymbol typed = scoreVariable();
    // Assigning even a null QString gives the optional a value, so it no longer equals the nullopt
    // in the original.
    typed.UserDefinedTypeName = QString();
    EXPECT_NE(a, typed) << "an empty type name is not an absent one";

    DeclaredSymbol array = scoreVariable();
    array.ArrayRank = 1;
    EXPECT_NE(a, array);
}

TEST(DeclaredSymbol, TextFormListsEveryFieldInOrder) {
    // The absent type name prints as nothing, which leaves a space before the comma.
    EXPECT_EQ(scoreVariable().toString(),
              QStringLiteral("DeclaredSymbol { Name = score%, Kind = Variable, Type = Integer, "
                             "FileName = /games/demo.mv, LineNumber = 3, ColumnNumber = 5, "
                             "UserDefinedTypeName = , ArrayRank = 0 }"));
}

TEST(RoutineSymbol, ListsCompareByIdentityNotByElements) {
    const auto parameters = listOf<DeclaredSymbol>({scoreVariable()});
    const auto locals = listOf<DeclaredSymbol>({});
    const RoutineSymbol routine{QStringLiteral("Update"),
                                eRoutineKind::Sub,
                                eSemanticType::Void,
                                parameters,
                                locals,
                                QStringLiteral("/games/demo.mv"),
                                2,
                                1,
                                std::nullopt};
    // Copying the record copies its shared pointers, so both records point to the same two lists.
    RoutineSymbol sameLists = routine;
    EXPECT_EQ(routine, sameLists);
    EXPECT_EQ(qHash(routine), qHash(sameLists));

    RoutineSymbol copiedParameters = routine;
    // The elements are equal to the old ones, but listOf puts them in a new object, and that alone
    // breaks equality.
    copiedParameters.Parameters = listOf<DeclaredSymbol>({scoreVariable()});
    EXPECT_NE(routine, copiedParameters);

    const QString text = routine.toString();
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "RoutineSymbol { Name = Update, Kind = Sub, ReturnType = Void, Parameters = ")));
    EXPECT_FALSE(text.contains(QStringLiteral("score%"))) << "lists are not spelled out";
}

TEST(TypeSymbol, BuiltInFieldsWithoutDimensionsDifferFromEmptyDimensions) {
    FieldSymbol builtInScalar{QStringLiteral("Width"),
                              eSemanticType::Integer,
                              QString(),
                              0,
                              0,
                              std::nullopt,
                              0,
                              nullptr,
                              false};
    FieldSymbol userScalar = builtInScalar;
    // The built-in field holds no list at all (nullptr), this one a list with no elements; the two
    // states must stay distinct.
    userScalar.ArrayDimensions = listOf<qint64>({});
    EXPECT_NE(builtInScalar, userScalar);
    EXPECT_TRUE(builtInScalar.toString().contains(QStringLiteral("ArrayDimensions = , ")));

    const TypeSymbol type{
        QStringLiteral("TiledMap"), listOf<FieldSymbol>({builtInScalar}), QString(), 0, 0, true};
    const TypeSymbol same = type;
    EXPECT_EQ(type, same);
    EXPECT_TRUE(type.toString().endsWith(QStringLiteral(", IsBuiltIn = True }")));
}

TEST(EnumSymbol, MembersCompareByValueAndListsByIdentity) {
    const EnumMemberSymbol red{QStringLiteral("Red"), 0};
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(red, (EnumMemberSymbol{QStringLiteral("Red"), 0}));
    EXPECT_NE(red, (EnumMemberSymbol{QStringLiteral("Red"), 1}));
    EXPECT_EQ(red.toString(), QStringLiteral("EnumMemberSymbol { Name = Red, Value = 0 }"));

    const auto members = listOf<EnumMemberSymbol>({red});
    const EnumSymbol colours{QStringLiteral("Colour"), members, QStringLiteral("a.mv"), 1, 1};
    EXPECT_EQ(colours,
              (EnumSymbol{QStringLiteral("Colour"), members, QStringLiteral("a.mv"), 1, 1}));
    EXPECT_NE(colours, (EnumSymbol{QStringLiteral("Colour"), listOf<EnumMemberSymbol>({red}),
                                   QStringLiteral("a.mv"), 1, 1}));
}

TEST(SemanticModel, ComparesTheProgramByValueAndListsByIdentity) {
    // The program keeps the address of this list, so the list must outlive the models built from
    // it.
    const SyntaxNodeList<StatementSyntax> noStatements(nullptr, 0);
    const SyntaxList<StatementSyntax> statements = &noStatements;
    const auto globals = listOf<DeclaredSymbol>({scoreVariable()});
    const auto routines = listOf<RoutineSymbol>({});
    const auto types = listOf<TypeSymbol>({});
    const auto enums = listOf<EnumSymbol>({});
    const SemanticModel model{std::make_shared<const ProgramSyntax>(statements), globals, routines,
                              types, enums};

    // A second ProgramSyntax object over the same statement list: the model looks through the
    // Program pointer and compares what it points to.
    const SemanticModel sameProgramText{std::make_shared<const ProgramSyntax>(statements), globals,
                                        routines, types, enums};
    EXPECT_EQ(model, sameProgramText) << "an equal program in another object is equal";
    EXPECT_EQ(qHash(model), qHash(sameProgramText));

    // Also empty, but at another address, so the programs differ although neither has a statement.
    const SyntaxNodeList<StatementSyntax> otherList(nullptr, 0);
    const SemanticModel otherStatements{std::make_shared<const ProgramSyntax>(&otherList), globals,
                                        routines, types, enums};
    EXPECT_NE(model, otherStatements);

    // Program and the other three lists are shared with the first model, which leaves the new
    // globals list as the sole difference.
    const SemanticModel secondAnalysis{model.Program, listOf<DeclaredSymbol>({scoreVariable()}),
                                       routines, types, enums};
    EXPECT_NE(model, secondAnalysis) << "equal symbols in another list object";

    // Lists print just their element count, while the program is written out through its own text
    // form.
    EXPECT_EQ(model.toString(),
              QStringLiteral("SemanticModel { Program = ProgramSyntax { Statements = List(0) }, "
                             "GlobalSymbols = List(1), Routines = List(0), Types = List(0), "
                             "Enums = List(0) }"));
}
