// Programs that the plain translation got wrong, each built and run where the run shows it.
#include "EmitHelpers.h"

#include "semantics/SemanticErrorException.h"

using namespace Morvane;
using namespace Qt::StringLiterals;

// Here s% holds the number 5 and t$ the text "5". Wherever one of them meets the other, the number
// is turned into text first. Without that step the C code would add an integer to a char pointer,
// or compare the two, instead of joining or comparing text.
TEST(CEmitterMends, NumbersAndTruthValuesMeetStringsAsText) {
    const QString source = u"s% = 5\n"
                           "t$ = \"5\"\n"
                           "DebugPrint \"Score: \" + s%\n"
                           "DebugPrint \"Flag: \" + (s% > 3)\n"
                           "If t$ = s% Then\n"
                           "    DebugPrint \"equal\"\n"
                           "End If\n"
                           "Select t$\n"
                           "    Case 5\n"
                           "        DebugPrint \"five\"\n"
                           "End Select\n"
                           "DebugPrint s%\n"_s;
    const QString statements = mainStatements(emitSource(source));
    EXPECT_TRUE(statements.contains(
        u"MorvaneRuntime_DebugPrint(MorvaneRuntime_Concat(\"Score: \", MorvaneRuntime_Str(s_)));"_s))
        << statements.toStdString();
    // Both the conversion and the call matter: in C, == on two strings would compare their
    // addresses, and two equal texts can lie at different ones.
    EXPECT_TRUE(
        statements.contains(u"if (MorvaneRuntime_StringEquals(t_, MorvaneRuntime_Str(s_)))"_s));
    // A comparison joined to a string reads as True rather than 1: 5 > 3 gives "Flag: True". The
    // Select also matches its numeric Case 5 against the text "5".
    EXPECT_EQ(outputOf(source).toStdString(), "Score: 5\nFlag: True\nequal\nfive\n5\n");
}

TEST(CEmitterMends, StringLiteralsHoldNoTrigraphsOrRawControlCharacters) {
    EXPECT_EQ(CEmitter::State::EscapeString(u"Really?\?!"_s), u"Really?\\?!"_s);
    // The first question mark stays as it is and each one that follows another gets a backslash,
    // so no two are left side by side however long the run is.
    EXPECT_EQ(CEmitter::State::EscapeString(u"???"_s), u"?\\?\\?"_s);
    // Characters without a short escape become exactly three octal digits. C stops reading an
    // octal escape after three digits, so the e after \001 stays a letter; a hexadecimal \x1 would
    // take the e in as another digit.
    EXPECT_EQ(CEmitter::State::EscapeString(u"a\nb\rc\td\u0001e\u007f"_s),
              u"a\\nb\\rc\td\\001e\\177"_s);
    // The added backslashes exist only in the C source, so the running program must print the text
    // just as it was written.
    EXPECT_EQ(outputOf(u"DebugPrint \"Really?\?!\"\nDebugPrint \"?\?=?\?/?\?'\"\n"_s).toStdString(),
              "Really?\?!\n?\?=?\?/?\?'\n");
}

// Both names would come out as score_ if the suffix were simply dropped. The String takes the
// ending _str instead, which keeps the two C variables apart.
TEST(CEmitterMends, NamesThatDifferOnlyInTheirSuffixStayApart) {
    const QString source = u"score% = 3\n"
                           "score$ = \"three\"\n"
                           "DebugPrint score$ + \" \" + score%\n"_s;
    const QString unit = emitSource(source);
    EXPECT_TRUE(unit.contains(u"\nstatic long long score_;\nstatic const char* score_str;\n"_s))
        << unit.toStdString();
    EXPECT_EQ(outputOf(source).toStdString(), "three 3\n");

    // A routine's own name must not hide a global that differs from it only by its suffix,
    // nor may two fields of one type meet.
    const QString scoped = u"Type Pair\n"
                           "    Field x%, x$\n"
                           "End Type\n"
                           "total% = 40\n"
                           "Sub Show()\n"
                           "    Dim total$\n"
                           "    total$ = \"sum\"\n"
                           "    DebugPrint total$ + \" \" + total%\n"
                           "End Sub\n"
                           "Dim p As Pair\n"
                           "p = New Pair\n"
                           "p.x% = 2\n"
                           "p.x$ = \"two\"\n"
                           "Show\n"
                           "DebugPrint p.x$ + \" \" + p.x%\n"_s;
    // The scoped program repeats the clash in two more places: total$ is local to Show while
    // total% is global, and x% and x$ are fields of one struct.
    const QString scopedUnit = emitSource(scoped);
    EXPECT_TRUE(scopedUnit.contains(u"    long long x_;\n    const char* x_str;\n"_s))
        << scopedUnit.toStdString();
    // Because the local is total_str, the global total_ stays visible inside Show, which therefore
    // prints "sum 40". A shared spelling would make both halves of that line read the local.
    EXPECT_TRUE(scopedUnit.contains(u"    const char* total_str = \"\";\n"_s));
    EXPECT_EQ(outputOf(scoped).toStdString(), "sum 40\ntwo 2\n");
}

// The results tell the kinds of arithmetic apart: 7.0 / 2 keeps its fraction, while 7 / 2 stored
// in the Integer i% prints as 3. Both sums pass 2147483647, the largest 32-bit signed value, and
// must reach 2147483648; plain int arithmetic in C would overflow there.
TEST(CEmitterMends, FloatingExpressionsAreComputedInFloatingPoint) {
    const QString source = u"DebugPrint Str(7.0 / 2)\n"
                           "i% = 7 / 2\n"
                           "DebugPrint i%\n"
                           "DebugPrint &H7FFFFFFF + &H1\n"
                           "DebugPrint 2147483647 + 1\n"_s;
    EXPECT_EQ(outputOf(source).toStdString(), "3.5\n3\n2147483648\n2147483648\n");
}

// NextValue% counts its own calls, so a second evaluation would show. If each Case called it
// again, the first test would compare 1 with 5 and the second 2 with 1; no branch would match and
// calls would end at 2.
TEST(CEmitterMends, ComputedSelectorIsEvaluatedOnce) {
    const QString source = u"calls% = 0\n"
                           "Function NextValue%()\n"
                           "    calls = calls + 1\n"
                           "    Return calls\n"
                           "End Function\n"
                           "Select NextValue%()\n"
                           "    Case 5\n"
                           "        DebugPrint \"five\"\n"
                           "    Case 1\n"
                           "        DebugPrint \"one\"\n"
                           "End Select\n"
                           "DebugPrint calls\n"_s;
    // The selector's value goes into a local variable ahead of the first comparison, and the
    // branches test that variable instead of the call.
    EXPECT_TRUE(mainStatements(emitSource(source))
                    .contains(u"    long long __morvane_select_1 = NextValue_();\n"
                              "    if (__morvane_select_1 == 5)\n"_s));
    EXPECT_EQ(outputOf(source).toStdString(), "one\n1\n");
}

// The loop variable is declared in the for header, so its address can be registered only inside
// the body. It is unregistered at the end of the same pass, which keeps registrations from piling
// up and leaves none pointing at a variable whose scope has ended.
TEST(CEmitterMends, DebuggerSeesTheLoopVariableWhileTheBodyRuns) {
    const QString statements = mainStatements(emitSource(u"For i% = 1 To 2\n    Cls\nNext\n"_s));
    // The condition picks its direction from the sign of the step. Here the step is 1, so i_ <= 2
    // applies and the body runs for 1 and 2; a negative step would select i_ >= 2.
    EXPECT_EQ(statements.toStdString(),
              "    for (long long i_ = 1; ((1) >= 0 ? i_ <= 2 : i_ >= 2); i_ += 1)\n"
              "    {\n"
              "        MorvaneRuntime_DebugRegisterInteger(\"i%\", &i_);\n"
              "        MorvaneRuntime_Cls();\n"
              "        MorvaneRuntime_DebugUnregisterVariables(1);\n"
              "    }");
}

// C accepts only constant expressions as initializers at file scope. Greeting$ and Start% need a
// runtime call, so they are declared without const and filled in later, while Plain# is a bare
// number and stays a static const.
TEST(CEmitterMends, ConstantsThatCIsNotGivenAtFileScopeAreAssignedFirst) {
    const QString source = u"Const Greeting$ = \"Hello, \" + \"world\"\n"
                           "Const Start% = Rand(1, 1)\n"
                           "Const Plain# = 2.5\n"
                           "DebugPrint Greeting$\n"
                           "DebugPrint Start%\n"_s;
    const QString unit = emitSource(source);
    EXPECT_TRUE(unit.contains(u"\nstatic const char* Greeting_;\nstatic long long Start_;\n"
                              "static const double Plain_ = 2.5;\n"_s))
        << unit.toStdString();
    // The order counts: the runtime is initialized before its functions are called, and both
    // constants have their values before the first one is registered with the debugger or any
    // statement of the program reads them.
    EXPECT_TRUE(
        unit.contains(u"    MorvaneRuntime_Initialize();\n"
                      "    Greeting_ = MorvaneRuntime_Concat(\"Hello, \", \"world\");\n"
                      "    Start_ = MorvaneRuntime_Rand(1, 1);\n"
                      "    MorvaneRuntime_DebugRegisterString(\"Greeting$\", &Greeting_);\n"_s));
    // Rand(1, 1) leaves only one possible result, which makes the printed output predictable.
    EXPECT_EQ(outputOf(source).toStdString(), "Hello, world\n1\n");
}

// An array without a size starts as a null pointer, and the global one is checked to have a
// separate length of 0 beside it. ArrayLen must give 0 in both scopes before anything has been
// stored.
TEST(CEmitterMends, ArrayDeclaredWithEmptyParenthesesIsRuntimeManaged) {
    const QString source = u"Dim list%()\n"
                           "Sub Show()\n"
                           "    Dim names$()\n"
                           "    DebugPrint ArrayLen(names)\n"
                           "End Sub\n"
                           "DebugPrint ArrayLen(list)\n"
                           "Show\n"_s;
    const QString unit = emitSource(source);
    EXPECT_TRUE(unit.contains(
        u"static long long* list_ = NULL;\nstatic long long __morvane_len_list_ = 0;\n"_s));
    // For a String array the elements are themselves const char pointers, hence the second star.
    EXPECT_TRUE(unit.contains(u"    const char** names_ = NULL;\n"_s));
    EXPECT_EQ(outputOf(source).toStdString(), "0\n0\n");
}

// The flag is combined with the element type, so a reader of the descriptor learns both from one
// value. It is set for cells%, which has sizes, as well as for names$, which has none; the scalar
// size% carries its plain type.
TEST(CEmitterMends, ArrayFieldsAreMarkedInTheDebuggerDescriptors) {
    const QString unit = emitSource(u"Type Grid\n"
                                    "    Field cells%(3, 3), names$(), size%\n"
                                    "End Type\n"_s);
    EXPECT_TRUE(unit.contains(
        u"    { \"cells%\", (MorvaneDebugValueType)(MORVANE_DEBUG_VALUE_INTEGER | "
        "MORVANE_DEBUG_VALUE_ARRAY_FLAG), offsetof(Grid, cells_), NULL },\n"
        "    { \"names$\", (MorvaneDebugValueType)(MORVANE_DEBUG_VALUE_STRING | "
        "MORVANE_DEBUG_VALUE_ARRAY_FLAG), offsetof(Grid, names_), NULL },\n"
        "    { \"size%\", MORVANE_DEBUG_VALUE_INTEGER, offsetof(Grid, size_), NULL },\n"_s))
        << unit.toStdString();
    // Compiling is enough here, since offsetof fails to compile if a descriptor names a field that
    // the struct lacks.
    EXPECT_EQ(clangDiagnostics(unit).toStdString(), "");
}

// Each name here already has a meaning in C: int is a keyword, exit and printf are library
// functions and main is the entry point. Used unchanged, they would clash with those meanings, so
// they get the prefix mv_.
TEST(CEmitterMends, NamesOfCAndItsLibraryArePrefixedAndRoutinesAreStatic) {
    const QString source = u"Sub exit()\n"
                           "    DebugPrint \"bye\"\n"
                           "End Sub\n"
                           "int = 2\n"
                           "printf = int + 1\n"
                           "main = printf\n"
                           "exit\n"
                           "DebugPrint main\n"_s;
    const QString unit = emitSource(source);
    // The line breaks put around each expected text make it match only as a whole line, not as
    // part of a longer declaration.
    for (const QString &line : {u"static void mv_exit(void);"_s, u"static double mv_int;"_s,
                                u"static double mv_printf;"_s, u"static double mv_main;"_s}) {
        EXPECT_TRUE(unit.contains(u'\n' + line + u'\n')) << line.toStdString();
    }
    EXPECT_EQ(CEmitter::State::SanitizeIdentifier(u"while"_s), u"mv_while"_s);
    EXPECT_EQ(CEmitter::State::SanitizeIdentifier(u"NULL"_s), u"mv_NULL"_s);
    // The emitter uses names that begin with __morvane_ for its own variables, such as the length
    // kept beside an array. Prefixing a program's name of that form keeps the two from meeting.
    EXPECT_EQ(CEmitter::State::SanitizeIdentifier(u"__morvane_len_a"_s), u"mv___morvane_len_a"_s);
    // C tells upper from lower case, so While is no keyword and needs no prefix.
    EXPECT_EQ(CEmitter::State::SanitizeIdentifier(u"While"_s), u"While"_s);
    EXPECT_EQ(outputOf(source).toStdString(), "bye\n3\n");
}

// Scribble leaves 77 in its 16 elements so that Fresh may find them in reused stack memory;
// uncleared, its sum could be 16 * 77 = 1232 instead of 0. Skip jumps over the declaration of
// list%, which Resize makes runtime-managed, so the cleanup must not release an array that was
// never set up.
TEST(CEmitterMends, LocalArraysStartZeroedAndAreReleasedOnlyOnceDeclared) {
    const QString source = u"Sub Scribble()\n"
                           "    Dim junk%(16)\n"
                           "    For k% = 0 To 15\n"
                           "        junk[k] = 77\n"
                           "    Next\n"
                           "End Sub\n"
                           "Sub Fresh()\n"
                           "    Dim clean%(16)\n"
                           "    total% = 0\n"
                           "    For k% = 0 To 15\n"
                           "        total = total + clean[k]\n"
                           "    Next\n"
                           "    DebugPrint total\n"
                           "End Sub\n"
                           "Sub Skip()\n"
                           "    If True Then\n"
                           "        Goto later\n"
                           "        Dim list%(3)\n"
                           "        Resize list, 4\n"
                           "later:\n"
                           "        DebugPrint \"skipped\"\n"
                           "    End If\n"
                           "End Sub\n"
                           "Scribble\n"
                           "Fresh\n"
                           "Skip\n"_s;
    const QString unit = emitSource(source);
    EXPECT_TRUE(unit.contains(u"    long long clean_[16] = {0};\n"_s));
    EXPECT_EQ(outputOf(source).toStdString(), "0\nskipped\n");
    // A size known only at run time cannot take an initializer; the elements are cleared.
    const QString sizedAtRun = emitSource(u"n% = 3\nSub Make()\n    Dim v%(n)\nEnd Sub\n"_s);
    EXPECT_TRUE(
        sizedAtRun.contains(u"    long long v_[MorvaneRuntime_CheckArraySize(n_, \"v%\", "_s));
    // For an array sized at run time, sizeof is worked out at run time too, so the call clears all
    // the elements.
    EXPECT_TRUE(sizedAtRun.contains(u", 3, 9)];\n    __builtin_memset(v_, 0, sizeof(v_));\n"_s));
}

// Each call needs its own partial. With locals, Sum%(4) adds 4 + 3 + 2 + 1 + 0 = 10. With one
// shared variable the innermost assignment would leave 1 in it, every level would add that 1, and
// the result would be 4.
TEST(CEmitterMends, UndeclaredNamesOfARoutineAreItsOwnLocals) {
    const QString source = u"Function Sum%(n%)\n"
                           "    If n <= 0 Then\n"
                           "        Return 0\n"
                           "    End If\n"
                           "    partial = n\n"
                           "    rest = Sum%(n - 1)\n"
                           "    Return partial + rest\n"
                           "End Function\n"
                           "DebugPrint Sum%(4)\n"_s;
    const QString unit = emitSource(source);
    EXPECT_FALSE(unit.contains(u"static double partial;"_s));
    // Both names lack a suffix and so are Double. They are declared with the value 0.0 inside the
    // function.
    EXPECT_TRUE(functionText(unit, u"static long long Sum_(long long n_)"_s)
                    .contains(u"    double partial = 0.0;\n    double rest = 0.0;\n"_s));
    EXPECT_EQ(outputOf(source).toStdString(), "10\n");
}

// The source writes again and Again for the same label. C labels are case-sensitive, so both the
// label and the jump are written in capitals; the loop then runs until n reaches 3.
TEST(CEmitterMends, LabelsAndGotosShareOneSpelling) {
    const QString source = u"n% = 0\n"
                           "again:\n"
                           "n = n + 1\n"
                           "If n < 3 Then\n"
                           "    Goto Again\n"
                           "End If\n"
                           "DebugPrint n\n"_s;
    const QString statements = mainStatements(emitSource(source));
    EXPECT_TRUE(statements.contains(u"\nAGAIN:\n"_s));
    EXPECT_TRUE(statements.contains(u"        goto AGAIN;\n"_s));
    EXPECT_EQ(outputOf(source).toStdString(), "3\n");
}

// key_esc must become KEY_ESC, since C would not find the header's constant under another letter
// case.
TEST(CEmitterMends, RuntimeConstantsTakeTheHeadersSpellingAndNullIsTheNullPointer) {
    const QString source = u"Type Thing\n"
                           "    Field x%\n"
                           "End Type\n"
                           "Dim p As Thing\n"
                           "p = Null\n"
                           "If p = Null Then\n"
                           "    DebugPrint \"empty\"\n"
                           "End If\n"
                           "DebugPrint key_esc\n"_s;
    const QString statements = mainStatements(emitSource(source));
    // The assignment casts NULL to the object's pointer type, while the comparison uses it bare.
    EXPECT_TRUE(statements.contains(u"    p = ((Thing*)(NULL));\n    if (p == NULL)\n"_s))
        << statements.toStdString();
    EXPECT_TRUE(statements.contains(u"MorvaneRuntime_Str(KEY_ESC)"_s));
    EXPECT_EQ(outputOf(source).toStdString(), "empty\n1\n");
}

TEST(CEmitterMends, ANegativeSizeThatCSeesIsAnErrorOfTheCompiler) {
    // Gives the message of the semantic error, or an empty string when the source is emitted
    // without one; the last case expects just that.
    const auto emitError = [](const QString &source) -> QString {
        try {
            emitSource(source);
        } catch (const SemanticErrorException &error) {
            return error.Message();
        }
        return {};
    };
    // Line and column are those of the array's name in its Dim, not of the size expression: in Dim
    // a%(-1) the name starts at column 5.
    const auto negative = [](int line, int column, int size, const QString &name) {
        return u"/m.mv:"_s + QString::number(line) + u':' + QString::number(column) +
               u": semantic error: size "_s + QString::number(size) + u" of array '"_s + name +
               u"' is negative"_s;
    };
    // The sizes are worked out from literals and constants before the comparison with zero. N -
    // &H5 with N = 2 gives -3 and is refused, whereas M - 4 with M = 4 gives 0, which is allowed.
    const struct {
        const char *name;
        QString source;
        QString expected;
    } cases[] = {
        {"a negative literal", u"Dim a%(-1)\n"_s, negative(1, 5, -1, u"a%"_s)},
        {"a negative Integer constant", u"Const N% = -2\nDim a%(N%)\n"_s,
         negative(2, 5, -2, u"a%"_s)},
        {"arithmetic of constants", u"Const N% = 2\nDim g%(3, N - &H5)\n"_s,
         negative(2, 5, -3, u"g%"_s)},
        {"inside a routine", u"Sub S()\n    Dim a%(-1)\nEnd Sub\n"_s, negative(2, 9, -1, u"a%"_s)},
        {"empty and worked-out sizes", u"Const M% = 4\nDim z%(0), b%(M - 4, 2 * M)\n"_s, {}},
    };
    for (const auto &check : cases)
        EXPECT_EQ(emitError(check.source).toStdString(), check.expected.toStdString())
            << check.name;
}
