/*
 * Runs the morvanec command as a separate process and checks its exit code and both output
 * streams. The early tests stop after parsing, analysis, binding or C output, and need only the
 * built command and source files. The last group makes full builds with a copy of the command
 * inside a workspace copy, and runs the program that comes out. Throughout, exit code 1 means the
 * source could not be processed, and 2 means the command line was wrong.
 */
#include "RuntimeWorkspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The streams are kept apart because they carry different things: faults in a source file are
// reported on standard output, a wrong command line on standard error.
struct CommandRun {
    int exitCode = -1;
    QString output;
    QString errors;
};

const QString builtMorvanec = QStringLiteral(MORVANE_BINARY_DIR "/bin/morvanec");

// The wait also fails when the process could not start, and errorString then tells why. Both
// streams are read after the end, so they are complete. The second parameter lets the build tests
// run their own copy.
CommandRun runMorvanec(const QStringList &arguments, const QString &morvanec = builtMorvanec) {
    QProcess process;
    process.start(morvanec, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << process.errorString().toStdString();
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QString fixture(const QString &relativePath) {
    return QDir(QStringLiteral(MORVANE_FIXTURES_DIR)).filePath(relativePath);
}

// The name is fixed, so a second call with the same folder replaces the earlier source. The
// returned path is also what the tests expect at the front of error messages.
QString writeSource(const QTemporaryDir &folder, const QString &text) {
    const QString path = folder.filePath(u"program.mv"_s);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    return path;
}

} // namespace

TEST(Morvanec, DumpsTheSampleProgramsSyntax) {
    const QString sample = fixture(u"parser/sample.mv"_s);
    const CommandRun run = runMorvanec({u"--stop-after=parse"_s, u"--dump-syntax"_s, sample});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString() << run.errors.toStdString();
    EXPECT_TRUE(run.errors.isEmpty());

    // The output ends in a newline, so the split leaves an empty last element, which is checked
    // below.
    const QStringList lines = run.output.split(u'\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], u"AST:"_s);
    EXPECT_EQ(lines[1], u"ProgramSyntax: ProgramSyntax"_s);
    EXPECT_EQ(lines[2], u"  Statements: [9]"_s);
    // The imported file's statement stands where its Import line stood.
    EXPECT_EQ(lines[3], u"    [0]: ConstStatementSyntax"_s);
    // A statement that came in through an import keeps the path of its own file, so it can be
    // traced to where it was written.
    EXPECT_EQ(lines[4], u"      FileName: \""_s + fixture(u"parser/lib/colors.mv"_s) + u'"');
    EXPECT_EQ(lines.back(), QString());

    // Whole lines are compared, leading blanks included, so these also check how deep each node
    // lies in the tree.
    for (const QString &expected : {
             u"    [1]: TypeDeclarationStatementSyntax"_s,
             u"    [2]: EnumDeclarationStatementSyntax"_s,
             u"    [5]: FunctionDeclarationStatementSyntax"_s,
             u"    [7]: SubDeclarationStatementSyntax"_s,
             u"    [8]: ExpressionStatementSyntax"_s,
             u"          IsExplicitArray: True"_s,
             u"          ArrayRank: 2"_s,
             u"            ConditionPlacement: Top"_s,
             u"            ConditionPlacement: Bottom"_s,
             u"            ConditionPlacement: None"_s,
         }) {
        EXPECT_TRUE(lines.contains(expected)) << expected.toStdString();
    }
    // Only the node kind at the end of a line is looked for, so these may stand at any depth and
    // under any label.
    for (const QString &kind :
         {u"ForStatementSyntax"_s, u"WhileStatementSyntax"_s, u"RepeatStatementSyntax"_s,
          u"SelectStatementSyntax"_s, u"CaseRangeSyntax"_s, u"LabelStatementSyntax"_s,
          u"GotoStatementSyntax"_s, u"IndexExpressionSyntax"_s, u"NewExpressionSyntax"_s}) {
        EXPECT_TRUE(run.output.contains(u": "_s + kind + u'\n')) << kind.toStdString();
    }
}

TEST(Morvanec, ParsesQuietlyWithoutTheDump) {
    const CommandRun run = runMorvanec({u"--stop-after=parse"_s, fixture(u"parser/sample.mv"_s)});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, QString());
}

TEST(Morvanec, ReportsFailuresWithExitCodeOne) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The \r\n must count as a single line break, and columns start at 1: after two blanks, Wend
    // is at 2:3.
    const QString broken = writeSource(folder, u"x = 1\r\n  Wend\r\n"_s);
    const CommandRun syntax = runMorvanec({u"--stop-after=parse"_s, u"--dump-syntax"_s, broken});
    EXPECT_EQ(syntax.exitCode, 1);
    // The dump was requested, but the exact match shows that a failed parse prints its error and
    // no tree.
    EXPECT_EQ(syntax.output, u"Error: "_s + broken + u":2:3: syntax error: unexpected 'Wend'\n"_s);

    const QString missing = folder.filePath(u"missing.mv"_s);
    const CommandRun notFound = runMorvanec({u"--stop-after=parse"_s, missing});
    EXPECT_EQ(notFound.exitCode, 1);
    EXPECT_EQ(notFound.output, u"Error: Could not find file '"_s + missing + u"'.\n"_s);
}

TEST(Morvanec, WrongUsageExitsWithTwo) {
    const QString sample = fixture(u"parser/sample.mv"_s);
    // In turn: nothing at all, two option lists without a file, an unknown stage, an unknown
    // option, and two files.
    const QStringList usages[] = {
        {},
        {u"--stop-after=parse"_s},
        {u"--quiet"_s},
        {u"--stop-after=link"_s, sample},
        {u"--stop-after=parse"_s, u"--verbose"_s, sample},
        {u"--stop-after=parse"_s, sample, sample},
    };
    for (const QStringList &arguments : usages) {
        const CommandRun run = runMorvanec(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.output.isEmpty());
        EXPECT_TRUE(run.errors.contains(u"usage: morvanec"_s));
    }
}

// Help wins over every other argument and needs no file.
TEST(Morvanec, HelpPrintsTheUsageAndSucceeds) {
    // The second list also holds a stage that is refused on its own, so help must be handled
    // before the other arguments are judged. The text goes to standard output here, while wrong
    // usage writes it to standard error.
    for (const QStringList &arguments :
         {QStringList{u"--help"_s}, QStringList{u"--stop-after=link"_s, u"--help"_s, u"a.mv"_s}}) {
        const CommandRun run = runMorvanec(arguments);
        EXPECT_EQ(run.exitCode, 0) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.output.startsWith(u"usage: morvanec [--stop-after="_s))
            << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(u"] FILE\n"_s));
        EXPECT_EQ(run.errors, QString());
    }
}

TEST(Morvanec, AnalyzesAfterParsing) {
    const CommandRun clean =
        runMorvanec({u"--stop-after=analyze"_s, fixture(u"semantics/arcade.mv"_s)});
    EXPECT_EQ(clean.exitCode, 0) << clean.output.toStdString();
    EXPECT_EQ(clean.output, QString());

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Return outside a function is correct syntax and fails only in the later checks, which lets
    // one file tell the two stages apart.
    const QString broken = writeSource(folder, u"x = 1\n  Return\n"_s);
    const CommandRun failed = runMorvanec({u"--stop-after=analyze"_s, broken});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.output, u"Error: "_s + broken +
                                 u":2:3: semantic error: 'Return' is only valid inside a "
                                 u"Function or Sub\n"_s);

    // Parsing alone does not run the checks.
    EXPECT_EQ(runMorvanec({u"--stop-after=parse"_s, broken}).exitCode, 0);
}

TEST(Morvanec, BindsAfterAnalyzing) {
    for (const QString &sample :
         {fixture(u"semantics/arcade.mv"_s), fixture(u"binder/sample.mv"_s)}) {
        const CommandRun bound = runMorvanec({u"--stop-after=bind"_s, sample});
        EXPECT_EQ(bound.exitCode, 0) << bound.output.toStdString();
        EXPECT_EQ(bound.output, QString());
    }
    // The checks still run first: a semantic error stops the run before the binder.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const CommandRun failed =
        runMorvanec({u"--stop-after=bind"_s, writeSource(folder, u"Return\n"_s)});
    EXPECT_EQ(failed.exitCode, 1);
    // Only the end is compared, since the path in front of it lies in a temporary folder and was
    // not kept.
    EXPECT_TRUE(failed.output.endsWith(
        u":1:1: semantic error: 'Return' is only valid inside a Function or Sub\n"_s))
        << failed.output.toStdString();
}

TEST(Morvanec, PrintsTheCUnitAfterBinding) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const CommandRun run =
        runMorvanec({u"--stop-after=emit"_s, writeSource(folder, u"DebugPrint \"hi\"\n"_s)});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    // The comment goes on with text that depends on the source, so the match stops before it.
    EXPECT_TRUE(run.output.startsWith(u"#include \"MorvaneRuntime.h\"\n\n/* Generated from "_s));
    EXPECT_TRUE(run.output.contains(u"    MorvaneRuntime_DebugPrint(\"hi\");\n"_s));
    EXPECT_TRUE(run.output.endsWith(u"    return exitCode;\n}\n"_s));

    // A failure leaves no half-written unit behind its error line.
    const CommandRun failed =
        runMorvanec({u"--stop-after=emit"_s, writeSource(folder, u"Return\n"_s)});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.output.startsWith(u"Error: "_s)) << failed.output.toStdString();
    EXPECT_FALSE(failed.output.contains(u"#include"_s));
}

// A full build looks for the workspace from morvanec's own folder, so a copy of morvanec in
// a workspace copy builds there.
class MorvanecBuild : public testing::Test {
protected:
    void SetUp() override {
        // Gives an empty string when the tools for a real build are present, otherwise what is
        // missing. Skipping in SetUp also keeps the test body from running, so such machines
        // report a skip and not a failure.
        const QString missing = TestWorkspace::missingRealToolchain();
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        ASSERT_TRUE(m_workspace.isValid());
        ASSERT_TRUE(m_sources.isValid());
        // The copy must lie in the workspace's application folder, because that is where its
        // search for the workspace begins. Running builtMorvanec instead would not use this
        // workspace.
        m_morvanec = m_workspace.applicationFolder() + u"/morvanec"_s;
        ASSERT_TRUE(QFile::copy(builtMorvanec, m_morvanec));
        // The source is copied as well, since the executable is written beside it and must not end
        // up among the fixtures.
        m_source = m_sources.filePath(u"hello.mv"_s);
        ASSERT_TRUE(QFile::copy(fixture(u"pipeline/hello.mv"_s), m_source));
    }

    // The source's path without its .mv ending.
    QString executable() const { return m_sources.filePath(u"hello"_s); }

    TestWorkspace::RuntimeWorkspace m_workspace;
    QTemporaryDir m_sources;
    QString m_morvanec;
    QString m_source;
};

TEST_F(MorvanecBuild, BuildsWithProgressAndTheDumpOnRequest) {
    const CommandRun run = runMorvanec({m_source}, m_morvanec);
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString() << run.errors.toStdString();
    QStringList lines = run.output.split(u'\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.first(), u"Loading '"_s + m_source + u"'..."_s);
    // A fresh workspace has no usable runtime library, so the first build has to make one and say
    // so.
    EXPECT_TRUE(lines.contains(u"Rebuilding runtime library '"_s + m_workspace.runtimeLibrary() +
                               u"' because it is missing or out of date."_s));
    // The final newline leaves an empty last element, so the last real line is the one before it.
    EXPECT_EQ(lines[lines.size() - 2], u"Build succeeded: "_s + executable());
    EXPECT_FALSE(run.output.contains(u"AST:"_s));

    // Running the result shows that the build gave a working program and not merely a success
    // message.
    QProcess program;
    program.start(executable(), {});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.readAllStandardOutput(), "Hello, world\n");

    const CommandRun dumped = runMorvanec({u"--dump-syntax"_s, m_source}, m_morvanec);
    ASSERT_EQ(dumped.exitCode, 0) << dumped.output.toStdString();
    // The first build left the library up to date, so this second run in the same workspace must
    // not build it again.
    EXPECT_FALSE(dumped.output.contains(u"Rebuilding"_s));
    // The tree comes right after a progress line that ends in a quote and one full stop, so after
    // a later line than the Loading one, which ends in three. The dump does not end the run: the
    // success line still follows.
    EXPECT_TRUE(dumped.output.contains(u"'.\nAST:\nProgramSyntax: ProgramSyntax\n"_s))
        << dumped.output.toStdString();
    EXPECT_TRUE(dumped.output.endsWith(u"\nBuild succeeded: "_s + executable() + u'\n'));
}

TEST_F(MorvanecBuild, QuietWritesOnlyFailures) {
    const CommandRun quiet = runMorvanec({u"--quiet"_s, m_source}, m_morvanec);
    EXPECT_EQ(quiet.exitCode, 0) << quiet.output.toStdString();
    // The workspace is new for this test too, so the notice about rebuilding the library must also
    // be held back.
    EXPECT_EQ(quiet.output, QString());
    // With no output to go by, the file itself is the proof that a build took place.
    EXPECT_TRUE(QFileInfo::exists(executable()));

    const QString broken = writeSource(m_sources, u"x = 1\n  Wend\n"_s);
    const CommandRun failed = runMorvanec({u"--quiet"_s, broken}, m_morvanec);
    EXPECT_EQ(failed.exitCode, 1);
    // The exact match shows that the error is still written while the Loading line is not.
    EXPECT_EQ(failed.output, u"Error: "_s + broken + u":2:3: syntax error: unexpected 'Wend'\n"_s);
}
