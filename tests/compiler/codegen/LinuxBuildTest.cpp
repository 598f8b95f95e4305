/*
 * Tests the Linux build at two levels. With fake tools, a build runs against recorders, and the
 * tests compare the exact commands, their order, the log and the files left behind. With the real
 * clang, archiver and linker, the tests build small programs, run them and inspect the executable.
 * Both fixtures prepare the workspace in SetUp and skip the test if something they need is not
 * installed. Within a test, the first build also makes the runtime library, and later builds show
 * when that library is reused and when it is rebuilt.
 */
#include "FakeToolchainWorkspace.h"

#include "codegen/ToolchainProfile.h"
#include "support/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

using namespace Morvane;
using namespace BuilderTests;
using namespace Qt::Literals::StringLiterals;

namespace {

// The beginning of each clang command the tests expect, links included. It returns a fresh list,
// so callers can append to it with <<. The order counts because whole lists are compared.
QStringList linuxCommonArguments() {
    return {u"-target"_s,
            u"x86_64-pc-linux-gnu"_s,
            u"-ffunction-sections"_s,
            u"-fdata-sections"_s,
            u"-O3"_s,
            u"-std=c17"_s,
            u"-Wno-gnu-folding-constant"_s,
            u"-Werror=int-conversion"_s,
            u"-fwrapv"_s,
            u"-falign-functions=32"_s};
}

class LinuxBuildWithFakeTools : public FakeToolchainWorkspace {
protected:
    // The expected link command names this file by its full path. A skip in SetUp also keeps the
    // test body from running, so no build is tried without a workspace.
    void SetUp() override {
        if (!QFileInfo::exists(u"/usr/lib/x86_64-linux-gnu/libSDL2.so"_s))
            GTEST_SKIP() << "libsdl2-dev is not installed";
        createWorkspace(RuntimePlatform::Linux);
    }
};

TEST_F(LinuxBuildWithFakeTools, RunsEachToolWithItsArgumentList) {
    const QString log = build();

    // The whole log is compared, so an extra or reordered line fails too. Compiling the program's
    // two copies adds no line of its own.
    EXPECT_EQ(log, u"Rebuilding runtime library '"_s + runtimeLibrary() +
                       u"' because it is missing or out of date.\n"_s +
                       u"Compiling runtime library '"_s + runtimeLibrary() + u"'.\n"_s +
                       u"Archiving runtime library '"_s + runtimeLibrary() + u"'.\n"_s +
                       u"Using toolchain '"_s + toolchain() + u"'.\n"_s + u"Linking '"_s +
                       executable() + u"'.\n"_s);
    const auto recorded = calls();
    // The six calls are the runtime compile, the entry compile, the archive, two program compiles
    // and the link. The count is asserted because the code below indexes and searches fixed
    // positions.
    ASSERT_EQ(recorded.size(), 6u);
    EXPECT_EQ(recorded[0].Tool, u"clang"_s);
    EXPECT_EQ(recorded[0].Arguments,
              linuxCommonArguments() << u"-I"_s << u"/usr/include/SDL2"_s << u"-I"_s
                                     << u"/usr/include/libxml2"_s << u"-I"_s << runtimeFolder()
                                     << u"-c"_s << runtimeSource() << u"-o"_s << runtimeObject());
    // The entry that picks a copy of the program is compiled once, from the header, into the
    // library.
    const QString entryObject = toolchain() + u"/lib/libMorvaneRuntime.entry.o"_s;
    EXPECT_EQ(recorded[1].Tool, u"clang"_s);
    // The input is a header, which clang would otherwise turn into a precompiled header; -x c
    // makes it compile the text as ordinary C. The define selects the block with the program's
    // entry.
    EXPECT_EQ(recorded[1].Arguments,
              linuxCommonArguments()
                  << u"-DMORVANE_RUNTIME_PROGRAM_ENTRY"_s << u"-c"_s << u"-x"_s << u"c"_s
                  << runtimeFolder() + u"/MorvaneRuntime.h"_s << u"-o"_s << entryObject);
    EXPECT_EQ(recorded[2].Tool, u"llvm-ar"_s);
    // The archiver writes to a name ending in .partial, while the link below takes the library
    // under its final name.
    EXPECT_EQ(recorded[2].Arguments, (QStringList{u"rcs"_s, runtimeLibrary() + u".partial"_s,
                                                  runtimeObject(), entryObject}));

    // Both copies of the program compile at the same time, in either order; the copy with
    // debug hooks unoptimised.
    const QString debugObject = executable() + u".debug.o"_s;
    const QString plainObject = executable() + u".plain.o"_s;
    // The program reaches clang through standard input, given as "-", and already includes the
    // header text. The expected bytes come from the builder's own preparation step, so this test
    // checks how they are delivered, not what that step does.
    const QByteArray compileInput = NativeExecutableBuilder::PrepareCompilationSource(
                                        defaultProgram(), QString::fromUtf8(headerText))
                                        .toUtf8();
    const struct {
        QStringList Defines;
        QString Object;
    } objects[] = {
        {{u"-O0"_s, u"-Dmain=MorvaneProgram_DebugMain"_s}, debugObject},
        {{u"-DMORVANE_RUNTIME_WITHOUT_DEBUG_HOOKS"_s, u"-Dmain=MorvaneProgram_PlainMain"_s},
         plainObject},
    };
    for (const auto &[defines, object] : objects) {
        const QStringList arguments = linuxCommonArguments()
                                      << defines << u"-c"_s << u"-x"_s << u"c"_s << u"-"_s
                                      << u"-o"_s << object;
        // Only calls 3 and 4 are searched, and position 5 means not found. The two argument lists
        // differ, so each must match a call of its own.
        const auto call = std::find_if(recorded.begin() + 3, recorded.begin() + 5,
                                       [&](const ToolCall &c) { return c.Arguments == arguments; });
        ASSERT_NE(call, recorded.begin() + 5) << object.toStdString();
        EXPECT_EQ(call->Tool, u"clang"_s);
        EXPECT_EQ(readFile(call->RecordBase + u".stdin"_s), compileInput) << object.toStdString();
    }

    // The link strips the executable: no strip tool runs after it.
    EXPECT_EQ(recorded[5].Tool, u"clang"_s);
    // The order matters: --as-needed affects only the libraries named after it, and the runtime
    // library stands before the libraries it draws on. --gc-sections can drop single unused
    // functions because the common arguments give each one its own section.
    EXPECT_EQ(recorded[5].Arguments,
              linuxCommonArguments()
                  << u"-fuse-ld=lld"_s << u"-Xlinker"_s << u"--as-needed"_s << debugObject
                  << plainObject << runtimeLibrary() << u"/usr/lib/x86_64-linux-gnu/libSDL2.so"_s
                  << u"-l"_s << u"SDL2_ttf"_s << u"-l"_s << u"SDL2_mixer"_s << u"-l"_s
                  << u"chipmunk"_s << u"-l"_s << u"cjson"_s << u"-l"_s << u"xml2"_s << u"-l"_s
                  << u"avformat"_s << u"-l"_s << u"avcodec"_s << u"-l"_s << u"swscale"_s << u"-l"_s
                  << u"avutil"_s << u"-l"_s << u"z"_s << u"-l"_s << u"gc"_s << u"-l"_s << u"m"_s
                  << u"-Xlinker"_s << u"--gc-sections"_s << u"-Xlinker"_s << u"--icf=all"_s
                  << u"-Xlinker"_s << u"--strip-all"_s << u"-o"_s << executable());
    // The record of the input hashes stays beside the library, while the four object files are
    // only intermediate and must be gone.
    EXPECT_TRUE(QFileInfo::exists(runtimeLibrary() + u".inputs.sha256"_s));
    for (const QString &temporary : {runtimeObject(), entryObject, debugObject, plainObject})
        EXPECT_FALSE(QFileInfo::exists(temporary)) << temporary.toStdString();
}

// An object that does not compile fails the build before the link, and leaves no object behind.
TEST_F(LinuxBuildWithFakeTools, FailedCompileStopsBeforeTheLink) {
    // The first build provides the runtime library, so the second has only the program left to
    // compile. Clearing the calls then leaves just those of the failing build.
    build();
    clearCalls();
    setBehaviour(u"clang"_s, u"stderr"_s, "stdin:3:5: error: broken\n");
    setBehaviour(u"clang"_s, u"exit"_s, "1");
    try {
        build();
        ADD_FAILURE() << "the program built";
    } catch (const InvalidOperationError &error) {
        // The tool's error text appears once, although both copies fail with the same output.
        EXPECT_EQ(error.message(), u"clang failed to build '"_s + executable() +
                                       u"'.\r\nstdin:3:5: error: broken\n"_s);
    }
    // Both copies were started and nothing came after them: a third clang call would be the link.
    EXPECT_EQ(calledTools(), (QStringList{u"clang"_s, u"clang"_s}));
    // The first build used the same path, so this also rules out that an older executable is taken
    // for the result of the failed build.
    EXPECT_FALSE(QFileInfo::exists(executable()));
    for (const QString &object : {u".debug.o"_s, u".plain.o"_s})
        EXPECT_FALSE(QFileInfo::exists(executable() + object)) << object.toStdString();
}

TEST_F(LinuxBuildWithFakeTools, RuntimeInputsAreTheLinuxSourceAndItsParts) {
    ASSERT_TRUE(build().contains(u"Rebuilding"_s));
    // One space is enough to change an input's content. Changes stay in place, so each pass starts
    // from a library that matches the previous state, and a rebuild can only come from the input
    // just edited.
    for (const QString &input : runtimeInputs()) {
        QByteArray bytes = readFile(input);
        bytes.append(' ');
        writeFile(input, bytes);
        EXPECT_TRUE(build().contains(u"Rebuilding"_s)) << input.toStdString();
    }
    // The last edit of the loop has already been built in, so the Windows source is the only
    // difference at this point.
    writeFile(runtimeFolder() + u"/MorvaneRuntime.Windows.c"_s, "/* not a Linux input */");
    EXPECT_FALSE(build().contains(u"Rebuilding"_s));
}

// The system SDL2 cannot be taken away here, so its two messages are checked where they
// are raised from.
TEST(LinuxBuildMessages, MissingSdlNamesTheDebianPackage) {
    const QString missing = u"/nonexistent/SDL2"_s;
    try {
        NativeExecutableBuilder::EnsureFileExists(
            missing, toolchainProfile(RuntimePlatform::Linux).SdlLibraryMissingMessage);
        ADD_FAILURE() << "no error";
    } catch (const FileNotFoundError &error) {
        // The file check uses the message as it is and carries the path separately, whereas the
        // directory check below also adds the expected path to the text.
        EXPECT_EQ(error.message(),
                  u"The SDL2 library was not found. Install libsdl2-dev before building."_s);
        EXPECT_EQ(error.path(), missing);
    }
    try {
        NativeExecutableBuilder::EnsureDirectoryExists(
            missing, toolchainProfile(RuntimePlatform::Linux).SdlHeadersMissingMessage);
        ADD_FAILURE() << "no error";
    } catch (const DirectoryNotFoundError &error) {
        EXPECT_EQ(error.message(), u"SDL2 headers were not found. Install libsdl2-dev before "
                                   "building the runtime library. (expected at "
                                   "'/nonexistent/SDL2')"_s);
    }
}

// A tiny runtime of our own, so the real toolchain can be tried end to end: it compiles
// against the SDL2 and collector headers, is archived, linked stripped, and runs.
class LinuxBuildWithRealToolchain : public FakeToolchainWorkspace {
protected:
    // Checks the tools first, then the headers and the library, so the skip message names the
    // first thing missing. The tools are looked up on the search path.
    void SetUp() override {
        for (const char *tool : {"clang", "llvm-ar", "ld.lld"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        }
        for (const char *file : {"/usr/include/SDL2/SDL.h", "/usr/include/gc.h",
                                 "/usr/lib/x86_64-linux-gnu/libSDL2.so"}) {
            if (!QFileInfo::exists(QString::fromLatin1(file)))
                GTEST_SKIP() << file << " is missing";
        }
        // Passing false leaves out the fake tools, so the build uses the installed ones.
        createWorkspace(RuntimePlatform::Linux, false);
        // The project's header: the program's entry is one of its blocks.
        writeFile(runtimeFolder() + u"/MorvaneRuntime.h"_s,
                  readFile(QStringLiteral(MORVANE_SOURCE_DIR "/MorvaneRuntime/MorvaneRuntime.h")));
        // Every part is included, so a change to one of them really enters the compiled library.
        // The print function copies its text through collector memory, which makes the link and
        // the run depend on a working libgc, and flushes the output before returning.
        writeFile(runtimeSource(), "#include \"MorvaneRuntime.h\"\n"
                                   "#include <SDL.h>\n"
                                   "#include <gc.h>\n"
                                   "#include <stdio.h>\n"
                                   "#include \"MorvaneRuntime.Core.inl\"\n"
                                   "#include \"MorvaneRuntime.CoreAudio.inl\"\n"
                                   "#include \"MorvaneRuntime.CoreInput.inl\"\n"
                                   "#include \"MorvaneRuntime.CoreFile.inl\"\n"
                                   "#include \"MorvaneRuntime.GamePhysics.inl\"\n"
                                   "void MorvaneRuntime_DebugPrint(const char *text)\n"
                                   "{\n"
                                   "    GC_INIT();\n"
                                   "    char *copy = GC_MALLOC(64);\n"
                                   "    snprintf(copy, 64, \"%s\", text);\n"
                                   "    puts(copy);\n"
                                   "    fflush(stdout);\n"
                                   "}\n");
    }

    // Waits without a time limit and passes no arguments. A crash or a nonzero exit code is
    // recorded as a failure here, so callers need only compare the output.
    QByteArray runExecutable(
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment()) const {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(executable(), {});
        EXPECT_TRUE(program.waitForFinished(-1));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        return program.readAllStandardOutput();
    }
};

TEST_F(LinuxBuildWithRealToolchain, BuildsARunnableProgram) {
    const QString log = build();
    const QStringList lines = log.split(u'\n', Qt::SkipEmptyParts);
    // The assertion protects first() and last() below from an empty list.
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines.first(), u"Rebuilding runtime library '"_s + runtimeLibrary() +
                                 u"' because it is missing or out of date."_s);
    EXPECT_TRUE(lines.contains(u"Using toolchain '"_s + toolchain() + u"'."_s))
        << log.toStdString();
    EXPECT_EQ(lines.last(), u"Linking '"_s + executable() + u"'."_s);
    // The output holds the two UTF-8 bytes of an accented letter, so the text must pass from the
    // source through clang to the output without being re-encoded. The line feed comes from puts.
    EXPECT_EQ(runExecutable(), "caf\xc3\xa9\n");

    const QString second = build();
    EXPECT_FALSE(second.contains(u"Rebuilding"_s)) << second.toStdString();

    // The library must still count as up to date in its new place, so that decision cannot depend
    // on the absolute path of the workspace.
    moveWorkspace(u"moved"_s);
    EXPECT_FALSE(build().contains(u"Rebuilding"_s));
    EXPECT_EQ(runExecutable(), "caf\xc3\xa9\n");

    QByteArray part = readFile(runtimeFolder() + u"/MorvaneRuntime.CoreFile.inl"_s);
    // Replacing one byte keeps the length, so a comparison of sizes would miss the change. The
    // program must still compile and print the same text.
    part[3] = 'X';
    writeFile(runtimeFolder() + u"/MorvaneRuntime.CoreFile.inl"_s, part);
    EXPECT_TRUE(build().contains(u"Rebuilding"_s));
    EXPECT_EQ(runExecutable(), "caf\xc3\xa9\n");
}

TEST_F(LinuxBuildWithRealToolchain, BuildsAgainstTheProjectRuntime) {
    const QDir projectRuntime(QStringLiteral(MORVANE_SOURCE_DIR "/MorvaneRuntime"));
    const QStringList sources =
        projectRuntime.entryList({u"*.h"_s, u"*.c"_s, u"*.inl"_s}, QDir::Files);
    // A wrong source folder would give an empty list and leave the workspace's own small runtime
    // in place, so the test must stop here.
    ASSERT_TRUE(sources.contains(u"MorvaneRuntime.Linux.c"_s));
    for (const QString &source : sources)
        writeFile(runtimeFolder() + u'/' + source, readFile(projectRuntime.filePath(source)));

    // The runtime is initialised before its first use and finalised last, and the exit code 0 is
    // what runExecutable() expects.
    const QString log = build(u"#include \"MorvaneRuntime.h\"\n"
                              "int main(void)\n{\n"
                              "    MorvaneRuntime_Initialize();\n"
                              "    MorvaneRuntime_DebugPrint(\"hello from the runtime\");\n"
                              "    MorvaneRuntime_Finalize();\n"
                              "    return 0;\n}\n"_s);
    EXPECT_TRUE(log.startsWith(u"Rebuilding runtime library '"_s)) << log.toStdString();
    EXPECT_EQ(runExecutable(), "hello from the runtime\n");

    // The inspection is an extra: without llvm-readobj the test ends after the build and the run.
    const QString readobj = QStandardPaths::findExecutable(u"llvm-readobj"_s);
    if (readobj.isEmpty())
        return;
    // Runs llvm-readobj on the executable with one option and returns what it prints.
    const auto describe = [&](const QString &what) {
        QProcess reader;
        reader.start(readobj, {what, executable()});
        EXPECT_TRUE(reader.waitForFinished(-1));
        return QString::fromUtf8(reader.readAllStandardOutput());
    };
    // It uses no media, so it starts without SDL's libraries, which would be most of its run.
    const QString libraries = describe(u"--needed-libs"_s);
    // The collector is needed in any case, so finding it shows that the listing was read. Without
    // this check an empty listing would satisfy the two negative ones.
    EXPECT_TRUE(libraries.contains(u"libgc.so"_s)) << libraries.toStdString();
    EXPECT_FALSE(libraries.contains(u"libSDL2"_s)) << libraries.toStdString();
    EXPECT_FALSE(libraries.contains(u"libav"_s)) << libraries.toStdString();

    // The link stripped it.
    const QString headers = describe(u"--section-headers"_s);
    // As above, the .text section proves that there is a listing before the missing symbol table
    // is taken as a sign of stripping.
    EXPECT_TRUE(headers.contains(u".text"_s)) << headers.toStdString();
    EXPECT_FALSE(headers.contains(u".symtab"_s)) << headers.toStdString();
}

TEST_F(LinuxBuildWithRealToolchain, IntegerFromPointerIsACompileError) {
    try {
        // Storing a string's address in an int is only a warning in some clang versions;
        // -Werror=int-conversion makes it stop the build. The diagnostic names its option, which
        // shows that the build failed for this reason and no other.
        build(u"int main(void)\n{\n    int value = \"text\";\n    return value;\n}\n"_s);
        ADD_FAILURE() << "the program built";
    } catch (const InvalidOperationError &error) {
        const QString message = error.message();
        EXPECT_TRUE(message.startsWith(u"clang failed to build '"_s + executable() + u"'.\r\n"_s))
            << message.toStdString();
        EXPECT_TRUE(message.contains(u"-Wint-conversion"_s)) << message.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(executable()));
}

// One executable holds both copies of a program; the debug pipe's variable picks the one with
// debug hooks, and only when it names something.
TEST_F(LinuxBuildWithRealToolchain, TheDebugPipeVariablePicksTheCopyWithDebugHooks) {
    // The text printed depends on the define given to one of the two compiles, so the output tells
    // which copy ran. The return value is 0 when there are no arguments, as runExecutable()
    // requires, and it also makes the program use argc and argv as the entry passes them on.
    build(u"#include \"MorvaneRuntime.h\"\n"
          "#include <stdio.h>\n"
          "int main(int argc, char** argv)\n{\n"
          "#ifdef MORVANE_RUNTIME_WITHOUT_DEBUG_HOOKS\n"
          "    puts(\"without debug hooks\");\n"
          "#else\n"
          "    puts(\"with debug hooks\");\n"
          "#endif\n"
          "    return argc > 1 && argv[1] != 0;\n}\n"_s);
    const struct {
        // No value means that the variable is absent from the environment, which differs from
        // being present without text.
        std::optional<QString> Pipe;
        QByteArray Output;
    } cases[] = {
        {std::nullopt, "without debug hooks\n"},
        {u""_s, "without debug hooks\n"},
        {u"/tmp/morvane-debug.socket"_s, "with debug hooks\n"},
    };
    for (const auto &[pipe, output] : cases) {
        // One build serves all the cases; only the environment changes, so the choice is made when
        // the program starts. The variable is removed first because the test process may have
        // inherited it.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"MORVANE_DEBUG_PIPE"_s);
        if (pipe)
            environment.insert(u"MORVANE_DEBUG_PIPE"_s, *pipe);
        EXPECT_EQ(runExecutable(environment), output) << pipe.value_or(u"(unset)"_s).toStdString();
    }
}

} // namespace
