// Windows builds cannot run here: fake tools stand in for clang, llvm-lib and llvm-strip and
// record how the builder calls them.

#include "FakeToolchainWorkspace.h"

#include "support/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Morvane;
using namespace BuilderTests;
using namespace Qt::Literals::StringLiterals;

namespace {

// Compiling the runtime and linking the program both start with these arguments. The tests compare
// whole lists, so the order counts as much as the content.
QStringList windowsCommonArguments() {
    return {u"-target"_s,
            u"x86_64-pc-windows-msvc"_s,
            u"-fms-runtime-lib=static"_s,
            u"-ffunction-sections"_s,
            u"-fdata-sections"_s,
            u"-O3"_s,
            u"-std=c17"_s,
            u"-Wno-gnu-folding-constant"_s};
}

// The error type has to be named by the caller, while the action is deduced. The message must
// match in full, and an error of an unrelated type is not caught here but reaches the test
// framework.
template <typename ErrorType, typename Action>
void expectError(Action action, const QString &message) {
    try {
        action();
        ADD_FAILURE() << "no error; expected: " << message.toStdString();
    } catch (const ErrorType &error) {
        EXPECT_EQ(error.message(), message);
    }
}

class WindowsBuild : public FakeToolchainWorkspace {
protected:
    void SetUp() override { createWorkspace(RuntimePlatform::Windows); }

    // An intermediate file that exists only during a build, so tests look for its absence
    // afterwards.
    QString iconResource() const { return root() + u"/out/demo.icon.res"_s; }
    QString builtins() const {
        return toolchain() + u"/lib/clang/19/lib/windows/clang_rt.builtins-x86_64.lib"_s;
    }

    // The program comes from standard input, which has no suffix, so "-x c" names its language.
    // "-x none" then ends that setting; without it the libraries and the icon resource after it
    // would be read as C source.
    QStringList linkArguments() const {
        QStringList expected = windowsCommonArguments();
        expected << u"-fuse-ld=lld"_s << u"-x"_s << u"c"_s << u"-"_s << u"-x"_s << u"none"_s
                 << runtimeLibrary() << toolchain() + u"/lib/SDL3.lib"_s << builtins()
                 << iconResource();
        // Each name becomes two arguments, "-l" and the library, so the first pair is "-l" and
        // "kernel32".
        for (const char *library :
             {"kernel32", "user32", "gdi32", "winmm", "imm32", "ole32", "oleaut32", "version",
              "uuid", "advapi32", "setupapi", "shell32", "dinput8", "mfplat", "mfplay", "mfuuid"})
            expected << u"-l"_s << QString::fromLatin1(library);
        // "-Xlinker" hands exactly one following argument to the linker and is therefore repeated
        // for each option. /OPT:REF drops unreferenced sections, which works finely only because
        // functions and data were compiled into sections of their own.
        expected << u"-Xlinker"_s << u"/subsystem:windows"_s << u"-Xlinker"_s << u"/OPT:REF"_s
                 << u"-Xlinker"_s << u"/OPT:ICF"_s << u"-o"_s << executable();
        return expected;
    }

    // Judges by the log line alone, so the builds passed to it must write their log.
    bool rebuilt(const QString &log) const { return log.contains(u"Rebuilding runtime library"_s); }
};

// The first build in a new workspace goes through every step, so the log and the recorded calls
// can both be compared in full.
TEST_F(WindowsBuild, RunsEachToolWithItsArgumentListAndLogsEachStep) {
    const QString log = build();

    EXPECT_EQ(log, u"Rebuilding runtime library '"_s + runtimeLibrary() +
                       u"' because it is missing or out of date.\n"_s +
                       u"Compiling runtime library '"_s + runtimeLibrary() + u"'.\n"_s +
                       u"Archiving runtime library '"_s + runtimeLibrary() + u"'.\n"_s +
                       u"Using toolchain '"_s + toolchain() + u"'.\n"_s + u"Embedding icon '"_s +
                       root() + u"/Morvane.IDE/MVIcon.ico'.\n"_s + u"Linking '"_s + executable() +
                       u"'.\n"_s + u"Stripping '"_s + executable() + u"'.\n"_s);

    const auto recorded = calls();
    // Four calls in order: compile the runtime, archive it, link the program, strip the
    // executable. This has to be an ASSERT, because the indexes below rely on the size.
    ASSERT_EQ(recorded.size(), 4u);
    EXPECT_EQ(recorded[0].Tool, u"clang.exe"_s);
    EXPECT_EQ(recorded[0].Arguments,
              windowsCommonArguments()
                  << u"-I"_s << runtimeFolder() + u"/ThirdParty/SDL/include"_s << u"-I"_s
                  << runtimeFolder() << u"-c"_s << runtimeSource() << u"-o"_s << runtimeObject());
    EXPECT_EQ(recorded[1].Tool, u"llvm-lib.exe"_s);
    // The archive is made beside the library and then renamed over it.
    EXPECT_EQ(recorded[1].Arguments,
              (QStringList{u"/out:"_s + runtimeLibrary() + u".partial"_s, runtimeObject()}));
    EXPECT_EQ(recorded[2].Tool, u"clang.exe"_s);
    EXPECT_EQ(recorded[2].Arguments, linkArguments());
    EXPECT_EQ(recorded[3].Tool, u"llvm-strip.exe"_s);
    EXPECT_EQ(recorded[3].Arguments, (QStringList{u"--strip-all"_s, executable()}));

    EXPECT_TRUE(QFileInfo::exists(executable()));
    // The object file and the icon resource are needed only by later steps of the same build and
    // must be gone at its end.
    EXPECT_FALSE(QFileInfo::exists(runtimeObject()));
    EXPECT_FALSE(QFileInfo::exists(iconResource()));
    const QByteArray fingerprint = readFile(runtimeLibrary() + u".inputs.sha256"_s);
    // SHA-256 gives 32 bytes and so 64 hex digits; a trailing line break would make the size
    // larger.
    EXPECT_EQ(fingerprint.size(), 64);
    EXPECT_EQ(fingerprint, fingerprint.toUpper());
}

TEST_F(WindowsBuild, FeedsTheHeaderAndTheProgramThroughStandardInput) {
    // The input mixes three kinds of line break: a line feed, a carriage return with a line feed,
    // and a lone carriage return. Two lines include just the header, one in quotes and one
    // indented in angle brackets with trailing blanks. Two more differ slightly, by a second blank
    // after the directive and by a trailing comment.
    build(
        u"#include \"MorvaneRuntime.h\"\nint main(void)\r\n{\r    \t#include <MorvaneRuntime.h>  \n"
        "#include  \"MorvaneRuntime.h\"\n#include \"MorvaneRuntime.h\" // kept\n"
        "    return sizeof(\"caf\u00e9\");\n}"_s);

    const auto recorded = calls();
    ASSERT_EQ(recorded.size(), 4u);
    // The third call is the link, the one that receives the program. The fake tool stores its
    // standard input under the record's base name.
    const QByteArray input = readFile(recorded[2].RecordBase + u".stdin"_s);
    // The header text comes first, under its own #line, and the program follows with its numbering
    // restarted at 1. The two plain include lines are gone and the two that differ remain. Every
    // program line now ends in a carriage return and line feed, even the last, which had no break.
    // The header keeps its inner line feed, and the accented letter arrives as the two UTF-8 bytes
    // c3 a9.
    EXPECT_EQ(input, QByteArray("#line 1 \"MorvaneRuntime.h\"\r\n"
                                "/* Morvane runtime */\nvoid MorvaneRuntime_DebugPrint(const char "
                                "*text);\r\n"
                                "#line 1 \"stdin\"\r\n"
                                "int main(void)\r\n{\r\n"
                                "#include  \"MorvaneRuntime.h\"\r\n"
                                "#include \"MorvaneRuntime.h\" // kept\r\n"
                                "    return sizeof(\"caf\xc3\xa9\");\r\n}\r\n"));
}

TEST_F(WindowsBuild, LinksTheIconResourceAndRemovesItAfterwards) {
    build();
    const auto recorded = calls();
    ASSERT_EQ(recorded.size(), 4u);

    const QString expectedResource = m_temporary.filePath(u"expected.res"_s);
    // Made by the same function from the same icon, so this test shows that the linker received
    // the resource unchanged; it does not check the resource format.
    NativeExecutableBuilder::CreateIconResource(root() + u"/Morvane.IDE/MVIcon.ico"_s,
                                                expectedResource);
    // The build has already deleted its resource, so the comparison uses the copy recorded during
    // the link call.
    EXPECT_EQ(readFile(recorded[2].RecordBase + u".res"_s), readFile(expectedResource));
    EXPECT_FALSE(QFileInfo::exists(iconResource()));

    // The library is current after the first build, so the next clang call is the link. Its
    // failure must not leave the resource behind.
    setBehaviour(u"clang.exe"_s, u"exit"_s, "1");
    EXPECT_THROW(build(), InvalidOperationError);
    EXPECT_FALSE(QFileInfo::exists(iconResource()));
}

TEST_F(WindowsBuild, RebuildsTheRuntimeLibraryOnlyWhenAnInputChanges) {
    ASSERT_TRUE(rebuilt(build()));
    // Forgets the four calls of the first build, so the list below shows the second build alone.
    clearCalls();
    EXPECT_FALSE(rebuilt(build()));
    // One clang call means that only the link ran: a rebuild would add another clang call and
    // llvm-lib before it.
    EXPECT_EQ(calledTools(), (QStringList{u"clang.exe"_s, u"llvm-strip.exe"_s}));

    for (const QString &input : runtimeInputs()) {
        QByteArray bytes = readFile(input);
        // Flips the lowest bit of the first byte, so "/" (0x2F) becomes "." (0x2E), and leaves the
        // length alone. The input must not be empty.
        bytes[0] = char(bytes[0] ^ 1);
        writeFile(input, bytes);
        EXPECT_TRUE(rebuilt(build())) << input.toStdString();
        // The second build of each round shows that the rebuild stored the new fingerprint.
        // Without that, the next round would find a rebuild for the wrong reason.
        EXPECT_FALSE(rebuilt(build())) << input.toStdString();
    }
}

TEST_F(WindowsBuild, MovingTheWorkspaceKeepsTheRuntimeLibraryCurrent) {
    ASSERT_TRUE(rebuilt(build()));
    moveWorkspace(u"moved workspace"_s);
    clearCalls();
    const QString log = build();
    EXPECT_FALSE(rebuilt(log));
    EXPECT_TRUE(log.contains(u"Using toolchain '"_s + toolchain() + u"'."_s));
    // Guards the check above it: if toolchain() still gave the old folder, the log line could
    // match without any move.
    EXPECT_TRUE(toolchain().contains(u"moved workspace"_s));
}

TEST_F(WindowsBuild, FingerprintInLowerCaseWithALineBreakIsCurrent) {
    ASSERT_TRUE(rebuilt(build()));
    const QString fingerprintFile = runtimeLibrary() + u".inputs.sha256"_s;
    // The stored text may differ in letter case and in white space at its end, so these 66 bytes
    // still count as the same 64 digits.
    writeFile(fingerprintFile, readFile(fingerprintFile).toLower() + "\r\n");
    EXPECT_FALSE(rebuilt(build()));

    // The right length but the wrong digits, so the value itself must be compared and not just the
    // form of the file.
    writeFile(fingerprintFile, QByteArray(64, '0'));
    EXPECT_TRUE(rebuilt(build()));
}

TEST_F(WindowsBuild, MissingRuntimeInputSkipsTheRebuild) {
    ASSERT_TRUE(rebuilt(build()));
    ASSERT_TRUE(QFile::remove(runtimeFolder() + u"/cute_tiled.h"_s));
    // With the source changed too, the stored fingerprint no longer fits. The build still uses the
    // existing library, because a rebuild needs the complete set of inputs.
    writeFile(runtimeSource(), "/* changed */");
    clearCalls();
    EXPECT_FALSE(rebuilt(build()));
    EXPECT_EQ(calledTools(), (QStringList{u"clang.exe"_s, u"llvm-strip.exe"_s}));

    // Now there is neither a library to use nor a full set of inputs to make one from, so the
    // build has to fail.
    ASSERT_TRUE(QFile::remove(runtimeLibrary()));
    expectError<FileNotFoundError>([&] { build(); }, u"Morvane runtime library was not found"_s);
}

TEST_F(WindowsBuild, BlankArgumentsTouchNothing) {
    // Stands for the result of an earlier build; its unchanged contents show that the arguments
    // are checked before the old executable is removed.
    writeFile(executable(), "old");
    // Inside its own initializer the new variable already hides the member function of the same
    // name, so the call needs this->.
    const auto builder = this->builder();
    for (const QString &blank : {QString(), u""_s, u" \t\r\n"_s}) {
        try {
            builder.Build(blank, executable(), nullptr);
            ADD_FAILURE() << "blank cSource accepted";
        } catch (const ArgumentError &error) {
            EXPECT_EQ(error.parameterName(), u"cSource"_s);
        }
        try {
            builder.Build(defaultProgram(), blank, nullptr);
            ADD_FAILURE() << "blank executableFile accepted";
        } catch (const ArgumentError &error) {
            EXPECT_EQ(error.parameterName(), u"executableFile"_s);
        }
    }
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(readFile(executable()), "old");
    EXPECT_FALSE(QFileInfo::exists(runtimeLibrary()));
}

// Each part is removed, its message checked and the part put back before the next one goes, so
// every error has a single cause.
TEST_F(WindowsBuild, MissingToolchainPartsFailWithTheirMessages) {
    ASSERT_TRUE(QFile::remove(builtins()));
    expectError<FileNotFoundError>([&] { build(); },
                                   u"clang compiler runtime library was not found."_s);
    writeFile(builtins(), "builtins");

    ASSERT_TRUE(QFile::remove(toolPath(u"clang.exe"_s)));
    expectError<FileNotFoundError>([&] { build(); }, u"clang toolset executable was not found"_s);
    // The file was deleted, so writing it again does not bring back the permission to execute;
    // that is set separately.
    writeFile(toolPath(u"clang.exe"_s), readFile(MORVANE_FIXTURES_DIR "/builder/fake-tool.sh"_L1));
    makeExecutable(toolPath(u"clang.exe"_s));

    ASSERT_TRUE(QFile::remove(toolchain() + u"/lib/SDL3.lib"_s));
    expectError<FileNotFoundError>([&] { build(); },
                                   u"The static SDL3 library was not found. Run "
                                   "Toolchain-scripts/build-sdl3-windows before building."_s);
    writeFile(toolchain() + u"/lib/SDL3.lib"_s, "sdl3");

    const QString sdlInclude = runtimeFolder() + u"/ThirdParty/SDL/include"_s;
    ASSERT_TRUE(QDir(sdlInclude).removeRecursively());
    expectError<DirectoryNotFoundError>(
        [&] { build(); },
        u"SDL3 headers were not found. Vendor SDL3 under MorvaneRuntime/ThirdParty/SDL (see "
        "Toolchain-scripts/build-sdl3-windows) before building the runtime library. "
        "(expected at '"_s +
            sdlInclude + u"')"_s);
    // None of the failures so far started a tool, so these checks all come before the first
    // compile.
    EXPECT_TRUE(calls().empty());

    // Comes last because the whole toolchain is gone afterwards and is not restored.
    ASSERT_TRUE(QDir(toolchain()).removeRecursively());
    expectError<DirectoryNotFoundError>([&] { build(); }, u"Could not find a part of the path '"_s +
                                                              toolchain() + u"'."_s);
}

TEST_F(WindowsBuild, RebuildToolFailuresNameTheLibrary) {
    ASSERT_TRUE(QFile::remove(toolPath(u"llvm-lib.exe"_s)));
    // The compile step has already run when the archiver turns out to be missing, yet no library
    // may appear at the final path.
    expectError<InvalidOperationError>([&] { build(); }, u"Failed to start 'llvm-lib.exe'."_s);
    EXPECT_FALSE(QFileInfo::exists(runtimeLibrary()));

    writeFile(toolPath(u"llvm-lib.exe"_s),
              readFile(MORVANE_FIXTURES_DIR "/builder/fake-tool.sh"_L1));
    makeExecutable(toolPath(u"llvm-lib.exe"_s));
    setBehaviour(u"llvm-lib.exe"_s, u"exit"_s, "2");
    setBehaviour(u"llvm-lib.exe"_s, u"stdout"_s, "archive output\n");
    setBehaviour(u"llvm-lib.exe"_s, u"stderr"_s, "archive trouble\n");
    // The outputs follow the first line, standard output before standard error, each led by a
    // carriage return and line feed. They keep their own line feeds, which is why "\n\r\n" stands
    // between them.
    expectError<InvalidOperationError>(
        [&] { build(); }, u"llvm-lib.exe failed while producing '"_s + runtimeLibrary() +
                              u"'.\r\narchive output\n\r\narchive trouble\n"_s);

    setBehaviour(u"llvm-lib.exe"_s, u"exit"_s, "0");
    setBehaviour(u"clang.exe"_s, u"exit"_s, "1");
    // Output made up only of white space counts as none, so the message ends after the library
    // name. No library was ever finished here, so the clang call that fails is the compile and not
    // the link.
    setBehaviour(u"clang.exe"_s, u"stdout"_s, "  \n");
    expectError<InvalidOperationError>([&] { build(); }, u"clang.exe failed while producing '"_s +
                                                             runtimeLibrary() + u"'."_s);
}

TEST_F(WindowsBuild, LinkFailuresLeaveNoExecutable) {
    // Leaves an old executable and a current library. The failures below therefore come from the
    // link, and the missing file afterwards shows that the old one was removed.
    ASSERT_NO_THROW(build());

    ASSERT_TRUE(QFileInfo::exists(executable()));
    setBehaviour(u"clang.exe"_s, u"exit"_s, "1");
    // Makes the fake tool end without writing its output file. The setting stays in force for the
    // next build too.
    setBehaviour(u"clang.exe"_s, u"no-output"_s, "");
    setBehaviour(u"clang.exe"_s, u"stderr"_s, "demo.c:3:1: error: expected ';'\n");
    expectError<InvalidOperationError>([&] { build(); },
                                       u"clang failed to build '"_s + executable() +
                                           u"'.\r\ndemo.c:3:1: error: expected ';'\n"_s);
    EXPECT_FALSE(QFileInfo::exists(executable()));

    // Exit code 0 is not enough: the tool still writes no file, and the build must treat the
    // missing executable as a failure. With no error text, the message stops after the path.
    setBehaviour(u"clang.exe"_s, u"exit"_s, "0");
    setBehaviour(u"clang.exe"_s, u"stderr"_s, "");
    expectError<InvalidOperationError>([&] { build(); },
                                       u"clang failed to build '"_s + executable() + u"'."_s);
    EXPECT_FALSE(QFileInfo::exists(iconResource()));

    // The file is still there but can no longer be executed, so the search for the tool succeeds
    // and starting it fails. That gives a different message from a missing clang.
    QFile::setPermissions(toolPath(u"clang.exe"_s), QFileDevice::ReadOwner);
    expectError<InvalidOperationError>([&] { build(); },
                                       u"Failed to start clang toolset process."_s);
}

// An error from the strip tool fails the build but leaves the linked executable in place, unlike a
// link error.
TEST_F(WindowsBuild, StripToolFailureKeepsTheLinkedExecutable) {
    setBehaviour(u"llvm-strip.exe"_s, u"exit"_s, "1");
    setBehaviour(u"llvm-strip.exe"_s, u"stdout"_s, "strip said this");
    expectError<InvalidOperationError>([&] { build(); },
                                       u"llvm-strip.exe failed while producing '"_s + executable() +
                                           u"'.\r\nstrip said this"_s);
    EXPECT_TRUE(QFileInfo::exists(executable()));

    // A missing strip tool is no error: the step is skipped together with its log line.
    ASSERT_TRUE(QFile::remove(toolPath(u"llvm-strip.exe"_s)));
    const QString log = build();
    EXPECT_FALSE(log.contains(u"Stripping"_s));
    EXPECT_TRUE(QFileInfo::exists(executable()));
}

TEST_F(WindowsBuild, ToolOutputIsLoggedWithoutTrailingWhiteSpace) {
    // Trailing blanks and line breaks are cut from each output, so this text is logged as
    // "compiler note" and one line break. Standard output comes before standard error, and both
    // the compile and the link show it, since both run clang.
    setBehaviour(u"clang.exe"_s, u"stdout"_s, "compiler note  \r\n\n");
    setBehaviour(u"clang.exe"_s, u"stderr"_s, "warning: unused\n");
    const QString log = build();
    EXPECT_TRUE(log.contains(u"Compiling runtime library '"_s + runtimeLibrary() +
                             u"'.\ncompiler note\nwarning: unused\nArchiving"_s));
    EXPECT_TRUE(log.contains(u"Linking '"_s + executable() +
                             u"'.\ncompiler note\nwarning: unused\nStripping"_s));
}

// If the builder wrote the whole program before reading, the tool could block on a full output
// pipe while the builder blocked on a full input pipe, and neither would go on. The sizes are far
// above the usual 64 KiB pipe buffer on Linux.
TEST_F(WindowsBuild, DrainsBothOutputsWhileWritingALargeInput) {
    const QByteArray output(300000, 'o');
    const QByteArray errors(300000, 'e');
    setBehaviour(u"clang.exe"_s, u"stdout"_s, output);
    setBehaviour(u"clang.exe"_s, u"stderr"_s, errors);
    QString program = defaultProgram();
    // Each added line has 106 characters and is sent with a two-byte line break, so 20000 lines
    // make 2,160,000 bytes, above the 2,000,000 checked below.
    for (int line = 0; line < 20000; ++line)
        program += u"\n/* "_s + QString(100, u'x') + u" */"_s;

    const QString log = build(program);

    const auto recorded = calls();
    ASSERT_EQ(recorded.size(), 4u);
    EXPECT_GT(readFile(recorded[2].RecordBase + u".stdin"_s).size(), 2000000);
    // Both outputs must arrive complete and unmixed, although they were read at the same time.
    EXPECT_TRUE(log.contains(u"Linking '"_s + executable() + u"'.\n"_s +
                             QString::fromLatin1(output) + u"\n"_s + QString::fromLatin1(errors) +
                             u"\nStripping"_s));
}

} // namespace
