/*
 * Feeds short programs, written as lists of lines, to the semantic analysis and compares the
 * message it reports with an exact expected text. Most tests hand a table of rows to one shared
 * helper, which joins the lines of a row, analyses them and names the row on a mismatch. Each row
 * is a program of its own, so rows share no declarations and may be reordered freely. Besides the
 * refused programs the tables hold accepted ones, which mark where a rule stops.
 */
#include "AnalyzeHelpers.h"

#include "semantics/RuntimeConstants.h"
#include "support/Errors.h"

#include <gtest/gtest.h>

using namespace Morvane;
using namespace Qt::StringLiterals;

namespace {

// Each entry of source is one program line, so the line number in an expected message is the index
// of the entry plus one. Spaces at the start of an entry count towards the column: a member
// written after two spaces is reported at column 3.
struct ErrorCase {
    const char *name;
    QStringList source;
    QString expected; // the whole message, or "" for a clean analysis
};

// EXPECT_EQ lets the loop go on after a mismatch, so one run shows all failing rows. As the whole
// message is compared, a row with several errors also fixes which of them is reported.
void expectErrors(const std::vector<ErrorCase> &cases) {
    for (const ErrorCase &errorCase : cases)
        EXPECT_EQ(analysisError(sourceText(errorCase.source)), errorCase.expected)
            << errorCase.name;
}

} // namespace

// Only ArgumentError is caught here. An exception of another type leaves the test body, and
// GoogleTest then reports the test as failed.
TEST(SemanticAnalyzerDeclarations, NullProgramIsAnArgumentError) {
    try {
        SemanticAnalyzer::Build(nullptr);
        // Reached only when Build returns normally; without it a missing exception would let the
        // test pass.
        FAIL() << "no error";
    } catch (const ArgumentError &error) {
        EXPECT_EQ(error.parameterName(), u"program"_s);
    }
}

// The samples pin single spellings, while the size notices an added or dropped name that no sample
// covers. Changing the reserved names therefore means changing the count here too.
TEST(SemanticAnalyzerDeclarations, ReservedNameSetHoldsExactlyTheListedNames) {
    const NameSet &names = SemanticAnalyzer::ReservedNames();
    EXPECT_EQ(names.size(), 142);
    for (const QString &name : {u"cls"_s, u"APPDIR$"_s, u"JoyAxis#"_s, u"KEY_ESC"_s,
                                u"MorvaneRuntime_Finalize"_s, u"trim$"_s})
        EXPECT_TRUE(names.contains(name)) << name.toStdString();
    // Not every system function is reserved, and the suffix belongs to the name.
    for (const QString &name : {u"MilliSecs"_s, u"AppDir"_s, u"Trim"_s, u"Null"_s, u"Result"_s})
        EXPECT_FALSE(names.contains(name)) << name.toStdString();
    // Five runtime constants are listed in both sets.
    int shared = 0;
    // The bool from contains adds 0 or 1, so the sum is the number of names that are in both sets.
    names.forEach([&](const QString &name) { shared += RuntimeConstants::Names().contains(name); });
    EXPECT_EQ(shared, 5);
}

// Names match in any letter case, yet the message quotes them as the program spells them. Enums,
// types and routines are reported at the start of their statement; parameters, constants and
// variables at the name itself. In Const x = 1, blend_alpha = 2 the second name starts at column
// 14, so that is the column expected.
TEST(SemanticAnalyzerDeclarations, ReservedNamesAreRefusedForEveryDeclarationKind) {
    const auto reserved = [](int line, int column, const QString &name) {
        return errorAt(line, column, u"name '"_s + name + u"' is reserved"_s);
    };
    expectErrors({
        {"enum", {u"Enum key_esc"_s, u"A"_s, u"End Enum"_s}, reserved(1, 1, u"key_esc"_s)},
        {"type",
         {u"Type MorvaneRuntime_Initialize"_s, u"Field a"_s, u"End Type"_s},
         reserved(1, 1, u"MorvaneRuntime_Initialize"_s)},
        {"function",
         {u"Function Key_Space()"_s, u"Return 1"_s, u"End Function"_s},
         reserved(1, 1, u"Key_Space"_s)},
        {"sub",
         {u"Sub morvaneruntime_finalize()"_s, u"End Sub"_s},
         reserved(1, 1, u"morvaneruntime_finalize"_s)},
        {"parameter", {u"Sub Go(a, KEY_A)"_s, u"End Sub"_s}, reserved(1, 11, u"KEY_A"_s)},
        {"constant", {u"Const x = 1, blend_alpha = 2"_s}, reserved(1, 14, u"blend_alpha"_s)},
        {"variable", {u"Dim SCALE_NEAREST"_s}, reserved(1, 5, u"SCALE_NEAREST"_s)},
        {"loop variable", {u"For key_esc = 1 To 2"_s, u"Next"_s}, reserved(1, 5, u"key_esc"_s)},
        {"nested variable",
         {u"If True Then"_s, u"  Dim Key_Esc"_s, u"End If"_s},
         reserved(2, 7, u"Key_Esc"_s)},
        // Members, fields and implicit variables are not checked.
        {"member and field",
         {u"Enum Keys"_s, u"KEY_ESC"_s, u"End Enum"_s, u"Type Pad"_s, u"Field KEY_ESC"_s,
          u"End Type"_s},
         QString()},
    });
}

TEST(SemanticAnalyzerDeclarations, EnumerationsAndTypesAreChecked) {
    // The column tells which part of a field is at fault. In Field b As Sprite the unknown type is
    // reported at column 12, where Sprite starts, while a suffix that contradicts its As clause is
    // reported at column 7, where the field name starts.
    expectErrors({
        {"duplicate enum",
         {u"Enum Color"_s, u"Red"_s, u"End Enum"_s, u"Enum COLOR"_s, u"Blue"_s, u"End Enum"_s},
         errorAt(4, 1, u"duplicate enum 'COLOR'"_s)},
        {"duplicate member",
         {u"Enum Color"_s, u"red"_s, u"  RED"_s, u"End Enum"_s},
         errorAt(3, 3, u"duplicate member 'RED' in enum 'Color'"_s)},
        {"negative member value",
         {u"Enum Color"_s, u"Red = -1"_s, u"End Enum"_s},
         errorAt(2, 1, u"enum member 'Red' must have an integer literal value"_s)},
        {"fractional member value",
         {u"Enum Color"_s, u"Red = 1.5"_s, u"End Enum"_s},
         errorAt(2, 1, u"enum member 'Red' must have an integer literal value"_s)},
        {"integral member values",
         {u"Enum Color"_s, u"Red = 2.0"_s, u"Green = &HFF"_s, u"End Enum"_s},
         QString()},
        {"built-in type name",
         {u"Type tiledmap"_s, u"Field a"_s, u"End Type"_s},
         errorAt(1, 1, u"'tiledmap' is a built-in type"_s)},
        {"type named like an enum",
         {u"Enum Color"_s, u"Red"_s, u"End Enum"_s, u"Type Color"_s, u"Field a"_s, u"End Type"_s},
         errorAt(4, 1, u"'Color' is already defined as an enum"_s)},
        {"duplicate type",
         {u"Type A"_s, u"Field x"_s, u"End Type"_s, u"Type a"_s, u"Field y"_s, u"End Type"_s},
         errorAt(4, 1, u"duplicate type 'a'"_s)},
        {"duplicate field",
         {u"Type A"_s, u"Field x, y"_s, u"Field X"_s, u"End Type"_s},
         errorAt(3, 7, u"duplicate field 'X' in type 'A'"_s)},
        {"zero dimension",
         {u"Type A"_s, u"Field cells(0)"_s, u"End Type"_s},
         errorAt(2, 7,
                 u"field 'cells' in type 'A' requires positive integer literal dimensions"_s)},
        {"variable dimension",
         {u"Const n = 3"_s, u"Type A"_s, u"Field cells(2, n)"_s, u"End Type"_s},
         errorAt(3, 7,
                 u"field 'cells' in type 'A' requires positive integer literal dimensions"_s)},
        {"unknown field type",
         {u"Type A"_s, u"Field b As Sprite"_s, u"End Type"_s},
         errorAt(2, 12, u"unknown type 'Sprite'"_s)},
        {"field suffix against its type",
         {u"Type A"_s, u"Field b$ As Integer"_s, u"End Type"_s},
         errorAt(2, 7, u"identifier 'b$' uses a type suffix that conflicts with 'As Integer'"_s)},
        {"field of a later type and of its own type",
         {u"Type A"_s, u"Field b As B, link As A"_s, u"End Type"_s, u"Type B"_s, u"Field n%"_s,
          u"End Type"_s},
         QString()},
    });
}

// Type, enum and routine declarations must be known before statements are checked, or the program
// that uses Player, Mode and Go above their declarations would be refused. Routines do not clash
// with types or enums of the same name.
TEST(SemanticAnalyzerDeclarations, RoutinesAreCollectedBeforeAnyStatementIsChecked) {
    expectErrors({
        {"duplicate routine before an undefined variable above it",
         {u"x = y"_s, u"Function F()"_s, u"Return 1"_s, u"End Function"_s, u"Sub f()"_s,
          u"End Sub"_s},
         errorAt(5, 1, u"duplicate routine 'f'"_s)},
        {"routine named like a type and an enum",
         {u"Type Player"_s, u"Field x"_s, u"End Type"_s, u"Enum Mode"_s, u"On"_s, u"End Enum"_s,
          u"Sub Player()"_s, u"End Sub"_s, u"Sub Mode()"_s, u"End Sub"_s},
         QString()},
        {"use above the declarations",
         {u"Dim p As Player"_s, u"p = New Player"_s, u"p.mode = Mode.On"_s, u"Go p"_s,
          u"Sub Go(q As Player)"_s, u"End Sub"_s, u"Type Player"_s, u"Field mode As Mode"_s,
          u"End Type"_s, u"Enum Mode"_s, u"On"_s, u"End Enum"_s},
         QString()},
    });
}

// Indexing is the probe here, as it succeeds only on an array. With score% and the array score$ in
// one scope, score[1] passes because score$ is tried first. In Go the scalar items% is found
// before the outer array items, so items[1] fails.
TEST(SemanticAnalyzerDeclarations, ScopesResolveSuffixedVariantsBeforeEnclosingScopes) {
    expectErrors({
        // score resolves to score%, so it is no new variable and cannot be indexed.
        {"suffixed variable of the same scope",
         {u"Dim score%"_s, u"score = 10"_s, u"x = score[1]"_s},
         errorAt(3, 5, u"indexer requires an array reference"_s)},
        {"the String variant comes first",
         {u"Dim score%, score$(3)"_s, u"x$ = score[1]"_s},
         QString()},
        {"suffixed variant before the plain name outside",
         {u"Dim items(3)"_s, u"Sub Go()"_s, u"Dim items%"_s, u"x = items[1]"_s, u"End Sub"_s},
         errorAt(4, 5, u"indexer requires an array reference"_s)},
        {"duplicate in one scope",
         {u"Dim x"_s, u"Dim X"_s},
         errorAt(2, 5, u"duplicate symbol 'X' in the same scope"_s)},
        {"an inner block may hide an outer name",
         {u"Dim x"_s, u"If True Then"_s, u"Dim x"_s, u"End If"_s},
         QString()},
        {"a name may be used above its Dim", {u"y = x"_s, u"Dim x"_s}, QString()},
    });
}

// An assignment to an unknown name creates the variable in the routine body, or in the top-level
// list, however deep the assignment stands. So b, assigned inside While inside If, can still be
// read after End If. A Dim alone reaches no further than its block, and the condition of Until
// lies outside the Repeat body.
TEST(SemanticAnalyzerDeclarations, ImplicitVariablesBelongToTheOutermostListBeingAnalysed) {
    // The rows for c and e differ only in the assignment: c has a Dim and is assigned in the
    // block, so reading it afterwards is accepted, while e has only the Dim and is undefined
    // there.
    expectErrors({
        {"assigned in a nested block, read after it",
         {u"Sub Go()"_s, u"If True Then"_s, u"While False"_s, u"b = 1"_s, u"Wend"_s, u"End If"_s,
          u"c = b"_s, u"End Sub"_s},
         QString()},
        {"Dim and assignment in one block",
         {u"Sub Go()"_s, u"If True Then"_s, u"Dim c"_s, u"c = 1"_s, u"End If"_s, u"d = c"_s,
          u"End Sub"_s},
         QString()},
        {"loop variable stays visible after the loop",
         {u"For i = 1 To 3"_s, u"Next"_s, u"x = i"_s},
         QString()},
        {"a Dim inside the block is not visible outside",
         {u"Sub Go()"_s, u"If True Then"_s, u"Dim e"_s, u"End If"_s, u"f = e"_s, u"End Sub"_s},
         errorAt(5, 5, u"undefined variable 'e'"_s)},
        {"a Dim in a Repeat body is not visible in its condition",
         {u"Repeat"_s, u"Dim done"_s, u"Until done"_s},
         errorAt(3, 7, u"undefined variable 'done'"_s)},
        {"Null and runtime constants are no variables",
         {u"x = Null"_s, u"y = KEY_ESC"_s, u"z = null"_s},
         QString()},
    });
}

// Assigning to an unknown name would create a variable, so constants have to be recognised before
// that happens. The plain name limit also reaches the constant limit%, and the message then quotes
// limit, the spelling used in the assignment.
TEST(SemanticAnalyzerDeclarations, RuntimeConstantsAndNullCannotBeAssigned) {
    expectErrors({
        {"runtime constant",
         {u"x = 1"_s, u"  KEY_ESC = 2"_s},
         errorAt(2, 3, u"cannot assign to constant 'KEY_ESC'"_s)},
        {"runtime constant in any letter case",
         {u"blend_alpha = 2"_s},
         errorAt(1, 1, u"cannot assign to constant 'blend_alpha'"_s)},
        {"Null",
         {u"Sub Go()"_s, u"If True Then"_s, u"NULL = 0"_s, u"End If"_s, u"End Sub"_s},
         errorAt(3, 1, u"cannot assign to constant 'NULL'"_s)},
        {"constant",
         {u"Const limit = 3"_s, u"limit = 4"_s},
         errorAt(2, 1, u"cannot assign to constant 'limit'"_s)},
        {"constant through its suffixed name",
         {u"Const limit% = 3"_s, u"limit = 4"_s},
         errorAt(2, 1, u"cannot assign to constant 'limit'"_s)},
    });
}
