/*
 * Checks the C text written for single statements: labels, jumps, loops, selections, declarations
 * in blocks and the debug hooks in front of statements. Tests either cut one routine out of the
 * emitted unit, with its hooks, or take the statements of the program body, where the statement
 * hooks do not appear in the expected text. Hook positions are line and column in the source
 * string, so adding a line to a source shifts the numbers expected below it. The last test drives
 * CEmitter::State directly with nodes built by hand.
 */
#include "EmitHelpers.h"

#include "support/Errors.h"

using namespace Morvane;
using namespace Qt::StringLiterals;

namespace {

// The signature is the exact C text of the definition, not the name in the source. The whole unit
// is emitted first, so the source may hold other routines and types too.
QString routineBody(const QString &source, const QString &signature) {
    return functionText(emitSource(source), signature);
}

} // namespace

TEST(CEmitterStatements, LabelsStandOneLevelOutWithTheirHookAfterThem) {
    // Label names are written in upper case, both at the label and in the goto. The hook follows
    // the label, so a jump to it passes the hook again.
    const QString body = routineBody(u"Sub Run()\n"
                                     "start:\n"
                                     "    If True Then\n"
                                     "inner:\n"
                                     "        Goto start\n"
                                     "    End If\n"
                                     "End Sub\n"_s,
                                     u"static void Run(void)"_s);
    EXPECT_TRUE(body.contains(
        u"\nSTART:\n    MorvaneRuntime_DebugStatementWithoutRuntimeCalls(\"/m.mv\", 2, 1);\n"_s))
        << body.toStdString();
    EXPECT_TRUE(
        body.contains(u"\n    INNER:\n        "
                      "MorvaneRuntime_DebugStatementWithoutRuntimeCalls(\"/m.mv\", 4, 1);\n"
                      "        MorvaneRuntime_DebugStatementWithoutRuntimeCalls(\"/m.mv\", 5, 9);\n"
                      "        goto START;\n"_s))
        << body.toStdString();
}

TEST(CEmitterStatements, ReturnInASubOnlyJumpsToTheExit) {
    const QString body =
        routineBody(u"Sub Stop()\n    Return\nEnd Sub\n"_s, u"static void Stop(void)"_s);
    // The jump is written even though the exit label is the very next line; the emitter does not
    // leave it out.
    EXPECT_TRUE(
        body.contains(u"    MorvaneRuntime_DebugStatementWithoutRuntimeCalls(\"/m.mv\", 2, 5);\n"
                      "    goto __morvane_exit_1;\n__morvane_exit_1:\n"_s))
        << body.toStdString();
}

TEST(CEmitterStatements, ForLoopsCompareByTheSignOfTheirStep) {
    // The step's sign is tested in the C condition itself. With -1 the test -1 >= 0 is false, so
    // i_ >= 1 applies and the loop runs from 10 down to 1. Without a Step the value is 1, which
    // selects j_ <= 3 and gives the passes 1, 2 and 3.
    const QString statements = mainStatements(emitSource(u"For i% = 10 To 1 Step -1\n"
                                                         "Next\n"
                                                         "For j% = 1 To 3\n"
                                                         "Next\n"_s));
    // The counter lives in the for header, but it is registered and unregistered inside the body,
    // so every pass leaves the registrations balanced.
    EXPECT_EQ(statements.toStdString(),
              "    for (long long i_ = 10; (((-1)) >= 0 ? i_ <= 1 : i_ >= 1); i_ += (-1))\n"
              "    {\n"
              "        MorvaneRuntime_DebugRegisterInteger(\"i%\", &i_);\n"
              "        MorvaneRuntime_DebugUnregisterVariables(1);\n"
              "    }\n"
              "    for (long long j_ = 1; ((1) >= 0 ? j_ <= 3 : j_ >= 3); j_ += 1)\n"
              "    {\n"
              "        MorvaneRuntime_DebugRegisterInteger(\"j%\", &j_);\n"
              "        MorvaneRuntime_DebugUnregisterVariables(1);\n"
              "    }");
}

TEST(CEmitterStatements, SelectWithOnlyCaseElseRunsItsBlock) {
    const QString statements = mainStatements(emitSource(u"n% = 1\n"
                                                         "Select n\n"
                                                         "    Case Else\n"
                                                         "        n = 2\n"
                                                         "End Select\n"_s));
    // With no case values there is nothing to compare, so n does not appear in the condition. The
    // block still goes into an if, here with the constant true.
    EXPECT_EQ(statements.toStdString(),
              "    n_ = 1;\n    if (true)\n    {\n        n_ = 2;\n    }");
}

TEST(CEmitterStatements, BlockUnregistersWhatItsDeclarationsRegistered) {
    const QString body = routineBody(u"Sub Run()\n"
                                     "    If True Then\n"
                                     "        Dim a%, b$, grid#(2, 2)\n"
                                     "        Const Limit% = 3\n"
                                     "    End If\n"
                                     "End Sub\n"_s,
                                     u"static void Run(void)"_s);
    // The 3 has to equal the registrations made in the block: a%, b$ and Limit%. The fixed array
    // grid# is declared without one and must not be counted. The hook of the Dim comes after all
    // of its declarations, when the variables are already registered, and the hook of the Const
    // likewise follows its own.
    EXPECT_TRUE(body.contains(u"    {\n"
                              "        long long a_ = 0;\n"
                              "        MorvaneRuntime_DebugRegisterInteger(\"a%\", &a_);\n"
                              "        const char* b_ = \"\";\n"
                              "        MorvaneRuntime_DebugRegisterString(\"b$\", &b_);\n"
                              "        double grid_[2][2] = {0};\n"
                              "        MorvaneRuntime_DebugStatement(\"/m.mv\", 3, 9);\n"
                              "        const long long Limit_ = 3;\n"
                              "        MorvaneRuntime_DebugRegisterInteger(\"Limit%\", &Limit_);\n"
                              "        MorvaneRuntime_DebugStatement(\"/m.mv\", 4, 9);\n"
                              "        MorvaneRuntime_DebugUnregisterVariables(3);\n"
                              "    }\n"_s))
        << body.toStdString();
}

TEST(CEmitterStatements, DoLoopsTestWhereTheirConditionStands) {
    const QString statements = mainStatements(emitSource(u"n% = 0\n"
                                                         "Do\n"
                                                         "Loop\n"
                                                         "Do Until n > 2\n"
                                                         "Loop\n"
                                                         "Do\n"
                                                         "Loop Until n > 3\n"
                                                         "Do\n"
                                                         "Loop While n < 1\n"_s));
    // A condition after Do becomes a while that may run zero times; one after Loop becomes a
    // do-while that runs at least once. Until is written as the negated condition, While as it
    // stands, and a Do without a condition loops on true.
    EXPECT_EQ(statements.toStdString(), "    n_ = 0;\n"
                                        "    while (true)\n    {\n    }\n"
                                        "    while (!(n_ > 2))\n    {\n    }\n"
                                        "    do\n    {\n    }\n    while (!(n_ > 3));\n"
                                        "    do\n    {\n    }\n    while (n_ < 1);");
}

TEST(CEmitterStatements, RepeatWhileAndIfChains) {
    const QString statements = mainStatements(emitSource(u"n% = 0\n"
                                                         "Repeat\n"
                                                         "    n = n + 1\n"
                                                         "Until n >= 3\n"
                                                         "While n\n"
                                                         "Wend\n"
                                                         "If n = 1 Then\n"
                                                         "ElseIf n = 2 Then\n"
                                                         "Else\n"
                                                         "End If\n"_s));
    // The Integer sum is used only if the runtime calls it exact; otherwise the addition is done
    // in Double and converted back. A number as a condition, as in While n, is cast to bool,
    // whereas a comparison needs no cast. The = of the If conditions becomes ==.
    EXPECT_EQ(
        statements.toStdString(),
        "    n_ = 0;\n"
        "    do\n    {\n        n_ = (MorvaneRuntime_IsExact(MorvaneRuntime_ExactSum(n_, 1)) ? "
        "MorvaneRuntime_ExactSum(n_, 1) : ((long long)((((double)(n_)) + 1))));\n    }\n"
        "    while (!(n_ >= 3));\n"
        "    while (((bool)(n_)))\n    {\n    }\n"
        "    if (n_ == 1)\n    {\n    }\n"
        "    else if (n_ == 2)\n    {\n    }\n"
        "    else\n    {\n    }");
}

// The pointer and length of a runtime-managed array are declared where the block starts,
// so its release at the block's end never meets an undeclared variable.
TEST(CEmitterStatements, LocalRuntimeManagedArraysAreDeclaredAtTheBlockStart) {
    const QString body = routineBody(u"Sub Run()\n"
                                     "    If True Then\n"
                                     "        Cls\n"
                                     "        Dim sized%(10), open$(), fixed#(4)\n"
                                     "        Resize sized, 20\n"
                                     "        Resize open, 2\n"
                                     "    End If\n"
                                     "End Sub\n"_s,
                                     u"static void Run(void)"_s);
    // The pointers and lengths come before Cls, although the Dim stands after it in the source.
    // The allocation stays at the place of the Dim: sized% gets 10 elements and open$() gets 0.
    // Each call names the column of its own variable, 13 and 25, not that of the Dim. The array
    // fixed# has constant bounds and stays an ordinary C array declared in place.
    EXPECT_TRUE(body.contains(u"    {\n"
                              "        long long* sized_ = NULL;\n"
                              "        long long __morvane_len_sized_ = 0;\n"
                              "        const char** open_ = NULL;\n"
                              "        long long __morvane_len_open_ = 0;\n"
                              "        MorvaneRuntime_DebugStatement(\"/m.mv\", 3, 1);\n"
                              "        MorvaneRuntime_Cls();\n"
                              "        MorvaneRuntime_ResizeArray((void**)&sized_, sizeof(long "
                              "long), &__morvane_len_sized_, "
                              "10, \"sized%\", \"/m.mv\", 4, 13);\n"
                              "        MorvaneRuntime_ResizeArray((void**)&open_, sizeof(const "
                              "char*), &__morvane_len_open_, "
                              "0, \"open$\", \"/m.mv\", 4, 25);\n"
                              "        double fixed_[4] = {0};\n"_s))
        << body.toStdString();
    // Two releases for two managed arrays; the fixed array needs none. They stand last in the
    // block, after the Resize statements that may have moved the storage.
    EXPECT_EQ(body.count(u"MorvaneRuntime_FreeArray"_s), 2);
    EXPECT_TRUE(
        body.contains(u"        MorvaneRuntime_FreeArray((void**)&sized_, &__morvane_len_sized_);\n"
                      "        MorvaneRuntime_FreeArray((void**)&open_, &__morvane_len_open_);\n"
                      "    }\n"_s));
}

TEST(CEmitterStatements, TopLevelDimOfAScalarWritesOnlyItsHook) {
    const QString statements = mainStatements(emitSource(u"Dim n%, list%()\n"_s));
    // The scalar n% adds no statement to the body. The open array list%() does: it is resized to 0
    // elements at column 9, where its name starts.
    EXPECT_EQ(statements.toStdString(), "    MorvaneRuntime_ResizeArray((void**)&list_, "
                                        "sizeof(long long), &__morvane_len_list_, 0, "
                                        "\"list%\", \"/m.mv\", 1, 9);");
}

TEST(CEmitterStatements, LocalScalarsStartFromTheirDefaults) {
    // Thing is declared after the routine that uses it, so the unit must not depend on the source
    // order of types and routines. A String starts as an empty text and not as NULL, while an
    // object reference starts as NULL.
    const QString body = routineBody(u"Sub Run()\n"
                                     "    Dim s$, b As Boolean, f!, o As Thing\n"
                                     "End Sub\n"
                                     "Type Thing\n"
                                     "    Field x%\n"
                                     "End Type\n"_s,
                                     u"static void Run(void)"_s);
    for (const QString &line : {u"    const char* s_ = \"\";"_s, u"    bool b = false;"_s,
                                u"    float f_ = 0.0f;"_s, u"    Thing* o = NULL;"_s}) {
        EXPECT_TRUE(body.contains(line + u'\n')) << line.toStdString();
    }
    // An object is registered by the address of its pointer together with the descriptor of its
    // type.
    EXPECT_TRUE(body.contains(
        u"MorvaneRuntime_DebugRegisterObject(\"o\", (void* const*)&o, &MorvaneDebugType_Thing);"_s));
}

// Where no debugger runs, a statement keeps its location only when the runtime may report a
// failure at it without a location of its own: when it calls a system function or a routine the
// program does not define, allocates, or works on text.
TEST(CEmitterStatements, OnlyStatementsThatMayFailInTheRuntimeKeepTheirLocation) {
    const QString unit = emitSource(u"Type Point\n    Field x%\nEnd Type\n"
                                    "Function Twice%(k%)\n    Return k * 2\nEnd Function\n"
                                    "Function Name$(k%)\n    Return k\nEnd Function\n"
                                    "Sub Show(text$)\nEnd Sub\n"
                                    "Dim n%, s$, p As Point\n"
                                    "n = n + 1\n"
                                    "n = Twice%(n)\n"
                                    "Show n\n"
                                    "s = s + \"x\"\n"
                                    "n = StringLen(s)\n"
                                    "p = New Point\n"
                                    "If n > 1 Then\n"
                                    "ElseIf Sqrt(n) > 1 Then\n"
                                    "End If\n"
                                    "While n < 3\n"
                                    "    n = Floor(n)\n"
                                    "Wend\n"
                                    "Beep n\n"
                                    "p.x% = 2\n"_s);
    // Returns the name of the hook written for a position. It finds the argument list, such as
    // ("/m.mv", 13, 1); and goes back to the space before it; the text between is the function
    // name. The closing parenthesis in the pattern keeps column 1 from matching a longer number,
    // and the opening one passes over runtime calls that take a position as later arguments.
    const auto hookOf = [&unit](int line, int column) {
        const QString position =
            u"(\"/m.mv\", "_s + QString::number(line) + u", "_s + QString::number(column) + u");"_s;
        const qsizetype end = unit.indexOf(position);
        const qsizetype start = unit.lastIndexOf(u' ', end) + 1;
        return unit.mid(start, end - start).toStdString();
    };
    const std::string kept = "MorvaneRuntime_DebugStatement";
    const std::string dropped = "MorvaneRuntime_DebugStatementWithoutRuntimeCalls";
    EXPECT_EQ(hookOf(5, 5), dropped);
    EXPECT_EQ(hookOf(8, 5), kept); // Return converts the number to text
    // Arithmetic on numbers drops the location, even though an Integer sum is written with calls
    // to runtime helpers.
    EXPECT_EQ(hookOf(13, 1), dropped);
    // Twice% is defined by the program, so its own statements carry hooks and the call needs no
    // location.
    EXPECT_EQ(hookOf(14, 1), dropped);
    EXPECT_EQ(hookOf(15, 1), kept); // n is converted to text for Show
    EXPECT_EQ(hookOf(16, 1), kept);
    // The three lines from here cover one reason each: joining text, calling the system function
    // StringLen, and allocating with New.
    EXPECT_EQ(hookOf(17, 1), kept);
    EXPECT_EQ(hookOf(18, 1), kept);
    EXPECT_EQ(hookOf(19, 1), kept); // the ElseIf calls Sqrt under the If's location
    // Only the condition n < 3 counts for the While. The Floor call in its body has a hook of its
    // own, which keeps its location.
    EXPECT_EQ(hookOf(22, 1), dropped);
    EXPECT_EQ(hookOf(23, 5), kept);
    EXPECT_EQ(hookOf(25, 1), kept); // Beep is C code of its own
    // Storing a number in a field neither calls a system function nor allocates nor touches text.
    EXPECT_EQ(hookOf(26, 1), dropped);
}

TEST(CEmitterStatements, HooksCarryTheStatementsPosition) {
    const QString unit = emitSource(u"Sub Run()\n"
                                    "    If True Then\n"
                                    "    End If\n"
                                    "End Sub\n"
                                    "\n\n\n\n\n\n\n"
                                    "    Run\n"_s);
    EXPECT_TRUE(
        unit.contains(u"    MorvaneRuntime_DebugStatementWithoutRuntimeCalls(\"/m.mv\", 12, 1);\n"
                      "    Run();\n"_s));
    // The empty block of the If has no statement, so it gets no hook.
    EXPECT_TRUE(unit.contains(u"    if (true)\n    {\n    }\n"_s));
}

// A statement the emitter cannot write ends the emission; the writer still gets every line
// finished before it, and nothing of the line it was building.
TEST(CEmitterStatements, FailedStatementLeavesOnlyFinishedLines) {
    const auto program = bindSource(u"Dim n%\n"_s);
    // The nodes are built by hand to get a statement the emitter refuses. This left side is an
    // ordinary Integer variable, so the failure has to come from the right side.
    const auto n = std::make_shared<const BoundVariableExpression>(
        eSemanticType::Integer, std::nullopt,
        std::make_shared<const DeclaredSymbol>(
            DeclaredSymbol{u"n%"_s, eDeclaredSymbolKind::Variable, eSemanticType::Integer,
                           u"/m.mv"_s, 1, 5, std::nullopt, 0}));
    const auto number = std::make_shared<const BoundLiteralExpression>(
        eSemanticType::Integer, std::nullopt, qint64(4), eSemanticType::Integer);
    // Indexes the literal 4 as if it were an array, which has no form in the emitted C.
    const auto unwritable = std::make_shared<const BoundIndexExpression>(
        number,
        std::make_shared<const std::vector<std::shared_ptr<const BoundExpression>>>(
            std::vector<std::shared_ptr<const BoundExpression>>{number}),
        eSemanticType::Integer, std::nullopt);
    const BoundAssignmentStatement assignment(BoundSourceLocation{u"/m.mv"_s, 2, 1}, n, unwritable);
    QString text;
    QTextStream writer(&text);
    {
        // The state ends with this block, before the writer is flushed and its text is compared.
        CEmitter::State state(writer, program, u"/m.mv"_s, true);
        EXPECT_THROW(state.EmitStatement(assignment, 1, false), InvalidOperationError);
    }
    writer.flush();
    // The hook was a finished line when the exception came, so it is kept. The assignment had not
    // been completed, and not even its left side n_ may show up.
    EXPECT_EQ(text.toStdString(),
              "    MorvaneRuntime_DebugStatementWithoutRuntimeCalls(\"/m.mv\", 2, 1);\n");
}
