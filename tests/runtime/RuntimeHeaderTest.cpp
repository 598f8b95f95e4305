/*
 * Checks the runtime's C header against the compiler's own tables by generating C and C++ source
 * and letting clang check it. The units are built from the signatures in SystemFunctionFacts and
 * the names in RuntimeConstants, so an entry without a matching declaration fails here.
 * compileUnit writes a unit to a temporary file and adds the warnings and the include path;
 * runClang returns the exit code with clang's output, which the tests print on failure. Nothing is
 * linked or run, so only declarations are covered, not behaviour.
 */
#include "semantics/RuntimeConstants.h"
#include "semantics/SystemFunctionFacts.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Morvane;
using namespace Qt::StringLiterals;

namespace {

// headerPath below is built from this at start-up. Globals of one source file are initialised in
// the order they are written, so this one has to stay first.
const QString runtimeFolder = QStringLiteral(MORVANE_SOURCE_DIR "/MorvaneRuntime");
const QString headerPath = runtimeFolder + u"/MorvaneRuntime.h"_s;

// A file that cannot be opened reads as empty, so a caller comparing two files must first make
// sure that one of them is not empty.
QByteArray readAll(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

struct ClangRun {
    // -1 stands for a run without a usable result, such as clang not being found, and can never
    // pass the tests' comparison with 0.
    int exitCode = -1;
    QString output;
};

ClangRun runClang(const QStringList &arguments) {
    const QString clang = QStandardPaths::findExecutable(u"clang"_s);
    if (clang.isEmpty())
        return {-1, u"clang was not found on PATH"_s};
    QProcess process;
    // Clang writes its diagnostics to standard error; merging the channels puts them into
    // `output`.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(clang, arguments);
    process.waitForFinished(-1);
    // The exit code means something only after a normal exit, so a crash of clang is turned into
    // -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

const QStringList strictWarnings = {u"-Wall"_s, u"-Wextra"_s, u"-pedantic"_s, u"-Werror"_s};

// Compiles `source` as a file of the given language with the runtime header on the include path.
ClangRun compileUnit(const QString &source, const QStringList &language) {
    // Deletes the unit on return, which is after runClang has waited for clang to finish.
    QTemporaryDir folder;
    // The .txt ending tells clang nothing about the language, so `language` has to contain an -x
    // option.
    const QString path = folder.filePath(u"unit.txt"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(source.toUtf8()) < 0)
        return {-1, u"cannot write "_s + path};
    // Flushes the text to disk before clang opens the file.
    file.close();
    // The order matters: -x applies only to the inputs after it, so the path comes last. With
    // -fsyntax-only clang checks the unit and writes no object file.
    return runClang(strictWarnings + language +
                    QStringList{u"-Werror=int-conversion"_s,
                                u"-Werror=implicit-function-declaration"_s,
                                u"-Werror=incompatible-pointer-types"_s, u"-I"_s + runtimeFolder,
                                u"-fsyntax-only"_s, path});
}

const QStringList cLanguage = {u"-x"_s, u"c"_s, u"-std=c17"_s};
const QStringList cxxLanguage = {u"-x"_s, u"c++"_s, u"-std=c++17"_s};

// These three have no runtime function of the same name, so the loops over all signatures leave
// them out.
bool hasEntryPoint(eSystemFunction function) {
    return function != eSystemFunction::ArrayLen && function != eSystemFunction::Resize &&
           function != eSystemFunction::Free;
}

// Integer and Enum share long long. Every user-defined type becomes TiledMap*, which holds only
// while no system function uses another one. Double has no case of its own and falls to the
// default, and so would a type added later.
QString cType(eSemanticType type) {
    switch (type) {
    case eSemanticType::Boolean:
        return u"bool"_s;
    case eSemanticType::Float:
        return u"float"_s;
    case eSemanticType::Integer:
    case eSemanticType::Enum:
        return u"long long"_s;
    case eSemanticType::String:
        return u"const char*"_s;
    case eSemanticType::UserDefined:
        return u"TiledMap*"_s;
    case eSemanticType::Void:
        return u"void"_s;
    default:
        return u"double"_s;
    }
}

// A local of each C type that arguments and results go through.
QString variableOf(eSemanticType type) {
    // Spaces and stars are removed to get an identifier: long long gives value_longlong and const
    // char* gives value_constchar. Types with the same C type share one local, and the units below
    // spell some of these names out.
    return u"value_"_s + cType(type).remove(u' ').remove(u'*');
}

// Takes the last signature as the longest, so the table must list them in that order and have at
// least one per function.
const SystemFunctionSignature &longestSignature(eSystemFunction function) {
    return SystemFunctionFacts::GetSignatures(function).back();
}

// The parameter types of an entry point, as its prototype must have them.
QStringList parameterTypes(eSystemFunction function) {
    // The functions named here differ from their signature in the table: the key functions take an
    // int where an integer would otherwise be long long, and the pixel functions take the array's
    // storage, count and name and a source location.
    switch (function) {
    case eSystemFunction::KeyDown:
    case eSystemFunction::KeyHit:
        return {u"int"_s};
    case eSystemFunction::LoadImagePixels:
        return u"long long|void**|long long*|const char*|const char*|int|int"_s.split(u'|');
    case eSystemFunction::UpdateImagePixels:
        return QStringLiteral(
                   "long long|const long long*|long long|const char*|const char*|int|int")
            .split(u'|');
    default:
        break;
    }
    QStringList types;
    for (const SystemFunctionParameter &parameter : *longestSignature(function).Parameters)
        types << cType(parameter.Type);
    return types;
}

QString entryPointName(eSystemFunction function) {
    return u"MorvaneRuntime_"_s + toString(function);
}

// A unit in the shape of generated code: every system function called with arguments of its
// parameters' C types, its result stored in a local of its C type; every runtime constant used.
QString callEverySystemFunctionUnit(int &calls) {
    QString unit = u"#include \"MorvaneRuntime.h\"\n\nint main(void)\n{\n"_s;
    // Enum is missing because it shares long long with Integer, and the same local would be
    // declared twice.
    for (eSemanticType type :
         {eSemanticType::Boolean, eSemanticType::Double, eSemanticType::Float,
          eSemanticType::Integer, eSemanticType::String, eSemanticType::UserDefined})
        unit += u"    "_s + cType(type) + u' ' + variableOf(type) + u" = 0;\n"_s;
    unit += u"    long long* pixels = 0;\n    long long pixelCount = 0;\n"_s;
    calls = 0;
    for (const auto &[function, signatures] : SystemFunctionFacts::Signatures()) {
        if (!hasEntryPoint(function))
            continue;
        // The special cases must agree with those in parameterTypes. &pixels is a long long**, so
        // it needs the cast to void**: incompatible pointer types are an error in these units.
        QStringList arguments;
        if (function == eSystemFunction::LoadImagePixels)
            arguments = QStringLiteral("value_longlong|(void**)&pixels|&pixelCount|\"pixels\"|"
                                       "\"all.mv\"|1|1")
                            .split(u'|');
        else if (function == eSystemFunction::UpdateImagePixels)
            arguments = u"value_longlong|pixels|pixelCount|\"pixels\"|\"all.mv\"|1|1"_s.split(u'|');
        else if (function == eSystemFunction::KeyDown || function == eSystemFunction::KeyHit)
            arguments << u"KEY_ESC"_s;
        else
            for (const SystemFunctionParameter &parameter : *signatures.back().Parameters)
                arguments << variableOf(parameter.Type);
        const eSemanticType result = signatures.back().ResultType;
        const QString call = entryPointName(function) + u'(' + arguments.join(u", "_s) + u')';
        // A void call cannot be assigned. Storing the other results proves only that they convert,
        // since C turns a double into a long long silently; the static_assert test below checks
        // the exact types.
        unit += result == eSemanticType::Void
                    ? u"    "_s + call + u";\n"_s
                    : u"    "_s + variableOf(result) + u" = "_s + call + u";\n"_s;
        ++calls;
    }
    // Free is skipped in the loop, so the function that frees a map is called here by hand. Each
    // constant then goes into an int array, where a name the header lacks is an undeclared
    // identifier.
    unit += QStringLiteral(
        "    MorvaneRuntime_FreeLoadedTiledMap(&value_TiledMap);\n    int constants[] = {\n");
    RuntimeConstants::Names().forEach(
        [&unit](const QString &name) { unit += u"        "_s + name + u",\n"_s; });
    // Reads the array and two of the locals, because a variable that is set but never read is a
    // warning, and warnings are errors here.
    unit += QStringLiteral(
        "    };\n    return (int)(constants[0] + value_bool + value_longlong);\n}\n");
    return unit;
}

} // namespace

TEST(RuntimeHeaderTest, CompilesAloneAsCAndAsCxx) {
    const QList<QStringList> languages = {
        cLanguage,
        cxxLanguage,
        {u"-x"_s, u"c++"_s, u"-std=c++20"_s},
    };
    for (const QStringList &language : languages) {
        // The header itself is the unit, with nothing included before it, so it has to bring in
        // whatever it uses.
        const ClangRun run =
            runClang(language + strictWarnings + QStringList{u"-fsyntax-only"_s, headerPath});
        EXPECT_EQ(run.exitCode, 0) << language.join(u' ').toStdString() << "\n"
                                   << run.output.toStdString();
    }
}

TEST(RuntimeHeaderTest, UnitCallingEverySystemFunctionCompiles) {
    int calls = 0;
    const QString unit = callEverySystemFunctionUnit(calls);
    // Keeps the test from passing on a unit with calls missing. The number has to be updated when
    // a system function is added or removed.
    EXPECT_EQ(calls, 208);
    const ClangRun run = compileUnit(unit, cLanguage);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
}

TEST(RuntimeHeaderTest, EntryPointsTakeTheLongestSignatureInCTypes) {
    QString unit = u"#include \"MorvaneRuntime.h\"\n#include <type_traits>\n\n"_s;
    for (const auto &[function, signatures] : SystemFunctionFacts::Signatures()) {
        if (!hasEntryPoint(function))
            continue;
        const QString name = entryPointName(function);
        // Compares the whole function type, result included, and allows no conversion: for KeyDown
        // the parameter list must be exactly (int), and long long would fail. This needs
        // type_traits, which is why the unit is C++ although the header serves C.
        unit += u"static_assert(std::is_same_v<decltype(&"_s + name + u"), "_s +
                cType(signatures.back().ResultType) + u" (*)("_s +
                parameterTypes(function).join(u", "_s) + u")>, \""_s + name + u"\");\n"_s;
    }
    const ClangRun run = compileUnit(unit, cxxLanguage);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
}

TEST(RuntimeHeaderTest, CompilerResourceIsTheWorkspaceHeader) {
    const QByteArray onDisk = readAll(headerPath);
    ASSERT_FALSE(onDisk.isEmpty());
    // A resource that cannot be opened reads as empty and so differs from the file, which was just
    // shown not to be empty.
    EXPECT_EQ(readAll(u":/MorvaneRuntime/MorvaneRuntime.h"_s), onDisk);
}

// Every debug hook as generated code writes it: the copy with debug hooks calls the runtime, the
// copy without them compiles them to the statement location alone; the entry is a unit of its
// own. All three compile as strict C17, with nothing left unused.
TEST(RuntimeHeaderTest, BothCopiesOfAProgramAndTheirEntryCompile) {
    // The six Register calls must match the 6 given to UnregisterVariables. The return statement
    // reads every local, because without the debug hooks nothing else would use them and the
    // strict warnings would reject the unit.
    const QString unit = QStringLiteral(
        "#include \"MorvaneRuntime.h\"\n"
        "typedef struct Point { long long X; } Point;\n"
        "static const MorvaneDebugFieldDescriptor MorvaneDebugFields_Point[] =\n"
        "{\n    { \"X\", MORVANE_DEBUG_VALUE_INTEGER, offsetof(Point, X), NULL },\n};\n"
        "static const MorvaneDebugTypeDescriptor MorvaneDebugType_Point =\n"
        "{\n    \"Point\",\n    MorvaneDebugFields_Point,\n    1\n};\n"
        "static long long Total_(long long count_)\n{\n"
        "    bool flag_ = false;\n    double ratio_ = 0;\n    float scale_ = 0;\n"
        "    const char* name_ = \"\";\n    Point* point_ = NULL;\n"
        "    MorvaneRuntime_DebugPushFrame();\n"
        "    MorvaneRuntime_DebugRegisterInteger(\"count%\", &count_);\n"
        "    MorvaneRuntime_DebugRegisterBoolean(\"flag?\", &flag_);\n"
        "    MorvaneRuntime_DebugRegisterDouble(\"ratio#\", &ratio_);\n"
        "    MorvaneRuntime_DebugRegisterFloat(\"scale!\", &scale_);\n"
        "    MorvaneRuntime_DebugRegisterString(\"name$\", &name_);\n"
        "    MorvaneRuntime_DebugRegisterObject(\"point\", (void* const*)&point_, "
        "&MorvaneDebugType_Point);\n"
        "    MorvaneRuntime_DebugStatement(\"/m.mv\", 2, 5);\n"
        "    count_ = count_ + 1;\n"
        "    MorvaneRuntime_DebugStatementWithoutRuntimeCalls(\"/m.mv\", 3, 5);\n"
        "    MorvaneRuntime_DebugUnregisterVariables(6);\n"
        "    MorvaneRuntime_DebugPopFrame();\n"
        "    return count_ + flag_ + (long long)ratio_ + (long long)scale_ + (name_ != NULL) +\n"
        "           (point_ != NULL);\n}\n"
        "int main(int argc, char** argv)\n{\n    (void)argv;\n    return (int)Total_(argc);\n}\n");
    // Each copy has its main renamed by the preprocessor, so the two get different names and
    // neither takes the program's real main.
    for (const QStringList &defines : {QStringList{u"-Dmain=MorvaneProgram_DebugMain"_s},
                                       QStringList{u"-DMORVANE_RUNTIME_WITHOUT_DEBUG_HOOKS"_s,
                                                   u"-Dmain=MorvaneProgram_PlainMain"_s}}) {
        const ClangRun run = compileUnit(unit, cLanguage + defines);
        EXPECT_EQ(run.exitCode, 0) << defines.join(u' ').toStdString() << "\n"
                                   << run.output.toStdString();
    }
    // Here the header is itself the source file, and the define selects its entry part, so no unit
    // is generated and compileUnit is not used.
    const ClangRun entry =
        runClang(cLanguage + strictWarnings +
                 QStringList{u"-DMORVANE_RUNTIME_PROGRAM_ENTRY"_s, u"-fsyntax-only"_s, headerPath});
    EXPECT_EQ(entry.exitCode, 0) << entry.output.toStdString();
}
