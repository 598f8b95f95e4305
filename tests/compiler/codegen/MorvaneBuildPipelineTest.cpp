/*
 * Runs whole builds from a source file to a native executable and compares the returned record and
 * the log text with exact expectations. The helpers collect one run's result and log together, and
 * each test gets its own source folder and workspace copy through its fixture. Tests that need a
 * finished executable use the fixture that skips when the real tools are missing; the others use
 * the plain fixture, because the builds they start are expected to fail. Paths matter throughout:
 * the executable is placed beside its source, and the runtime library is kept in the workspace,
 * where later builds can use it again.
 */
#include "RuntimeWorkspace.h"

#include "codegen/MorvaneBuildPipeline.h"
#include "codegen/NativeExecutableBuilder.h"
#include "support/Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

using namespace Morvane;
using namespace TestWorkspace;
using namespace Qt::Literals::StringLiterals;

namespace {

// The macro has to expand to a string literal, since QStringLiteral accepts nothing else. The
// result points into the shared fixtures folder, so tests read from it and write only to their own
// copies.
QString fixture(const QString &relativePath) {
    return QDir(QStringLiteral(MORVANE_FIXTURES_DIR)).filePath(relativePath);
}

// Keeps the log next to the result so that an assertion on one can print the other as its failure
// text.
struct PipelineRun {
    MorvaneBuildResult Result;
    QString Log;
};

PipelineRun runPipeline(const QString &source, const NativeExecutableBuilder &builder,
                        bool dumpSyntax = false, bool reportProgress = true) {
    PipelineRun run;
    // The stream writes through a pointer into run.Log and is destroyed only after the return
    // value has been set up, so the flush below completes the log without relying on the
    // destructor.
    QTextStream output(&run.Log);
    run.Result = MorvaneBuildPipeline::Build(source, &output, &builder, dumpSyntax, reportProgress);
    output.flush();
    return run;
}

QString runExecutable(const QString &executable) {
    QProcess program;
    program.start(executable, {});
    // The -1 waits without a limit, where the default gives up after 30 seconds. EXPECT is used
    // because the ASSERT macros return without a value and do not compile in a function that
    // returns a QString.
    EXPECT_TRUE(program.waitForFinished(-1));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    return QString::fromUtf8(program.readAllStandardOutput());
}

// A program folder of its own beside a workspace copy.
class PipelineBuild : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use both folders
    // without checking them again.
    void SetUp() override {
        ASSERT_TRUE(m_sources.isValid());
        ASSERT_TRUE(m_workspace.isValid());
    }

    // Only the file name is kept: "pipeline/hello.mv" lands as "hello.mv" directly in m_sources,
    // and its executable is then expected at "hello" in the same folder. Two fixtures with the
    // same file name would overwrite each other.
    QString copyFixture(const QString &relativePath) const {
        const QString target = m_sources.filePath(QFileInfo(relativePath).fileName());
        EXPECT_TRUE(writeFile(target, readFile(fixture(relativePath))));
        return target;
    }

    // Returns the full path because the expected error messages and failure records repeat it
    // literally.
    QString writeSource(const QString &name, const QByteArray &text) const {
        const QString path = m_sources.filePath(name);
        EXPECT_TRUE(writeFile(path, text));
        return path;
    }

    // Also receives the executables, and is deleted with its contents when the test object is
    // destroyed.
    QTemporaryDir m_sources;
    RuntimeWorkspace m_workspace;
};

// GTEST_SKIP returns from SetUp, and a skipped SetUp keeps the test body from running as well, so
// no test here has to check for the tools itself.
class PipelineWithRealToolchain : public PipelineBuild {
protected:
    void SetUp() override {
        // An empty string means that the tools are present; any other text is shown as the reason
        // for the skip.
        const QString missing = missingRealToolchain();
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        // Overriding SetUp hides the base version, so the folder checks take place only through
        // this call.
        PipelineBuild::SetUp();
    }
};

// The workspace is new, so the log must contain the rebuild of the runtime library between the
// "Building" and "Using toolchain" lines. The whole text is compared: an added, missing or
// reordered line fails the test.
TEST_F(PipelineWithRealToolchain, BuildsHelloAndLogsEveryStepInOrder) {
    const QString source = copyFixture(u"pipeline/hello.mv"_s);
    const QString executable = m_sources.filePath(u"hello"_s);
    const QString library = m_workspace.runtimeLibrary();
    const PipelineRun run = runPipeline(source, m_workspace.builder());

    // A success carries the executable path and no failure. The path is the source path without
    // its suffix, so hello.mv gives hello.
    EXPECT_EQ(run.Result, (MorvaneBuildResult{true, executable, std::nullopt}));
    EXPECT_EQ(run.Log, u"Loading '"_s + source + u"'...\n"_s + u"Parsing source...\n"_s +
                           u"Analyzing semantics...\n"_s + u"Binding program...\n"_s +
                           u"Generating C output...\n"_s + u"Building '"_s + executable +
                           u"'...\n"_s + u"Rebuilding runtime library '"_s + library +
                           u"' because it is missing or out of date.\n"_s +
                           u"Compiling runtime library '"_s + library + u"'.\n"_s +
                           u"Archiving runtime library '"_s + library + u"'.\n"_s +
                           u"Using toolchain '"_s + m_workspace.toolchain() + u"'.\n"_s +
                           u"Linking '"_s + executable + u"'.\n"_s + u"Build succeeded: "_s +
                           executable + u'\n');
    EXPECT_EQ(runExecutable(executable), u"Hello, world\n"_s);
}

// Takes one workspace through four builds: new, unchanged, one input changed, and moved. Each step
// relies on the library that the step before left behind.
TEST_F(PipelineWithRealToolchain, RebuildsTheRuntimeLibraryOnlyWhenAnInputChanges) {
    const QString source = copyFixture(u"pipeline/hello.mv"_s);
    // This build has to leave a current library, or the check of the second run would prove
    // nothing.
    ASSERT_TRUE(runPipeline(source, m_workspace.builder()).Log.contains(u"Rebuilding"_s));

    const PipelineRun second = runPipeline(source, m_workspace.builder());
    EXPECT_TRUE(second.Result.Succeeded) << second.Log.toStdString();
    EXPECT_FALSE(second.Log.contains(u"Rebuilding"_s)) << second.Log.toStdString();

    // One byte: the last line feed of one part becomes a blank.
    const QString input = m_workspace.runtimeFolder() + u"/MorvaneRuntime.CoreFile.inl"_s;
    QByteArray bytes = readFile(input);
    ASSERT_TRUE(bytes.endsWith('\n'));
    // The file keeps its length, so a comparison of sizes would miss the change; only the contents
    // differ.
    bytes[bytes.size() - 1] = ' ';
    ASSERT_TRUE(writeFile(input, bytes));
    const PipelineRun changed = runPipeline(source, m_workspace.builder());
    EXPECT_TRUE(changed.Result.Succeeded) << changed.Log.toStdString();
    EXPECT_TRUE(changed.Log.contains(u"Rebuilding runtime library"_s)) << changed.Log.toStdString();

    // The fingerprint covers file names and contents but no folders, so the library stays current
    // although every path has changed.
    ASSERT_TRUE(m_workspace.moveTo(u"moved workspace"_s));
    const PipelineRun moved = runPipeline(source, m_workspace.builder());
    EXPECT_TRUE(moved.Result.Succeeded) << moved.Log.toStdString();
    EXPECT_FALSE(moved.Log.contains(u"Rebuilding"_s)) << moved.Log.toStdString();
    // Shows that the build really used the new place. The builder is fetched from the workspace
    // again for each run, which lets its paths follow the move.
    EXPECT_TRUE(moved.Log.contains(u"Using toolchain '"_s + m_workspace.toolchain() + u"'."_s));
    EXPECT_EQ(runExecutable(moved.Result.ExecutableFile.value()), u"Hello, world\n"_s);
}

// The IDE and morvanec, or two test runs, may start building in one workspace at once.
TEST_F(PipelineWithRealToolchain, BuildsAtOnceRebuildTheRuntimeLibraryOnceAndBothUseIt) {
    // Both threads use this one builder through a reference, so it has to outlive them and its use
    // must work from two threads at once.
    const NativeExecutableBuilder builder = m_workspace.builder();
    // The first build leaves a complete library and the added line feed then makes it out of date,
    // so both threads start from an existing but stale library, not from a missing one.
    ASSERT_TRUE(runPipeline(copyFixture(u"pipeline/hello.mv"_s), builder).Result.Succeeded);
    const QString input = m_workspace.runtimeFolder() + u"/MorvaneRuntime.CoreFile.inl"_s;
    ASSERT_TRUE(writeFile(input, readFile(input) + '\n'));

    const QStringList names{u"left"_s, u"right"_s};
    // Sized before the threads start: each thread assigns only its own element, and the vector
    // never reallocates while they run.
    std::vector<PipelineRun> runs(names.size());
    // Counts down from two. Each thread arrives and then waits for the other, so the builds start
    // close together even if one thread was created much earlier.
    std::latch start(names.size());
    std::vector<std::thread> threads;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Different names keep the sources and executables apart, so the runtime library is what
        // the two builds share. Each program prints its own name, which shows later that neither
        // build received the other's output.
        const QString source =
            writeSource(names[i] + u".mv"_s, "DebugPrint \"" + names[i].toUtf8() + "\"\n");
        // The index and the source path are captured by value, because both change or end with the
        // loop iteration while the thread may still be running. Everything else is captured by
        // reference and lives past the joins.
        threads.emplace_back([&, i, source] {
            start.arrive_and_wait();
            runs[i] = runPipeline(source, builder);
        });
    }
    // The joins must come before the first ASSERT below: it can return from the test, and
    // destroying a thread that is still joinable ends the program. They also make the results in
    // runs visible to this thread.
    for (std::thread &thread : threads)
        thread.join();

    // Summed over both logs because either thread may do the work. If left compiles and right
    // finds the library current, the counts are 1 and 0; two compilations would give 2.
    qsizetype rebuilds = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        ASSERT_TRUE(runs[i].Result.Succeeded) << runs[i].Log.toStdString();
        EXPECT_EQ(runExecutable(*runs[i].Result.ExecutableFile), names[i] + u'\n');
        rebuilds += runs[i].Log.count(u"Compiling runtime library"_s);
    }
    EXPECT_EQ(rebuilds, 1) << runs[0].Log.toStdString() << runs[1].Log.toStdString();

    // The library is whole and current, and nothing of the rebuild is left beside it.
    const QString library = m_workspace.runtimeLibrary();
    QProcess archiver;
    // With "t" the archiver lists the member names in archive order, so the comparison checks
    // which objects are in the library and how they are ordered.
    archiver.start(QStandardPaths::findExecutable(u"llvm-ar"_s), {u"t"_s, library});
    ASSERT_TRUE(archiver.waitForFinished(-1));
    EXPECT_EQ(archiver.readAllStandardOutput(), "libMorvaneRuntime.o\nlibMorvaneRuntime.entry.o\n");
    // Recalculates the fingerprint from the Linux inputs as they are now, with the added line
    // feed, so a fingerprint kept from the first build would fail here.
    EXPECT_FALSE(NativeExecutableBuilder::RuntimeLibraryNeedsRebuild(
        library, NativeExecutableBuilder::GetRuntimeInputPaths(m_workspace.runtimeFolder(),
                                                               m_workspace.runtimeFolder() +
                                                                   u"/MorvaneRuntime.Linux.c"_s,
                                                               RuntimePlatform::Linux)));
    // An object file or a partial archive left in the folder would appear as an extra name. The
    // expected order is that of entryList, which sorts by name by default.
    EXPECT_EQ(QDir(m_workspace.toolchain() + u"/lib"_s).entryList(QDir::Files),
              (QStringList{u"libMorvaneRuntime.a"_s, u"libMorvaneRuntime.a.inputs.sha256"_s}));
}

// The last two arguments of runPipeline are dumpSyntax and reportProgress; three of their four
// combinations are built here.
TEST_F(PipelineWithRealToolchain, QuietSuccessWritesNothingAndTheDumpComesBeforeTheLastLine) {
    const QString source = copyFixture(u"pipeline/hello.mv"_s);
    const PipelineRun quiet = runPipeline(source, m_workspace.builder(), false, false);
    EXPECT_TRUE(quiet.Result.Succeeded);
    EXPECT_EQ(quiet.Log, QString());

    const PipelineRun dumped = runPipeline(source, m_workspace.builder(), true, true);
    EXPECT_TRUE(dumped.Result.Succeeded);
    const qsizetype linking = dumped.Log.indexOf(u"Linking '"_s);
    // The leading line feed ties "AST:" to the start of a line. A missing dump gives -1, and then
    // the first comparison below fails, since no index is less than -1; a missing success line
    // fails the second in the same way.
    const qsizetype dump = dumped.Log.indexOf(u"\nAST:\nProgramSyntax: ProgramSyntax\n"_s);
    const qsizetype success = dumped.Log.indexOf(u"Build succeeded: "_s);
    EXPECT_LT(linking, dump);
    EXPECT_LT(dump, success);

    const PipelineRun dumpedQuietly = runPipeline(source, m_workspace.builder(), true, false);
    // Without progress lines the dump has to begin the log, with no empty line before it.
    EXPECT_TRUE(dumpedQuietly.Log.startsWith(u"AST:\nProgramSyntax: ProgramSyntax\n"_s))
        << dumpedQuietly.Log.toStdString();
}

TEST_F(PipelineWithRealToolchain, ARelativeSourceBuildsAnAbsoluteExecutable) {
    copyFixture(u"pipeline/hello.mv"_s);
    // The current directory belongs to the whole process, so it is put back before the checks and
    // cannot affect later tests.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_sources.path()));
    const PipelineRun run = runPipeline(u"./hello.mv"_s, m_workspace.builder());
    QDir::setCurrent(previous);

    const QString folder = QDir(m_sources.path()).absolutePath();
    // The "./" of the argument must be gone from both the result and the log: with the folder
    // /tmp/x the executable is /tmp/x/hello.
    EXPECT_EQ(run.Result.ExecutableFile, folder + u"/hello"_s) << run.Log.toStdString();
    EXPECT_TRUE(run.Log.startsWith(u"Loading '"_s + folder + u"/hello.mv'...\n"_s));
}

// The parser stops the build before any tool is needed, so this runs without the real toolchain.
TEST_F(PipelineBuild, QuietFailureWritesOnlyTheErrorLine) {
    // "Wend" stands on the second line after two blanks, which gives 2:3 because lines and columns
    // both count from one.
    const QString source = writeSource(u"broken.mv"_s, "x = 1\n  Wend\n");
    const QString message = source + u":2:3: syntax error: unexpected 'Wend'"_s;
    // A requested dump changes nothing here: the log holds the error line alone in both rounds.
    for (const bool dumpSyntax : {false, true}) {
        const PipelineRun run = runPipeline(source, m_workspace.builder(), dumpSyntax, false);
        EXPECT_EQ(run.Log, u"Error: "_s + message + u'\n');
        EXPECT_EQ(run.Result, (MorvaneBuildResult{false, std::nullopt,
                                                  MorvaneBuildFailure{message, source, 2, 3}}));
    }
}

TEST_F(PipelineBuild, ErrorsReportTheFileTheyLieIn) {
    // Used in place, because copyFixture would bring over a single file without the lib folder
    // beside it.
    const QString importing = fixture(u"pipeline/importing.mv"_s);
    const QString imported = fixture(u"pipeline/lib/broken.mv"_s);
    const PipelineRun syntax = runPipeline(importing, m_workspace.builder());
    // The position 4:3 counts within the imported file, and the failure names that file, not the
    // one the build was started with.
    const QString syntaxMessage = imported + u":4:3: syntax error: unexpected 'Wend'"_s;
    EXPECT_EQ(syntax.Result.Failure, (MorvaneBuildFailure{syntaxMessage, imported, 4, 3}));
    // The log ends after the parsing step. No line of a later step may appear.
    EXPECT_EQ(syntax.Log, u"Loading '"_s + importing + u"'...\nParsing source...\nError: "_s +
                              syntaxMessage + u'\n');

    // A "Return" outside a function gets through the parser and is refused in the next step, so
    // the log reaches "Analyzing semantics..." before the error.
    const QString source = writeSource(u"semantic.mv"_s, "x = 1\n  Return\n");
    const PipelineRun semantic = runPipeline(source, m_workspace.builder());
    const QString semanticMessage =
        source + u":2:3: semantic error: 'Return' is only valid inside a Function or Sub"_s;
    EXPECT_EQ(semantic.Result.Failure, (MorvaneBuildFailure{semanticMessage, source, 2, 3}));
    EXPECT_TRUE(
        semantic.Log.endsWith(u"Analyzing semantics...\nError: "_s + semanticMessage + u'\n'));

    const QString missing = m_sources.filePath(u"missing.mv"_s);
    const PipelineRun notFound = runPipeline(missing, m_workspace.builder(), false, false);
    // A file that cannot be found has no position, so the file name is empty and both numbers are
    // 0. The path appears only inside the message.
    EXPECT_EQ(
        notFound.Result.Failure,
        (MorvaneBuildFailure{u"Could not find file '"_s + missing + u"'."_s, std::nullopt, 0, 0}));
}

// Asks for both the dump and progress lines, so that the missing dump is due to the failure and
// not to the options.
TEST_F(PipelineBuild, AFailedNativeBuildHasNoPositionAndNoDump) {
    ASSERT_TRUE(writeFile(m_workspace.runtimeFolder() + u"/MorvaneRuntime.Linux.c"_s,
                          "#error the runtime does not compile\n"));
    const QString source = copyFixture(u"pipeline/hello.mv"_s);
    const PipelineRun run = runPipeline(source, m_workspace.builder(), true, true);

    ASSERT_FALSE(run.Result.Succeeded);
    const MorvaneBuildFailure &failure = run.Result.Failure.value();
    EXPECT_EQ(failure.FileName, std::nullopt);
    EXPECT_EQ(failure.LineNumber, 0);
    EXPECT_EQ(failure.ColumnNumber, 0);
    // The text is left open, since it depends on the tools of the machine; this fixture does not
    // require a working toolchain. The log must still repeat it exactly.
    EXPECT_FALSE(failure.Message.isEmpty());
    EXPECT_TRUE(run.Log.contains(u"\nError: "_s + failure.Message + u'\n'));
    EXPECT_FALSE(run.Log.contains(u"AST:"_s));
    EXPECT_FALSE(run.Log.contains(u"Build succeeded"_s));
    EXPECT_FALSE(QFileInfo::exists(m_sources.filePath(u"hello"_s)));
}

// Without the .mv suffix nothing is removed from the name, so source and executable would both be
// "game". The build must refuse before it touches the file, which the final comparison of the
// bytes confirms.
TEST_F(PipelineBuild, ASourceThatWouldBeItsOwnExecutableIsLeftAlone) {
    const QByteArray text = "DebugPrint \"kept\"\n";
    const QString source = writeSource(u"game"_s, text);
    const PipelineRun run = runPipeline(source, m_workspace.builder(), false, false);

    const QString message = u"Cannot build '"_s + source +
                            u"': the executable would overwrite the source file. Rename the "
                            u"source file to end in .mv."_s;
    EXPECT_EQ(run.Result.Failure, (MorvaneBuildFailure{message, std::nullopt, 0, 0}));
    EXPECT_EQ(run.Log, u"Error: "_s + message + u'\n');
    EXPECT_EQ(readFile(source), text);
}

// Wrong arguments are thrown to the caller and not turned into a failed result, unlike a missing
// or faulty source file.
TEST_F(PipelineBuild, ArgumentErrorsLeaveBuildAndWriteNothing) {
    const NativeExecutableBuilder builder = m_workspace.builder();
    QString log;
    QTextStream output(&log);
    struct Case {
        QString SourceFile;
        QTextStream *Output;
        const NativeExecutableBuilder *Builder;
        QString Parameter;
    };
    // Each row has exactly one wrong argument, so the reported parameter name has a single cause.
    // Null, empty and blank source paths are all refused.
    const Case cases[] = {
        {QString(), &output, &builder, u"sourceFile"_s},
        {u""_s, &output, &builder, u"sourceFile"_s},
        {u" \t "_s, &output, &builder, u"sourceFile"_s},
        {u"game.mv"_s, nullptr, &builder, u"output"_s},
        {u"game.mv"_s, &output, nullptr, u"executableBuilder"_s},
    };
    for (const Case &c : cases) {
        try {
            // Dump and progress are both on, so a step that ran before the argument check would
            // show up in the log.
            MorvaneBuildPipeline::Build(c.SourceFile, c.Output, c.Builder, true, true);
            ADD_FAILURE() << "no error for " << c.Parameter.toStdString();
        } catch (const ArgumentError &error) {
            EXPECT_EQ(error.parameterName(), c.Parameter);
        }
    }
    output.flush();
    EXPECT_EQ(log, QString());
}

// A missing optional is written as nothing and booleans as True or False. In the successful case
// two blanks stand before the last brace: one follows the equals sign and one precedes the brace.
TEST(MorvaneBuildResult, TextForms) {
    const MorvaneBuildFailure failure{u"broken"_s, u"/g/a.mv"_s, 2, 3};
    EXPECT_EQ(failure.toString(), u"MorvaneBuildFailure { Message = broken, FileName = /g/a.mv, "
                                  u"LineNumber = 2, ColumnNumber = 3 }"_s);
    EXPECT_EQ(
        (MorvaneBuildResult{false, std::nullopt, MorvaneBuildFailure{u"x"_s, std::nullopt, 0, 0}})
            .toString(),
        u"MorvaneBuildResult { Succeeded = False, ExecutableFile = , Failure = "
        u"MorvaneBuildFailure { Message = x, FileName = , LineNumber = 0, "
        u"ColumnNumber = 0 } }"_s);
    EXPECT_EQ((MorvaneBuildResult{true, u"/g/a"_s, std::nullopt}).toString(),
              u"MorvaneBuildResult { Succeeded = True, ExecutableFile = /g/a, Failure =  }"_s);
}

} // namespace
