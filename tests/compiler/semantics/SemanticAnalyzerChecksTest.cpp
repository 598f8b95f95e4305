/*
 * Small programs are analysed and the resulting message is compared in full, position included.
 * Each test gives expectChecks a prelude of shared declarations and a list of cases; the prelude
 * and the lines of one case are joined into one source, so cases never see each other's
 * declarations. Expected positions count from the first prelude line. The cases cover return
 * paths, declarations, calls, arrays, member access and the conversion of assigned, passed and
 * returned values, with accepted programs next to the rejected ones.
 */
#include "AnalyzeHelpers.h"

#include <gtest/gtest.h>

using namespace Morvane;
using namespace Qt::StringLiterals;

namespace {

struct CheckCase {
    // Printed when the comparison fails, as the only hint to which row of the table it was.
    const char *name;
    QStringList lines;
    // The {} in the tables makes a null QString, which Qt compares equal to an empty one.
    QString expected; // the whole message, or "" for a clean analysis
};

void expectChecks(const QStringList &prelude, const std::vector<CheckCase> &cases) {
    // EXPECT_EQ, not ASSERT_EQ, so one failing row does not hide the rows after it.
    for (const CheckCase &check : cases)
        EXPECT_EQ(analysisError(sourceText(prelude + check.lines)), check.expected) << check.name;
}

// A function F(x) with the given body, on lines 1 to body + 2.
QStringList function(const QStringList &body) {
    return QStringList{u"Function F(x)"_s} + body + QStringList{u"End Function"_s};
}

// Fits only the name F that function() writes; the case with G% spells out its own message.
const QString allPaths = u"function 'F' must return a value on all paths"_s;

} // namespace

// The rule follows the structure of the body and does not evaluate conditions. A block counts as
// returning only if each way through it does, so an If needs an Else and a Select needs a Case
// Else, and one branch without a Return spoils the whole block.
TEST(SemanticAnalyzerChecks, FunctionsMustReturnAValueOnAllPaths) {
    const QString fails = errorAt(1, 1, allPaths);
    // Loops tested at the top may run zero times, so a Return inside While, For or "Do While" does
    // not count, not even with the fixed bounds 1 To 2. Repeat and the other forms of Do run their
    // body at least once, so there it does. A Goto ahead of the first Return fails the rule
    // although a Return follows its label.
    expectChecks(
        {}, {
                {"If with Else",
                 function({u"If x Then"_s, u"Return 1"_s, u"Else"_s, u"Return 2"_s, u"End If"_s}),
                 {}},
                {"If without Else", function({u"If x Then"_s, u"Return 1"_s, u"End If"_s}), fails},
                {"ElseIf branch without a value",
                 function({u"If x Then"_s, u"Return 1"_s, u"ElseIf x > 1 Then"_s, u"y = 1"_s,
                           u"Else"_s, u"Return 2"_s, u"End If"_s}),
                 fails},
                {"While", function({u"While x"_s, u"Return 1"_s, u"Wend"_s}), fails},
                {"For", function({u"For i = 1 To 2"_s, u"Return 1"_s, u"Next"_s}), fails},
                {"Repeat", function({u"Repeat"_s, u"Return 1"_s, u"Until x"_s}), {}},
                {"bottom-tested Do", function({u"Do"_s, u"Return 1"_s, u"Loop Until x"_s}), {}},
                {"Do without condition", function({u"Do"_s, u"Return 1"_s, u"Loop"_s}), {}},
                {"top-tested Do", function({u"Do While x"_s, u"Return 1"_s, u"Loop"_s}), fails},
                {"Select with Case Else",
                 function({u"Select x"_s, u"Case 1"_s, u"Return 1"_s, u"Case Else"_s, u"Return 2"_s,
                           u"End Select"_s}),
                 {}},
                {"Select without Case Else",
                 function({u"Select x"_s, u"Case 1"_s, u"Return 1"_s, u"Case 2"_s, u"Return 2"_s,
                           u"End Select"_s}),
                 fails},
                {"Goto before the Return",
                 function({u"Goto done"_s, u"Return 1"_s, u"done:"_s, u"Return 2"_s}), fails},
                {"statements after the Return are ignored",
                 function({u"Return 1"_s, u"x = 2"_s, u"While x"_s, u"Wend"_s}),
                 {}},
                {"assigning Result is no return",
                 {u"Function G%()"_s, u"Result = 1"_s, u"End Function"_s},
                 errorAt(1, 1, u"function 'G%' must return a value on all paths"_s)},
                {"empty body", function({}), fails},
                // A bare Return fails on its own, before the path rule.
                {"bare Return before the value",
                 function({u"If x Then"_s, u"  Return"_s, u"End If"_s, u"Return 1"_s}),
                 errorAt(3, 3, u"'Function' must return a value"_s)},
                // The path rule comes after every error inside the body.
                {"errors inside the body first", function({u"y = z"_s}),
                 errorAt(2, 5, u"undefined variable 'z'"_s)},
            });
}

// Whether a Return may, must or must not carry a value is decided by the routine around it,
// however deep in blocks the Return stands. A Function demands a value even when it declares no
// type, a Sub refuses one, and outside both the statement itself is the error.
TEST(SemanticAnalyzerChecks, ReturnDependsOnTheRoutine) {
    // The two leading spaces in "  Return 1" move the expected column to 3, which shows that the
    // position is that of the statement and not of the enclosing block or the line.
    expectChecks({},
                 {
                     {"top level",
                      {u"x = 1"_s, u"Return"_s},
                      errorAt(2, 1, u"'Return' is only valid inside a Function or Sub"_s)},
                     {"top-level block",
                      {u"If True Then"_s, u"  Return 1"_s, u"End If"_s},
                      errorAt(2, 3, u"'Return' is only valid inside a Function or Sub"_s)},
                     {"Function without type",
                      {u"Function F()"_s, u"Return"_s, u"End Function"_s},
                      errorAt(2, 1, u"'Function' must return a value"_s)},
                     {"Sub with value",
                      {u"Sub S()"_s, u"If True Then"_s, u"Return 1"_s, u"End If"_s, u"End Sub"_s},
                      errorAt(3, 1, u"'Sub' cannot return a value"_s)},
                     {"Sub without value", {u"Sub S()"_s, u"Return"_s, u"End Sub"_s}, {}},
                 });
}

// A type, given by As or by a suffix such as F$, is what brings the Result variable into being.
// Without one, Result is an ordinary name: reading it first is an error, while assigning it first
// declares it like any other variable. Assigning Result does not replace the Return statement, as
// the path test shows with G%.
TEST(SemanticAnalyzerChecks, TypedFunctionsHaveAResultVariable) {
    expectChecks(
        {}, {
                {"read and assigned",
                 {u"Function F() As Integer"_s, u"Result = 2"_s, u"y = Result + 1"_s,
                  u"Return Result"_s, u"End Function"_s},
                 {}},
                {"suffixed function",
                 {u"Function F$()"_s, u"Result = \"a\""_s, u"Return Result"_s, u"End Function"_s},
                 {}},
                {"parameter named result",
                 {u"x = 1"_s, u"Function F(result) As Integer"_s, u"Return 1"_s, u"End Function"_s},
                 errorAt(2, 1, u"duplicate symbol 'Result' in the same scope"_s)},
                {"untyped function",
                 {u"Function F()"_s, u"y = Result"_s, u"Return 1"_s, u"End Function"_s},
                 errorAt(2, 5, u"undefined variable 'Result'"_s)},
                {"untyped function assigning Result",
                 {u"Function F()"_s, u"Result = 1"_s, u"Return Result"_s, u"End Function"_s},
                 {}},
            });
}

// Being nested in a block or in another routine is equally forbidden. Functions and Subs share one
// message, while types and enums each have their own.
TEST(SemanticAnalyzerChecks, DeclarationsOfTypesEnumsAndRoutinesOnlyAtTopLevel) {
    expectChecks(
        {}, {
                {"Sub in an If",
                 {u"If True Then"_s, u"  Sub S()"_s, u"  End Sub"_s, u"End If"_s},
                 errorAt(2, 3, u"routine declarations are only allowed at top level"_s)},
                {"Function in a routine",
                 {u"Sub S()"_s, u"Function F()"_s, u"Return 1"_s, u"End Function"_s, u"End Sub"_s},
                 errorAt(2, 1, u"routine declarations are only allowed at top level"_s)},
                {"Type in a routine",
                 {u"Sub S()"_s, u"Type T"_s, u"Field a"_s, u"End Type"_s, u"End Sub"_s},
                 errorAt(2, 1, u"type declarations are only allowed at top level"_s)},
                {"Enum in a loop",
                 {u"While True"_s, u"Enum E"_s, u"A"_s, u"End Enum"_s, u"Wend"_s},
                 errorAt(2, 1, u"enum declarations are only allowed at top level"_s)},
            });
}

// Type names are looked up without regard to case, and a suffix has to name the same type as the
// As clause. An enumeration does not pass for an Integer here: "c% As Color" conflicts, although
// enumeration values convert to Integer elsewhere.
TEST(SemanticAnalyzerChecks, DeclaredTypesMustBeKnownAndAgreeWithSuffixes) {
    expectChecks(
        {u"Enum Color"_s, u"Red"_s, u"End Enum"_s, u"Type Player"_s, u"Field x"_s, u"End Type"_s},
        {
            {"unknown type", {u"Dim a As Sprite"_s}, errorAt(7, 10, u"unknown type 'Sprite'"_s)},
            {"New of an unknown type",
             {u"a = New Sprite"_s},
             errorAt(7, 5, u"unknown type 'Sprite'"_s)},
            {"New of a built-in type",
             {u"a = New TiledMap"_s},
             errorAt(7, 5, u"unknown type 'TiledMap'"_s)},
            {"built-in types are known", {u"Dim m As tiledmap, p As Player, c As Color"_s}, {}},
            {"matching suffix", {u"Dim a% As integer"_s}, {}},
            {"conflicting suffix",
             {u"Dim a, b$ As Integer"_s},
             errorAt(7, 8,
                     u"identifier 'b$' uses a type suffix that conflicts with 'As Integer'"_s)},
            {"suffix with an enum",
             {u"Const c% As Color = 1"_s},
             errorAt(7, 7, u"identifier 'c%' uses a type suffix that conflicts with 'As Color'"_s)},
            {"function",
             {u"Function F$() As Integer"_s, u"Return 1"_s, u"End Function"_s},
             errorAt(7, 1,
                     u"identifier 'F$' uses a type suffix that conflicts with 'As Integer'"_s)},
            {"parameter",
             {u"Sub S(a, n# As Player)"_s, u"End Sub"_s},
             errorAt(7, 10,
                     u"identifier 'n#' uses a type suffix that conflicts with 'As Player'"_s)},
            {"duplicate parameter",
             {u"Sub S(a, A)"_s, u"End Sub"_s},
             errorAt(7, 10, u"duplicate symbol 'A' in the same scope"_s)},
            {"Dim of a parameter",
             {u"Sub S(a)"_s, u"Dim a"_s, u"End Sub"_s},
             errorAt(8, 5, u"duplicate symbol 'a' in the same scope"_s)},
            {"Dim of the loop variable",
             {u"For i = 1 To 2"_s, u"Dim i"_s, u"Next"_s},
             errorAt(8, 5, u"duplicate symbol 'i' in the same scope"_s)},
        });
}

// A bare routine or system function name is no value. The wording depends on the use: an operand
// of a comparison gets "cannot compare", everything else "cannot use", including arithmetic and
// the left side of an assignment.
TEST(SemanticAnalyzerChecks, RoutinesAndSystemFunctionsMustBeInvoked) {
    // Parentheses do not hide the name: in "x = ((f)) = 2" the error is at column 7, on the f
    // itself, and still speaks of comparing. Messages repeat the spelling of the source, so 'f'
    // and 'color' stay in lower case although they are declared as F and Color.
    expectChecks(
        {u"Function F()"_s, u"Return 1"_s, u"End Function"_s, u"Enum Color"_s, u"Red"_s,
         u"End Enum"_s},
        {
            {"routine as a value",
             {u"x = F"_s},
             errorAt(7, 5, u"cannot use routine 'F' without invoking it"_s)},
            {"routine compared",
             {u"If 1 < F Then"_s, u"End If"_s},
             errorAt(7, 8, u"cannot compare routine 'F' without invoking it"_s)},
            {"routine compared in parentheses",
             {u"x = ((f)) = 2"_s},
             errorAt(7, 7, u"cannot compare routine 'f' without invoking it"_s)},
            {"routine in arithmetic",
             {u"x = F + 1"_s},
             errorAt(7, 5, u"cannot use routine 'F' without invoking it"_s)},
            {"assignment to a routine",
             {u"F = 1"_s},
             errorAt(7, 1, u"cannot use routine 'F' without invoking it"_s)},
            {"system function as an argument",
             {u"DebugPrint Left$"_s},
             errorAt(7, 12, u"cannot use system function 'Left$' without invoking it"_s)},
            {"system function compared",
             {u"x = MilliSecs = 0"_s},
             errorAt(7, 5, u"cannot compare system function 'MilliSecs' without invoking it"_s)},
            {"enum as a value",
             {u"x = color"_s},
             errorAt(7, 5, u"cannot use enum type 'color' as a value; use 'color.MemberName'"_s)},
            {"undefined", {u"x = y"_s}, errorAt(7, 5, u"undefined variable 'y'"_s)},
            {"called routine", {u"x = F() = 1"_s}, {}},
        });
}

// Undeclared routines are accepted with whatever arguments they get, since they may be external.
// Declared ones are checked for their argument count first and only then for being a Sub used as a
// value, so "x = S(1, 2)" complains about the count.
TEST(SemanticAnalyzerChecks, CallsOfRoutines) {
    // Arguments are analysed before the thing that is called: "x = v(y)" reports the undefined y
    // at column 7, not the call through the variable v at column 5. For "(1)(2)" the position is
    // that of the inner 1, column 6, because the parentheses have none of their own in the
    // message.
    expectChecks(
        {u"Sub S(a)"_s, u"End Sub"_s, u"Dim v"_s},
        {
            {"Sub as a value", {u"x = S(1)"_s}, errorAt(4, 5, u"cannot use Sub 'S' as a value"_s)},
            {"argument count before Sub",
             {u"x = S(1, 2)"_s},
             errorAt(4, 5, u"routine 'S' expects 1 argument(s)"_s)},
            {"argument count of a statement",
             {u"S"_s},
             errorAt(4, 1, u"routine 'S' expects 1 argument(s)"_s)},
            {"Sub as a statement", {u"S 1"_s}, {}},
            {"undeclared routine", {u"Foo 1, 2"_s, u"x = Bar(3)"_s}, {}},
            {"call through a variable",
             {u"x = v(1)"_s},
             errorAt(4, 5, u"cannot invoke non-routine 'v'"_s)},
            {"call of an expression",
             {u"x = (1)(2)"_s},
             errorAt(4, 6, u"cannot invoke non-routine expression"_s)},
            {"arguments first", {u"x = v(y)"_s}, errorAt(4, 7, u"undefined variable 'y'"_s)},
        });
}

// System functions are found by name whether they are written as a call or as a command, with or
// without their suffix. The message uses the name without suffix, so "Left$" is reported as
// 'Left'.
TEST(SemanticAnalyzerChecks, CallsOfSystemFunctions) {
    // A function may have several signatures, and an argument count is accepted if one of them has
    // it: Terminate takes none or one. The single string given to Left is one short of the two it
    // expects, both as a value and as a command.
    expectChecks({}, {
                         {"too many arguments",
                          {u"Cls 1"_s},
                          errorAt(1, 1, u"system function 'Cls' expects 0 argument(s)"_s)},
                         {"member name without suffix",
                          {u"x = Left$(\"abc\")"_s},
                          errorAt(1, 5, u"system function 'Left' expects 2 argument(s)"_s)},
                         {"recognised through an identifier",
                          {u"Left \"abc\""_s},
                          errorAt(1, 1, u"system function 'Left' expects 2 argument(s)"_s)},
                         {"any count of a signature", {u"Terminate"_s, u"Terminate 3"_s}, {}},
                         {"command as a value",
                          {u"x = Cls()"_s},
                          errorAt(1, 5, u"cannot use system function 'Cls' as a value"_s)},
                     });
}

// An array argument needs the right number of dimensions and the right element type, and a row
// counts as an array of the dimensions left over. Grid has two, so "grid[1]" has 2 - 1 = 1 and
// fits "items%()", while the whole grid is refused with rank 2 against 1.
TEST(SemanticAnalyzerChecks, ArrayArgumentsMatchRankAndElementType) {
    expectChecks(
        {u"Dim grid%(2, 3), names$(4), n%, s$, levels(2) As Level"_s, u"Sub Take(items%())"_s,
         u"End Sub"_s, u"Sub One(v)"_s, u"End Sub"_s, u"Sub Lv(l() As Level)"_s, u"End Sub"_s,
         u"Type Level"_s, u"Field n"_s, u"End Type"_s, u"Enum Color"_s, u"Red"_s, u"End Enum"_s,
         u"Dim colors(3) As Color"_s},
        {
            {"row of a two-dimensional array", {u"Take grid[1]"_s}, {}},
            {"whole two-dimensional array",
             {u"Take grid"_s},
             errorAt(15, 6, u"argument array rank 2 does not match expected rank 1"_s)},
            {"element type",
             {u"Take names"_s},
             errorAt(
                 15, 6,
                 u"argument array element type does not match expected parameter type 'Integer'"_s)},
            {"enumeration elements pass as Integer", {u"Take colors"_s}, {}},
            {"user type elements", {u"Lv levels"_s}, {}},
            {"scalar for an array",
             {u"Take n"_s},
             errorAt(15, 6, u"argument expects an array reference of rank 1"_s)},
            {"array for a scalar",
             {u"One names"_s},
             errorAt(15, 5, u"cannot pass an array reference to a scalar parameter"_s)},
            {"element for a scalar", {u"One grid[1, 2]"_s}, {}},
            {"too many indices",
             {u"x = grid[1, 2, 3]"_s},
             errorAt(15, 5, u"indexer provides 3 dimension(s) for array rank 2"_s)},
            {"chained indices", {u"x = grid[1][2]"_s}, {}},
            {"indexing past the dimensions",
             {u"x = grid[1][2][3]"_s},
             errorAt(15, 5, u"indexer requires an array reference"_s)},
            {"indexing a String",
             {u"x = s[0]"_s},
             errorAt(15, 5, u"indexer requires an array reference"_s)},
            {"indexing a call result", {u"x = Foo(1)[2]"_s}, {}},
            {"indexing an undeclared name",
             {u"x = nothing[2]"_s},
             errorAt(15, 5, u"undefined variable 'nothing'"_s)},
        });
}

// These functions are stricter than ordinary array parameters. A row such as "grid[1]", which a
// routine accepts, is refused by ArrayLen, Resize and LoadImagePixels, and the last two also
// refuse an array that is itself a parameter. Variables and fields are accepted as targets of
// Resize, including a field of an array element.
TEST(SemanticAnalyzerChecks, ArrayLenResizeAndFreeTargets) {
    // Dimensions of ArrayLen count from 0, so a rank of 2 allows 0 and 1 and rejects 2. Only a
    // literal can be checked like this; the variable d passes. Free first asks for an object value
    // and then for a place that holds it: the undeclared MakeBag() fails the first test because
    // its type is unknown, "New Bag" fails the second, and parentheses around bag change nothing.
    expectChecks(
        {u"Dim grid%(2, 3), names$(), n%, d, bags(2) As Bag, img"_s, u"Type Bag"_s,
         u"Field items%()"_s, u"End Type"_s, u"Dim bag As Bag"_s},
        {
            {"ArrayLen dimension out of range",
             {u"x = ArrayLen(grid, 2)"_s},
             errorAt(6, 5,
                     u"system function 'ArrayLen' dimension 2 is out of range for array rank 2"_s)},
            {"ArrayLen dimension in range", {u"x = ArrayLen(grid, 1) + ArrayLen(grid, d)"_s}, {}},
            {"ArrayLen of a scalar",
             {u"x = ArrayLen(n)"_s},
             errorAt(6, 5, u"system function 'ArrayLen' expects an array reference"_s)},
            {"ArrayLen of a row",
             {u"x = ArrayLen(grid[1])"_s},
             errorAt(6, 5, u"system function 'ArrayLen' expects an array reference"_s)},
            {"Resize of two dimensions",
             {u"Resize grid, 3"_s},
             errorAt(6, 1,
                     u"system function 'Resize' currently supports only one-dimensional arrays"_s)},
            {"Resize of a row",
             {u"Resize grid[1], 3"_s},
             errorAt(6, 1, u"system function 'Resize' expects an array reference"_s)},
            {"Resize of a parameter",
             {u"Sub R(a%())"_s, u"  Resize a, 2"_s, u"End Sub"_s},
             errorAt(7, 3, u"system function 'Resize' cannot target an array parameter"_s)},
            {"Resize of variables and fields",
             {u"Resize names, 2"_s, u"Resize bag.items%, 4"_s, u"Resize bags[1].ITEMS%, 2"_s},
             {}},
            {"LoadImagePixels of a row",
             {u"LoadImagePixels img, grid[1]"_s},
             errorAt(
                 6, 1,
                 u"system function 'LoadImagePixels' requires an array variable or field reference"_s)},
            {"LoadImagePixels of Strings",
             {u"LoadImagePixels img, names"_s},
             errorAt(
                 6, 1,
                 u"system function 'LoadImagePixels' expects an array reference with element type 'Integer'"_s)},
            {"UpdateImagePixels of a scalar",
             {u"UpdateImagePixels img, n"_s},
             errorAt(
                 6, 1,
                 u"system function 'UpdateImagePixels' expects an array reference of rank 1"_s)},
            {"LoadImagePixels of a parameter",
             {u"Sub P(i, px%())"_s, u"LoadImagePixels i, px"_s, u"End Sub"_s},
             errorAt(7, 1,
                     u"system function 'LoadImagePixels' cannot target an array parameter"_s)},
            {"Free of objects", {u"Free bag"_s, u"Free bags[0]"_s, u"Free (bag)"_s}, {}},
            {"Free of a scalar",
             {u"Free n"_s},
             errorAt(6, 1, u"system function 'Free' expects a user-defined object value"_s)},
            {"Free of a call",
             {u"Free MakeBag()"_s},
             errorAt(6, 1, u"system function 'Free' expects a user-defined object value"_s)},
            {"Free of a new object",
             {u"Free New Bag"_s},
             errorAt(
                 6, 1,
                 u"system function 'Free' requires a variable, field, or indexed object reference"_s)},
        });
}

// What stands left of the dot decides the check. The name of an enum leads to its members, an
// object to its fields, and a known type that is neither is refused. A value of unknown type, such
// as the result of the undeclared Foo, passes, so that one unresolved call does not cause further
// errors.
TEST(SemanticAnalyzerChecks, MemberAccess) {
    expectChecks(
        {u"Enum Color"_s, u"Red"_s, u"End Enum"_s, u"Type Player"_s, u"Field name$"_s,
         u"End Type"_s, u"Dim c As Color, p As Player, s$"_s},
        {
            {"enum member in any case", {u"x = color.RED"_s}, {}},
            {"missing enum member",
             {u"x = Color.Blue"_s},
             errorAt(8, 5, u"enum 'Color' has no member 'Blue'"_s)},
            {"member of an enum value",
             {u"x = Color.Red.x"_s},
             errorAt(8, 5, u"cannot access member 'x' on non-object value"_s)},
            {"member of an enum variable",
             {u"x = c.Red"_s},
             errorAt(
                 8, 5,
                 u"cannot access members on an enum-typed variable; use the enum type name directly (e.g., 'Color.Red')"_s)},
            {"member of a String",
             {u"x = s.Length"_s},
             errorAt(8, 5, u"cannot access member 'Length' on non-object value"_s)},
            {"field", {u"x$ = p.NAME$"_s, u"p.Name$ = \"a\""_s}, {}},
            {"missing field",
             {u"x = p.score"_s},
             errorAt(8, 5, u"type 'Player' has no field 'score'"_s)},
            {"fields of the built-in map types",
             {u"x$ = LoadTiledMap(\"m.tmj\").Layers[0].Objects[1].Properties[0].Value"_s},
             {}},
            {"missing built-in field",
             {u"x = LoadTiledMap(\"m.tmj\").Nope"_s},
             errorAt(8, 5, u"type 'TiledMap' has no field 'Nope'"_s)},
            {"member of an unknown value", {u"x = Foo().z"_s}, {}},
            {"member of an undeclared variable holding an object",
             {u"n = New Player"_s, u"n.name$ = \"a\""_s},
             errorAt(
                 8, 1,
                 u"cannot assign a value of type 'Player' to 'n' of type 'Double' (a name without type suffix or As clause is a Double)"_s)},
            {"member of a variable of unknown type",
             {u"Function F(v)"_s, u"x = v.z"_s, u"Return 0"_s, u"End Function"_s},
             errorAt(9, 5, u"cannot access member 'z' on non-object value"_s)},
            {"member of an undefined name",
             {u"x = q.z"_s},
             errorAt(8, 5, u"undefined variable 'q'"_s)},
            {"a field that bears a keyword's name",
             {u"Dim m As TiledMap"_s, u"t$ = m.type"_s, u"m.Layers[0].Type = t"_s,
              u"t = m.Tilesets[0].Type + m.Properties[0].TYPE"_s},
             {}},
            {"a keyword that names no field",
             {u"Dim m As TiledMap"_s, u"x = m.End"_s},
             errorAt(9, 5, u"type 'TiledMap' has no field 'End'"_s)},
        });
}

// Assigning, passing, returning and initialising a constant follow one set of conversions.
// Numbers, Booleans and enumeration values convert among each other and into a String, but a
// String converts into none of them. Objects fit only their own type, whose name ignores case;
// Null fits an object, and a value of unknown type is accepted.
TEST(SemanticAnalyzerChecks, AssignedValuesFitTheirTarget) {
    // The target is passed with its quotes and its kind, because the message says "'n%'" for a
    // variable, "field 'v%'" for a field and "an array element" without quotes.
    const auto mismatch = [](const QString &value, const QString &target, const QString &type) {
        // Fixed to the first line after the 16 prelude lines and to column 1, the start of the
        // assignment. Cases about constants, arguments and returned values build their message
        // with errorAt, as those errors point at the constant, the argument or the value.
        return errorAt(17, 1,
                       u"cannot assign a value of type '"_s + value + u"' to "_s + target +
                           u" of type '"_s + type + u'\'');
    };
    // Expected only where the target is a Double because nothing else was said about it. The hint
    // is the end of the message, so it can be appended to the finished text.
    const QString doubleHint = u" (a name without type suffix or As clause is a Double)"_s;
    expectChecks(
        {u"Enum Color"_s, u"Red"_s, u"End Enum"_s, u"Type Player"_s, u"Field v%"_s, u"End Type"_s,
         u"Type Other"_s, u"Field w%"_s, u"End Type"_s, u"Function Make() As Player"_s,
         u"Return New Player"_s, u"End Function"_s, u"Function Name$()"_s, u"Return \"a\""_s,
         u"End Function"_s, u"Dim p As Player, flag As Boolean, c As Color, a%(2)"_s},
        {
            {"text into an Integer",
             {u"n% = \"5\""_s},
             mismatch(u"String"_s, u"'n%'"_s, u"Integer"_s)},
            {"text into a name without suffix",
             {u"x = \"hi\""_s},
             mismatch(u"String"_s, u"'x'"_s, u"Double"_s) + doubleHint},
            {"an object into a name without suffix",
             {u"r = Make()"_s},
             mismatch(u"Player"_s, u"'r'"_s, u"Double"_s) + doubleHint},
            {"a function's text into an Integer",
             {u"n% = Name$()"_s},
             mismatch(u"String"_s, u"'n%'"_s, u"Integer"_s)},
            {"text into a Boolean",
             {u"flag = \"yes\""_s},
             mismatch(u"String"_s, u"'flag'"_s, u"Boolean"_s)},
            {"an object into a String",
             {u"s$ = p"_s},
             mismatch(u"Player"_s, u"'s$'"_s, u"String"_s)},
            {"a number into an object", {u"p = 1"_s}, mismatch(u"Double"_s, u"'p'"_s, u"Player"_s)},
            {"an object of another type",
             {u"p = New Other"_s},
             mismatch(u"Other"_s, u"'p'"_s, u"Player"_s)},
            {"text into a field",
             {u"p.v% = \"a\""_s},
             mismatch(u"String"_s, u"field 'v%'"_s, u"Integer"_s)},
            {"text into an element",
             {u"a[0] = \"a\""_s},
             mismatch(u"String"_s, u"an array element"_s, u"Integer"_s)},
            {"conversions the language defines",
             {u"n% = 2.5"_s, u"s$ = 42"_s, u"t$ = flag"_s, u"flag = 3"_s, u"x = True"_s,
              u"n% = Color.Red"_s, u"c = 1"_s, u"s$ = Name$()"_s},
             {}},
            {"objects of their own type, Null and unknown values",
             {u"p = Make()"_s, u"p = New PLAYER"_s, u"p = Null"_s, u"x = Bar()"_s},
             {}},
            {"text into an Integer constant",
             {u"Const N% = \"5\""_s},
             errorAt(
                 17, 7,
                 u"cannot assign a value of type 'String' to constant 'N%' of type 'Integer'"_s)},
            {"an object into a Boolean constant",
             {u"Const Ok = 1, On As Boolean = Make()"_s},
             errorAt(
                 17, 15,
                 u"cannot assign a value of type 'Player' to constant 'On' of type 'Boolean'"_s)},
            {"constants the language converts or types by their value",
             {u"Const N% = 2.5, S$ = 42, B As Boolean = 3, T = \"a\", O = Make(), U = Name$()"_s},
             {}},
            {"text passed to an Integer parameter",
             {u"Sub S(k, n%)"_s, u"End Sub"_s, u"S 1, \"5\""_s},
             errorAt(
                 19, 6,
                 u"cannot pass a value of type 'String' to parameter 'n%' of type 'Integer'"_s)},
            {"an object of another type passed to an object parameter",
             {u"Function F(q As Player)"_s, u"Return 0"_s, u"End Function"_s,
              u"x = F(New Other)"_s},
             errorAt(20, 7,
                     u"cannot pass a value of type 'Other' to parameter 'q' of type 'Player'"_s)},
            {"text passed to a parameter without type",
             {u"Sub S(v)"_s, u"End Sub"_s, u"S Name$()"_s},
             errorAt(19, 3,
                     u"cannot pass a value of type 'String' to parameter 'v' of type 'Double'"_s) +
                 doubleHint},
            {"arguments the language converts",
             {u"Sub S(n%, t$, b As Boolean, q As Player, e As Color, list%())"_s, u"End Sub"_s,
              u"S 2.5, 42, 1, Make(), 0, a"_s, u"S flag, flag, 0.5, Null, Color.Red, a"_s,
              u"S Bar(), Name$(), c, p, c, a"_s},
             {}},
            {"text returned from an Integer function",
             {u"Function F%()"_s, u"Return \"5\""_s, u"End Function"_s},
             errorAt(
                 18, 8,
                 u"cannot return a value of type 'String' from function 'F%' of type 'Integer'"_s)},
            {"an object returned from an Integer function",
             {u"Function F() As Integer"_s, u"Return Make()"_s, u"End Function"_s},
             errorAt(
                 18, 8,
                 u"cannot return a value of type 'Player' from function 'F' of type 'Integer'"_s)},
            {"a number returned from an object function",
             {u"Function F() As Player"_s, u"If True Then"_s, u"  Return 1"_s, u"End If"_s,
              u"Return Null"_s, u"End Function"_s},
             errorAt(
                 19, 10,
                 u"cannot return a value of type 'Double' from function 'F' of type 'Player'"_s)},
            {"text returned from a function without type",
             {u"Function F()"_s, u"Return Name$()"_s, u"End Function"_s},
             errorAt(
                 18, 8,
                 u"cannot return a value of type 'String' from function 'F' of type 'Double'"_s) +
                 doubleHint},
            {"returns the language converts",
             {u"Function F() As Integer"_s, u"If flag Then"_s, u"Return 2.5"_s, u"End If"_s,
              u"Return c"_s, u"End Function"_s, u"Function G$()"_s, u"If flag Then"_s,
              u"Return 42"_s, u"End If"_s, u"Return Str(1)"_s, u"End Function"_s,
              u"Function H() As Player"_s, u"If flag Then"_s, u"Return Make()"_s, u"End If"_s,
              u"Return Bar()"_s, u"End Function"_s},
             {}},
        });
}
