/*
 * Checks the model that a successful analysis returns: which globals, routines, types and enums it
 * lists, in what order, and with which types, ranks and positions. Most tests analyse a short
 * source text and compare whole lists, so an extra, missing or moved entry fails as well. Two
 * tests expect messages instead, for names that clash with enums, globals or routines. The last
 * test loads a program from fixture files, so its expected lines and columns have to follow every
 * edit that shifts them.
 */
#include "AnalyzeHelpers.h"

#include <QDir>

#include <gtest/gtest.h>

#include <limits>

using namespace Morvane;
using namespace Qt::StringLiterals;

namespace {

using enum eSemanticType;
using enum eDeclaredSymbolKind;

// The defaults describe a scalar without a user-defined type in the text under test. Only the
// fixture program needs the file name, because its symbols come from two files.
DeclaredSymbol symbol(const QString &name, eDeclaredSymbolKind kind, eSemanticType type, int line,
                      int column, std::optional<QString> userType = std::nullopt, int rank = 0,
                      const QString &fileName = testFileName()) {
    // The values are matched to the members of DeclaredSymbol by position, so a change to their
    // order there has to be repeated here.
    return DeclaredSymbol{name, kind, type, fileName, line, column, std::move(userType), rank};
}

QStringList globalNames(const QStringList &lines) {
    // The model is a temporary that lasts until the end of this statement, so namesOf has to
    // finish reading the list within it.
    return namesOf(*analyze(sourceText(lines))->GlobalSymbols);
}

// The reference points into the list of the model, so the model has to outlive it. The comparison
// is exact, letter case included, although the analysed language ignores case in names.
const RoutineSymbol &routineNamed(const SemanticModel &model, const QString &name) {
    for (const RoutineSymbol &routine : *model.Routines) {
        if (routine.Name == name)
            return routine;
    }
    // There is no routine to refer to at this point, so the lookup throws, which GoogleTest
    // reports as a failure of the calling test.
    throw std::runtime_error("no routine " + name.toStdString());
}

// The macro has to expand to a string literal, since QStringLiteral accepts nothing else.
QString fixture(const QString &relativePath) {
    return QDir(QStringLiteral(MORVANE_FIXTURES_DIR)).filePath(relativePath);
}

} // namespace

TEST(SemanticModelSymbols, GlobalsListExplicitThenImplicitSymbols) {
    const auto model = analyze(sourceText({u"b = 1"_s, u"Dim a%, grid(2, 3) As Integer, list$()"_s,
                                           u"Const k = &H7, t$ = \"x\""_s, u"c! = 2"_s, u"b = 3"_s,
                                           u"For i = 1 To 2"_s, u"Next"_s}));
    // Each column is that of the name and not of the statement: in the Dim line a% starts at 5,
    // grid at 9 and list$ at 32. The rank counts dimensions, so grid(2, 3) has 2, and the empty
    // parentheses of list$() count as 1.
    const std::vector<DeclaredSymbol> expected{
        symbol(u"a%"_s, Variable, Integer, 2, 5),
        symbol(u"grid"_s, Variable, Integer, 2, 9, std::nullopt, 2),
        symbol(u"list$"_s, Variable, String, 2, 32, std::nullopt, 1),
        symbol(u"k"_s, Constant, Integer, 3, 7),
        symbol(u"t$"_s, Constant, String, 3, 16),
        symbol(u"b"_s, Variable, Unknown, 1, 1),
        symbol(u"c!"_s, Variable, Float, 4, 1),
    };
    // A top-level loop variable is no global symbol.
    EXPECT_EQ(*model->GlobalSymbols, expected);
}

// A plain name that is assigned gets no entry when a suffixed twin exists, and this works in one
// direction only. Dim score% followed by score = 10 lists just score%, but Dim score followed by
// score% = 1 lists both. An explicit twin counts even when declared further down, whereas an
// implicit one has to come first: score = 2 before score% = 1 leaves two entries.
TEST(SemanticModelSymbols, ImplicitGlobalsSkipSuffixedTwins) {
    const struct {
        const char *name;
        QStringList source;
        QStringList globals;
    } cases[] = {
        {"Dim score% then score", {u"Dim score%"_s, u"score = 10"_s}, {u"score%"_s}},
        {"score$ and score%",
         {u"Dim score$, score%"_s, u"score = 1"_s},
         {u"score$"_s, u"score%"_s}},
        {"implicit twin first",
         {u"score! = 1"_s, u"If True Then"_s, u"score = 2"_s, u"End If"_s},
         {u"score!"_s}},
        {"plain name first", {u"score = 2"_s, u"score% = 1"_s}, {u"score"_s, u"score%"_s}},
        {"twin declared below", {u"score = 2"_s, u"Dim score#"_s}, {u"score#"_s}},
        {"a suffixed name has no twin",
         {u"Dim score"_s, u"score% = 1"_s},
         {u"score"_s, u"score%"_s}},
    };
    for (const auto &twinCase : cases)
        EXPECT_EQ(globalNames(twinCase.source), twinCase.globals) << twinCase.name;
}

TEST(SemanticModelSymbols, DeclarationsInTopLevelBlocksAreGlobals) {
    const auto model = analyze(
        sourceText({u"If True Then"_s, u"  Dim inner%"_s, u"  While False"_s, u"    Const k = 1"_s,
                    u"    inner = 2"_s, u"  Wend"_s, u"End If"_s, u"Dim outer"_s, u"x = outer"_s}));
    // The plain literal 1 makes k a Double, whereas the hexadecimal &H7 in the first test of this
    // group makes its constant an Integer.
    const std::vector<DeclaredSymbol> expected{
        symbol(u"outer"_s, Variable, Unknown, 8, 5),
        symbol(u"inner%"_s, Variable, Integer, 2, 7),
        symbol(u"k"_s, Constant, Double, 4, 11),
        symbol(u"x"_s, Variable, Unknown, 9, 1),
    };
    EXPECT_EQ(*model->GlobalSymbols, expected);
}

// The check ignores letter case and quotes the spelling of the global, at the position of its
// name. In Dim x, color that is column 8.
TEST(SemanticModelSymbols, GlobalsMayNotTakeAnEnumerationsName) {
    const QStringList enumeration{u"Enum Color"_s, u"Red"_s, u"End Enum"_s};
    EXPECT_EQ(analysisError(sourceText(enumeration + QStringList{u"Dim x, color"_s})),
              errorAt(4, 8, u"'color' is already defined as an enum"_s));
    EXPECT_EQ(analysisError(sourceText(enumeration + QStringList{u"Const COLOR = 1"_s})),
              errorAt(4, 7, u"'COLOR' is already defined as an enum"_s));
    // A Dim inside a top-level block is a global as well, so the block does not shield it from the
    // clash.
    EXPECT_EQ(analysisError(sourceText(
                  enumeration + QStringList{u"If True Then"_s, u"Dim Color"_s, u"End If"_s})),
              errorAt(5, 5, u"'Color' is already defined as an enum"_s));
}

// Parameters, local constants, local variables and loop variables are each checked against globals
// and routines, the enclosing routine included. Letter case is ignored, but the suffix is part of
// the name here, so hp% beside hp is accepted although a plain hp could resolve to hp% elsewhere.
// One routine is checked through to its locals before the next begins: the local hp in S is
// reported ahead of the parameter gold in T.
TEST(SemanticModelSymbols, RoutineNamesMayNotBeMaskedByParametersOrLocals) {
    const QStringList globals{u"Dim hp"_s, u"Const MaxHp = 10"_s, u"gold = 0"_s, u"Sub Other()"_s,
                              u"End Sub"_s};
    // Expected lines are 5 plus the line within the routine. The constant hp stands on the third
    // line of its routine, hence 8, and after two spaces and Const its name starts at column 9.
    const struct {
        const char *name;
        QStringList routine;
        QString expected;
    } cases[] = {
        {"parameter and global variable",
         {u"Sub S(a, HP)"_s, u"End Sub"_s},
         errorAt(6, 10, u"parameter 'HP' masks a global variable or routine"_s)},
        {"parameter and global constant",
         {u"Sub S(maxhp)"_s, u"End Sub"_s},
         errorAt(6, 7, u"parameter 'maxhp' masks a global variable or routine"_s)},
        {"parameter and implicit global",
         {u"Function F(gold)"_s, u"Return 1"_s, u"End Function"_s},
         errorAt(6, 12, u"parameter 'gold' masks a global variable or routine"_s)},
        {"parameter and routine",
         {u"Sub S(other)"_s, u"End Sub"_s},
         errorAt(6, 7, u"parameter 'other' masks a global variable or routine"_s)},
        {"parameter and its own routine",
         {u"Sub S(s)"_s, u"End Sub"_s},
         errorAt(6, 7, u"parameter 's' masks a global variable or routine"_s)},
        {"local constant in a block",
         {u"Sub S()"_s, u"If True Then"_s, u"  Const hp = 1"_s, u"End If"_s, u"End Sub"_s},
         errorAt(8, 9, u"local constant 'hp' masks a global variable or routine"_s)},
        {"local variable in a loop",
         {u"Sub S()"_s, u"Repeat"_s, u"  Dim Other"_s, u"Until True"_s, u"End Sub"_s},
         errorAt(8, 7, u"local variable 'Other' masks a global variable or routine"_s)},
        {"for loop variable",
         {u"Sub S()"_s, u"Select 1"_s, u"Case 1"_s, u"  For gold = 1 To 2"_s, u"  Next"_s,
          u"End Select"_s, u"End Sub"_s},
         errorAt(9, 7, u"for loop variable 'gold' masks a global variable or routine"_s)},
        {"suffixed names are other names", {u"Sub S(hp%)"_s, u"Dim gold$"_s, u"End Sub"_s}, {}},
        {"the first routine's clash first",
         {u"Sub S()"_s, u"Dim hp"_s, u"End Sub"_s, u"Sub T(gold)"_s, u"End Sub"_s},
         errorAt(7, 5, u"local variable 'hp' masks a global variable or routine"_s)},
    };
    for (const auto &maskCase : cases)
        EXPECT_EQ(analysisError(sourceText(globals + maskCase.routine)), maskCase.expected)
            << maskCase.name;
}

// One function gathers the different sorts of parameters and locals, and the numbers beside the
// source are the lines that the expected positions refer to. Inserting a line means renumbering
// everything below it.
TEST(SemanticModelSymbols, RoutinesListParametersAndLocals) {
    const auto model = analyze(sourceText({
        u"Type Level"_s,                                    // 1
        u"Field n"_s,                                       // 2
        u"End Type"_s,                                      // 3
        u"Function Score#(level As Level, cells%(,), k)"_s, // 4
        u"  Const bonus = 2"_s,                             // 5
        u"  For i = 1 To 2"_s,                              // 6
        u"    If k Then"_s,                                 // 7
        u"      Dim extra$(3)"_s,                           // 8
        u"      extra$ = \"a\""_s,                          // 9
        u"    End If"_s,                                    // 10
        u"  Next"_s,                                        // 11
        u"  For i = 3 To 4"_s,                              // 12
        u"    total = i"_s,                                 // 13
        u"  Next"_s,                                        // 14
        u"  k = 1"_s,                                       // 15
        u"  Result = total"_s,                              // 16
        u"  total = 2"_s,                                   // 17
        u"  Return Result"_s,                               // 18
        u"End Function"_s,                                  // 19
        u"Sub Run()"_s,                                     // 20
        u"End Sub"_s,                                       // 21
    }));
    // ASSERT ends the test on a wrong size, because the indexing below would otherwise read past
    // the end of the list.
    ASSERT_EQ(model->Routines->size(), 2u);
    const RoutineSymbol &score = (*model->Routines)[0];
    EXPECT_EQ(score.Name, u"Score#"_s);
    EXPECT_EQ(score.Kind, eRoutineKind::Function);
    // The return type follows from the suffix # in the routine name, and the suffix stays part of
    // Name.
    EXPECT_EQ(score.ReturnType, Double);
    EXPECT_EQ(score.ReturnUserDefinedTypeName, std::nullopt);
    // A routine is placed at its Function keyword, so the column is 1 and not that of the name.
    EXPECT_EQ((std::tuple(score.FileName, score.LineNumber, score.ColumnNumber)),
              std::tuple(testFileName(), 4, 1));
    // In cells%(,) the comma separates two empty dimensions, which gives rank 2. A parameter
    // without suffix or As clause stays Unknown, and level may share its name with the type Level.
    const std::vector<DeclaredSymbol> parameters{
        symbol(u"level"_s, Parameter, UserDefined, 4, 17, u"Level"_s),
        symbol(u"cells%"_s, Parameter, Integer, 4, 33, std::nullopt, 2),
        symbol(u"k"_s, Parameter, Unknown, 4, 44),
    };
    EXPECT_EQ(*score.Parameters, parameters);
    // Explicit locals in walk order, one per loop, then the implicit ones; an assigned
    // parameter and Result become locals too.
    const std::vector<DeclaredSymbol> locals{
        symbol(u"bonus"_s, Constant, Double, 5, 9),
        symbol(u"i"_s, Variable, Unknown, 6, 7),
        symbol(u"extra$"_s, Variable, String, 8, 11, std::nullopt, 1),
        symbol(u"i"_s, Variable, Unknown, 12, 7),
        symbol(u"total"_s, Variable, Unknown, 13, 5),
        symbol(u"k"_s, Variable, Unknown, 15, 3),
        symbol(u"Result"_s, Variable, Unknown, 16, 3),
    };
    EXPECT_EQ(*score.Locals, locals);

    // The empty case: both lists are reached through pointers, so a routine without parameters or
    // locals still needs lists that exist and hold nothing.
    const RoutineSymbol &run = (*model->Routines)[1];
    EXPECT_EQ(run.Name, u"Run"_s);
    EXPECT_EQ(run.Kind, eRoutineKind::Sub);
    EXPECT_EQ(run.ReturnType, Void);
    EXPECT_TRUE(run.Parameters->empty());
    EXPECT_TRUE(run.Locals->empty());
}

// The three fields cover the forms a dimension list can take. Literal dimensions are kept as
// written, empty parentheses give rank 1 with the single dimension 0 and mark the array as managed
// by the runtime, and a scalar has rank 0 with no dimensions.
TEST(SemanticModelSymbols, TypeFieldsKeepOrderAndDimensions) {
    const auto model = analyze(sourceText({u"Type Grid"_s, u"Field cells%(3, 4), items() As Grid"_s,
                                           u"Field name$"_s, u"End Type"_s}));
    // One declared type plus the five built-in ones, which are part of every model; the declared
    // type comes first.
    ASSERT_EQ(model->Types->size(), 6u);
    const TypeSymbol &grid = model->Types->front();
    EXPECT_EQ(grid.Name, u"Grid"_s);
    EXPECT_FALSE(grid.IsBuiltIn);
    EXPECT_EQ((std::tuple(grid.LineNumber, grid.ColumnNumber)), std::tuple(1, 1));
    ASSERT_EQ(grid.Fields->size(), 3u);
    const FieldSymbol &cells = (*grid.Fields)[0];
    EXPECT_EQ((std::tuple(cells.Name, cells.Type, cells.ArrayRank, *cells.ArrayDimensions,
                          cells.IsRuntimeManagedArray, cells.LineNumber, cells.ColumnNumber)),
              std::tuple(u"cells%"_s, Integer, 2, std::vector<qint64>{3, 4}, false, 2, 7));
    // The array refers to the type it belongs to, so the name Grid has to be known before the
    // fields of Grid are resolved.
    const FieldSymbol &items = (*grid.Fields)[1];
    EXPECT_EQ((std::tuple(items.Name, items.Type, items.UserDefinedTypeName, items.ArrayRank,
                          *items.ArrayDimensions, items.IsRuntimeManagedArray)),
              std::tuple(u"items"_s, UserDefined, std::optional(u"Grid"_s), 1,
                         std::vector<qint64>{0}, true));
    // The dimension list is dereferenced, so for a declared scalar it has to be an empty list and
    // not a null pointer.
    const FieldSymbol &name = (*grid.Fields)[2];
    EXPECT_EQ((std::tuple(name.Name, name.Type, name.ArrayRank, *name.ArrayDimensions)),
              std::tuple(u"name$"_s, String, 0, std::vector<qint64>{}));
}

// A source holding only a line break leaves just the built-in types. Having no place in a source,
// they carry an empty file name and position 0, 0, which cannot be mistaken for a declared symbol,
// whose lines and columns start at 1.
TEST(SemanticModelSymbols, BuiltInTypesDescribeTheMapData) {
    const auto model = analyze(u"\n"_s);
    QStringList names;
    for (const TypeSymbol &type : *model->Types) {
        names.append(type.Name);
        EXPECT_TRUE(type.IsBuiltIn);
        EXPECT_EQ((std::tuple(type.FileName, type.LineNumber, type.ColumnNumber)),
                  std::tuple(QString(), 0, 0));
    }
    // The order matters beyond this line, since the checks below pick types by index. The
    // parentheses around the list keep the commas inside its braces from being taken as separators
    // of macro arguments.
    EXPECT_EQ(names, (QStringList{u"TiledProperty"_s, u"TiledObject"_s, u"TiledLayer"_s,
                                  u"TiledTileset"_s, u"TiledMap"_s}));

    const TypeSymbol &layer = (*model->Types)[2];
    QStringList fields;
    for (const FieldSymbol &field : *layer.Fields)
        fields.append(field.Name);
    EXPECT_EQ(fields, (QStringList{u"Name"_s, u"Type"_s, u"Width"_s, u"Height"_s, u"Tiles"_s,
                                   u"TileCount"_s, u"Objects"_s, u"ObjectCount"_s, u"Properties"_s,
                                   u"PropertyCount"_s}));
    // A built-in scalar has a null dimension pointer, unlike a declared scalar, whose list exists
    // and is empty. Code that reads dimensions has to allow for both.
    const FieldSymbol &width = (*layer.Fields)[2];
    EXPECT_EQ((std::tuple(width.Type, width.ArrayRank, width.ArrayDimensions == nullptr,
                          width.IsRuntimeManagedArray)),
              std::tuple(Integer, 0, true, false));
    // A built-in array takes the same form as a declared field with empty parentheses: rank 1, the
    // single dimension 0 and managed by the runtime.
    const FieldSymbol &tiles = (*layer.Fields)[4];
    EXPECT_EQ((std::tuple(tiles.Type, tiles.UserDefinedTypeName, tiles.ArrayRank,
                          *tiles.ArrayDimensions, tiles.IsRuntimeManagedArray)),
              std::tuple(Integer, std::optional<QString>(), 1, std::vector<qint64>{0}, true));
    const FieldSymbol &objects = (*layer.Fields)[6];
    EXPECT_EQ((std::tuple(objects.Type, objects.UserDefinedTypeName)),
              std::tuple(UserDefined, std::optional(u"TiledObject"_s)));
    EXPECT_EQ((*model->Types)[4].Fields->size(), 13u);
}

// A member without a value takes the one before it plus 1, and the first starts at 0. Values may
// repeat or fall: 5, then 6, then 5 from the literal 5.0, then 2, then 3. Past the largest 64-bit
// value the count goes on at the smallest. Signed overflow is undefined in C++, so this result
// must not rest on plain signed addition.
TEST(SemanticModelSymbols, EnumerationValuesCountOnFromTheLastWrittenValue) {
    const struct {
        const char *name;
        QStringList members;
        std::vector<qint64> values;
    } cases[] = {
        {"continuing", {u"A"_s, u"B = 10"_s, u"C"_s}, {0, 10, 11}},
        {"repeating and going back",
         {u"A = 5"_s, u"B"_s, u"C = 5.0"_s, u"D = 2"_s, u"E"_s},
         {5, 6, 5, 2, 3}},
        {"hexadecimal", {u"A = &HFF"_s, u"B"_s}, {255, 256}},
        {"wrapping past the largest value",
         {u"A = 9223372036854775807"_s, u"B"_s},
         {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()}},
    };
    for (const auto &enumCase : cases) {
        const auto model = analyze(
            sourceText(QStringList{u"Enum E"_s} + enumCase.members + QStringList{u"End Enum"_s}));
        // Calling front on an empty list would be undefined. A failure here ends the whole test,
        // so the remaining cases do not run.
        ASSERT_EQ(model->Enums->size(), 1u);
        std::vector<qint64> values;
        for (const EnumMemberSymbol &member : *model->Enums->front().Members)
            values.push_back(member.Value);
        EXPECT_EQ(values, enumCase.values) << enumCase.name;
    }
}

// Two analyses of one program give models that are not equal, while a copy equals the model it was
// taken from. Equality therefore cannot be used to ask whether two analyses found the same
// symbols.
TEST(SemanticModelSymbols, EveryAnalysisMakesANewModel) {
    const auto program = parseSource(u"x = 1\n"_s);
    const auto first = SemanticAnalyzer::Build(program);
    const auto second = SemanticAnalyzer::Build(program);
    EXPECT_EQ(first->Program, program);
    EXPECT_FALSE(*first == *second);
    const SemanticModel copy = *first;
    EXPECT_TRUE(copy == *first);
    // Equal values have to hash alike, or a copy used as a key in a QHash would not find the entry
    // stored for its original.
    EXPECT_EQ(qHash(copy), qHash(*first));
}

// Takes the full path from file through loader and parser to the analysis, so it also covers a
// program spread over two files.
TEST(SemanticModelSymbols, SampleProgramChecksCleanly) {
    const QString main = fixture(u"semantics/arcade.mv"_s);
    const QString shapes = fixture(u"semantics/lib/shapes.mv"_s);
    // Only the main file is named here, and the symbols of the other one arrive through it. They
    // keep their own file name and line numbers, which is why two files appear in the expectations
    // below.
    const auto model = SemanticAnalyzer::Build(Parser::Parse(SourceLineLoader::LoadFromFile(main)));

    // Tile% from the second file comes ahead of the declarations of the main file. The last two
    // entries, score and final, stand at column 1 where a statement begins, so they come from
    // assignments and follow all explicit globals.
    const std::vector<DeclaredSymbol> globals{
        symbol(u"Tile%"_s, Constant, Integer, 2, 7, std::nullopt, 0, shapes),
        symbol(u"Lives%"_s, Constant, Integer, 18, 7, std::nullopt, 0, main),
        symbol(u"Title$"_s, Constant, String, 18, 19, std::nullopt, 0, main),
        symbol(u"enemies"_s, Variable, UserDefined, 19, 5, u"Enemy"_s, 1, main),
        symbol(u"board%"_s, Variable, Integer, 19, 26, std::nullopt, 2, main),
        symbol(u"log$"_s, Variable, String, 19, 42, std::nullopt, 1, main),
        symbol(u"score"_s, Variable, Unknown, 20, 1, std::nullopt, 0, main),
        symbol(u"final"_s, Variable, Unknown, 85, 1, std::nullopt, 0, main),
    };
    EXPECT_EQ(*model->GlobalSymbols, globals);

    QStringList routines;
    for (const RoutineSymbol &routine : *model->Routines)
        routines.append(routine.Name);
    EXPECT_EQ(routines, (QStringList{u"Distance"_s, u"Clamp"_s, u"Spawn"_s, u"Play"_s}));

    const RoutineSymbol &distance = routineNamed(*model, u"Distance"_s);
    EXPECT_EQ((std::tuple(distance.ReturnType, distance.LineNumber)), std::tuple(Double, 22));
    EXPECT_EQ(namesOf(*distance.Parameters), (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(*distance.Locals, (std::vector<DeclaredSymbol>{
                                    symbol(u"dx#"_s, Variable, Double, 23, 5, {}, 0, main),
                                    symbol(u"dy#"_s, Variable, Double, 24, 5, {}, 0, main)}));
    const RoutineSymbol &clamp = routineNamed(*model, u"Clamp"_s);
    EXPECT_EQ(clamp.ReturnType, Integer);
    EXPECT_EQ(namesOf(*clamp.Parameters), (QStringList{u"value%"_s, u"low%"_s, u"high%"_s}));
    EXPECT_TRUE(clamp.Locals->empty());
    const RoutineSymbol &spawn = routineNamed(*model, u"Spawn"_s);
    // The empty braces stand for a missing user-defined type name. The parameter list is an array
    // of Enemy, so it has rank 1 and also carries that name.
    EXPECT_EQ(*spawn.Parameters,
              (std::vector<DeclaredSymbol>{
                  symbol(u"list"_s, Parameter, UserDefined, 37, 11, u"Enemy"_s, 1, main),
                  symbol(u"count%"_s, Parameter, Integer, 37, 28, {}, 0, main)}));
    // Both index% and index are listed, because the suffix makes them different names.
    EXPECT_EQ(namesOf(*spawn.Locals),
              (QStringList{u"index%"_s, u"index"_s, u"Speed#"_s, u"total"_s}));
    const RoutineSymbol &play = routineNamed(*model, u"Play"_s);
    EXPECT_EQ(play.ReturnType, Void);
    EXPECT_EQ(namesOf(*play.Locals), (QStringList{u"pass"_s, u"passes"_s}));

    QStringList types;
    for (const TypeSymbol &type : *model->Types)
        types.append(type.Name);
    // Declared types of both files come before the built-in ones, with Box from the second file
    // ahead of Enemy.
    EXPECT_EQ(types, (QStringList{u"Box"_s, u"Enemy"_s, u"TiledProperty"_s, u"TiledObject"_s,
                                  u"TiledLayer"_s, u"TiledTileset"_s, u"TiledMap"_s}));
    const TypeSymbol &box = model->Types->front();
    EXPECT_EQ((std::tuple(box.FileName, box.LineNumber, box.Fields->size())),
              std::tuple(shapes, 3, std::size_t(4)));
    // Index 1 is Enemy in the order above, and heading is its sixth field, so moving a field in
    // the fixture moves this index. A field of an enum type has the type Enum and keeps the name
    // of the enum in UserDefinedTypeName.
    const FieldSymbol &heading = (*(*model->Types)[1].Fields)[5];
    EXPECT_EQ((std::tuple(heading.Name, heading.Type, heading.UserDefinedTypeName)),
              std::tuple(u"heading"_s, eSemanticType::Enum, std::optional(u"Direction"_s)));

    ASSERT_EQ(model->Enums->size(), 1u);
    const EnumSymbol &direction = model->Enums->front();
    EXPECT_EQ((std::tuple(direction.Name, direction.LineNumber)), std::tuple(u"Direction"_s, 4));
    // South is 5 because it counts on from East at 4. West would be 6 by the same count, so its 16
    // has to come from a written value.
    EXPECT_EQ(*direction.Members,
              (std::vector<EnumMemberSymbol>{
                  {u"North"_s, 0}, {u"East"_s, 4}, {u"South"_s, 5}, {u"West"_s, 16}}));
}
