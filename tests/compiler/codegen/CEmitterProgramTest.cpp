/*
 * Checks the text of whole C units that CEmitter writes for small source programs. A test binds a
 * source, has it emitted through the shared helpers, and compares the unit with a stored fixture,
 * an exact function text or single lines. The comparisons include spacing and line breaks, so a
 * change in the emitter's layout has to be matched here and in the fixtures. Some units also go to
 * clangDiagnostics, which has to return nothing.
 */
#include "EmitHelpers.h"

#include "support/Errors.h"

#include <QBuffer>

using namespace Morvane;
using namespace Qt::StringLiterals;

namespace {

// A failed open is reported with the path but does not stop the test, since a fatal assertion
// cannot be used in a function that returns a value. The text is then empty. Files are read
// without text translation, so carriage returns in a fixture would reach the comparison.
QString readFile(const QString &path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// The name selects the fixture to read, while sourcePath is only the text handed to the emitter.
// Keeping them apart makes the expected unit independent of where the sources are checked out.
QString emitExpectedFixture(const QString &name, bool useStandardMain, const QString &sourcePath) {
    const QString source = readFile(codegenFixture(u"expected/"_s + name + u".mv"_s));
    return emitProgram(bindSource(source), useStandardMain, sourcePath);
}

// An empty result means that Emit accepted its arguments. Only ArgumentError is caught; another
// exception leaves the helper and fails the test.
QString argumentErrorOf(QTextStream *writer, std::shared_ptr<const BoundProgram> program,
                        const QString &sourceFile) {
    try {
        CEmitter::Emit(writer, std::move(program), sourceFile, true);
    } catch (const ArgumentError &error) {
        return error.parameterName();
    }
    return {};
}

} // namespace

// Sections, hooks and registrations of a program without enums, user types or routines:
// the include, the comment, the five built-in descriptors, globals, the body and WinMain.
TEST(CEmitterProgram, WritesAProgramWithoutTypesOrRoutinesAsExpected) {
    const QString unit = emitExpectedFixture(u"minimal"_s, false, u"C:\\games\\minimal.mv"_s);
    EXPECT_EQ(unit.toStdString(), readFile(codegenFixture(u"expected/minimal.c"_s)).toStdString());
    // The fixture pins the text, but an error copied into it would pass; running clang over the
    // same unit shows whether it is acceptable C.
    EXPECT_EQ(clangDiagnostics(unit).toStdString(), "");
}

TEST(CEmitterProgram, WritesEverySectionInOrderAsExpected) {
    // Here true selects the standard main, where the minimal fixture uses WinMain.
    const QString unit = emitExpectedFixture(u"sections"_s, true, u"/home/player/sections.mv"_s);
    EXPECT_EQ(unit.toStdString(), readFile(codegenFixture(u"expected/sections.c"_s)).toStdString());
    EXPECT_EQ(clangDiagnostics(unit).toStdString(), "");
}

TEST(CEmitterProgram, RefusesMissingArgumentsBeforeWritingAnything) {
    const auto program = bindSource(u"x = 1\n"_s);
    QString text;
    QTextStream writer(&text);
    EXPECT_EQ(argumentErrorOf(nullptr, program, u"/m.mv"_s), u"writer"_s);
    EXPECT_EQ(argumentErrorOf(&writer, nullptr, u"/m.mv"_s), u"program"_s);
    EXPECT_EQ(argumentErrorOf(&writer, program, QString()), u"sourceFile"_s);
    // A path of blanks alone counts as missing, just like the null string before it.
    EXPECT_EQ(argumentErrorOf(&writer, program, u"   "_s), u"sourceFile"_s);
    // Flushing first leaves no output waiting in the stream, where the emptiness check would miss
    // it.
    writer.flush();
    EXPECT_TRUE(text.isEmpty());
}

TEST(CEmitterProgram, HeaderCommentCannotEndEarlyOrSpliceLines) {
    const auto program = bindSource(u"x = 1\n"_s);
    const struct {
        QString path;
        QString comment;
    } cases[] = {
        {u"/games/a*/b.mv"_s, u"/* Generated from /games/a*\\/b.mv */"_s},
        {u"C:\\games\\demo.mv"_s, u"/* Generated from C:\\\\games\\\\demo.mv */"_s},
        {u"/games/odd\nname.mv"_s, u"/* Generated from /games/odd\\nname.mv */"_s},
    };
    for (const auto &entry : cases) {
        const QStringList lines = emitProgram(program, true, entry.path).split(u'\n');
        // This has to be fatal, because the next line reads the third element.
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[2], entry.comment);
    }
}

// The number goes into the exit label and, for a function, into the result variable. Name$ gets 1,
// Tick gets 2, and the program body follows with 3.
TEST(CEmitterProgram, NumbersRoutinesInOrderAndGivesTheBodyTheNextNumber) {
    const QString unit = emitSource(u"Function Name$()\n"
                                    "    Return \"x\"\n"
                                    "End Function\n"
                                    "Sub Tick()\n"
                                    "    Return\n"
                                    "End Sub\n"
                                    "Tick\n"_s);
    // The type suffix $ turns into an underscore in the C name. Return stores its value and jumps
    // to the exit label instead of returning directly, so the frame pushed at the start is popped
    // before the function is left.
    EXPECT_EQ(functionText(unit, u"static const char* Name_(void)"_s).toStdString(),
              "static const char* Name_(void)\n"
              "{\n"
              "    const char* __morvane_result_1 = \"\";\n"
              "    MorvaneRuntime_DebugPushFrame();\n"
              "    MorvaneRuntime_DebugStatement(\"/m.mv\", 2, 5);\n"
              "    __morvane_result_1 = \"x\";\n"
              "    goto __morvane_exit_1;\n"
              "__morvane_exit_1:\n"
              "    MorvaneRuntime_DebugPopFrame();\n"
              "    return __morvane_result_1;\n"
              "}\n");
    // A Sub has no result variable, and its bare Return gets the hook for statements without
    // runtime calls, unlike the Return of a text above.
    EXPECT_EQ(functionText(unit, u"static void Tick(void)"_s).toStdString(),
              "static void Tick(void)\n"
              "{\n"
              "    MorvaneRuntime_DebugPushFrame();\n"
              "    MorvaneRuntime_DebugStatementWithoutRuntimeCalls(\"/m.mv\", 5, 5);\n"
              "    goto __morvane_exit_2;\n"
              "__morvane_exit_2:\n"
              "    MorvaneRuntime_DebugPopFrame();\n"
              "    return;\n"
              "}\n");
    EXPECT_TRUE(unit.contains(u"\n__morvane_exit_3:\n    MorvaneRuntime_DebugPopFrame();\n"_s));
    // The prototypes stand together in source order, so C code can call a routine whose definition
    // comes later.
    EXPECT_TRUE(unit.contains(u"static const char* Name_(void);\nstatic void Tick(void);\n\n"_s));
}

TEST(CEmitterProgram, EntryPointIsMainOrWinMain) {
    const auto program = bindSource(u"x = 1\n"_s);
    // Matching the end of the unit also proves that nothing follows main. For WinMain only the
    // text up to the call of MorvaneProgram_Main is checked.
    EXPECT_TRUE(
        emitProgram(program, true)
            .endsWith(u"int main(int argc, char** argv)\n{\n    (void)argc;\n    (void)argv;\n"
                      "    int exitCode = MorvaneProgram_Main();\n"
                      "    MorvaneRuntime_Exit(exitCode);\n    return exitCode;\n}\n"_s));
    EXPECT_TRUE(
        emitProgram(program, false)
            .contains(u"int WinMain(void* instance, void* previousInstance, char* commandLine, "
                      "int showCommand)\n{\n    (void)instance;\n    (void)previousInstance;\n"
                      "    (void)commandLine;\n    (void)showCommand;\n"
                      "    int exitCode = MorvaneProgram_Main();\n"_s));
}

TEST(CEmitterProgram, IntegerConstantsBecomeEnumeratorsAndOthersStaticObjects) {
    // An enumerator is a constant expression in C, so Size_ can give the dimension of the static
    // array cells_, which a static const object could not do portably. Again% stays an enumerator
    // because it merely names another one, and &H10 is written as 16.
    const QString unit = emitSource(u"Const Size% = 100\n"
                                    "Const Ratio# = 0.5\n"
                                    "Const Again% = Size\n"
                                    "Const Hex% = &H10\n"
                                    "Const Twice% = 10 * 2\n"
                                    "Dim cells%(Size)\n"_s);
    // C wants a constant there, so an Integer computed from whole literals keeps the Double form.
    for (const QString &line :
         {u"enum { Size_ = 100 };"_s, u"static const double Ratio_ = 0.5;"_s,
          u"enum { Again_ = Size_ };"_s, u"enum { Hex_ = 16 };"_s,
          u"static const long long Twice_ = ((long long)((((double)(10)) * 2)));"_s,
          u"MORVANE_RUNTIME_POINTER_FREE(static long long cells_[Size_];)"_s}) {
        // The line break on both sides makes this match a complete line, not a part of a longer
        // one.
        EXPECT_TRUE(unit.contains(u'\n' + line + u'\n')) << line.toStdString();
    }
    EXPECT_TRUE(unit.contains(u"MorvaneRuntime_DebugRegisterDouble(\"Ratio#\", &Ratio_);"_s));
    // An enumerator has no address to register, while Ratio_ is an object and can be passed as
    // &Ratio_.
    EXPECT_FALSE(unit.contains(u"\"Size%\""_s));
    EXPECT_EQ(clangDiagnostics(unit).toStdString(), "");
}

TEST(CEmitterProgram, DimWithDimensionsWinsOverTheModelsEntryOfTheSameGlobal) {
    const QString unit = emitSource(u"Dim grid%(3, 4)\ngrid[0, 0] = 1\n"_s);
    // The global is known both from its Dim statement and from the model's list; a second
    // declaration would show as a count of 2. The dimensions 3 and 4 are element counts and go
    // into the C array unchanged.
    EXPECT_EQ(unit.count(u"static long long grid_"_s), 1);
    EXPECT_TRUE(unit.contains(u"MORVANE_RUNTIME_POINTER_FREE(static long long grid_[3][4];)\n"_s));
}

// Top-level fixed arrays of numbers and truth values are declared where the collector does not
// look for pointers; arrays of strings and objects, and scalars, are not.
TEST(CEmitterProgram, TopLevelArraysOfNumbersArePointerFree) {
    const QString unit =
        emitSource(u"Type Point\n    Field x%\nEnd Type\n"
                   "Dim counts%(4), ratios#(2, 2), scales!(3), flags(2) As Boolean\n"
                   "Dim names$(4), points(4) As Point, total%\n"_s);
    for (const QString &line : {u"MORVANE_RUNTIME_POINTER_FREE(static long long counts_[4];)"_s,
                                u"MORVANE_RUNTIME_POINTER_FREE(static double ratios_[2][2];)"_s,
                                u"MORVANE_RUNTIME_POINTER_FREE(static float scales_[3];)"_s,
                                u"MORVANE_RUNTIME_POINTER_FREE(static bool flags[2];)"_s,
                                u"static const char* names_[4];"_s, u"static Point* points[4];"_s,
                                u"static long long total_;"_s})
        EXPECT_TRUE(unit.contains(u'\n' + line + u'\n')) << line.toStdString();
    EXPECT_EQ(clangDiagnostics(unit).toStdString(), "");
}

TEST(CEmitterProgram, EnumeratedValuesAreIntegersForTheDebugger) {
    const QString unit = emitSource(u"Enum Color\n"
                                    "    Red\n"
                                    "    Blue = 4\n"
                                    "End Enum\n"
                                    "Type Brush\n"
                                    "    Field tint As Color\n"
                                    "End Type\n"
                                    "Dim current As Color\n"
                                    "current = Color.Blue\n"_s);
    // Red has no value and starts at 0. The casts give both members the type long long, the same
    // as an Integer.
    EXPECT_TRUE(unit.contains(u"/* Enum Color */\n#define Color_Red ((long long)0)\n"
                              "#define Color_Blue ((long long)4)\n\n"_s));
    EXPECT_TRUE(unit.contains(
        u"    { \"tint\", MORVANE_DEBUG_VALUE_INTEGER, offsetof(Brush, tint), NULL },\n"_s));
    EXPECT_TRUE(unit.contains(u"MorvaneRuntime_DebugRegisterInteger(\"current\", &current);"_s));
    EXPECT_TRUE(mainStatements(unit).contains(u"    current = Color_Blue;"_s));
}

// A stream over a device gets the unit in pieces, a stream over a string has it appended
// in place; both get the same text, also past the size of one piece.
TEST(CEmitterProgram, WritesTheSameUnitToADeviceAsToAString) {
    QString source = u"Dim x%\n"_s;
    for (int line = 0; line < 2000; ++line)
        source += u"x = x + 1\n"_s;
    const auto program = bindSource(source);
    const QString inString = emitProgram(program);
    // Guards the test itself: a short unit might fit into one piece and would no longer exercise
    // the split.
    ASSERT_GT(inString.size(), 100000);

    QBuffer device;
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    {
        // The stream's destructor flushes it, so the inner block has to end before the device's
        // data is read.
        QTextStream writer(&device);
        CEmitter::Emit(&writer, program, u"/m.mv"_s, true);
    }
    // A plain truth check keeps a failure from printing two texts of more than 100000 characters.
    EXPECT_TRUE(QString::fromUtf8(device.data()) == inString);

    // Text already in the string stays before the unit.
    QString text = u"// before\n"_s;
    QTextStream writer(&text);
    CEmitter::Emit(&writer, program, u"/m.mv"_s, true);
    writer.flush();
    EXPECT_TRUE(text == u"// before\n"_s + inString);
}
