#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct CommandRun {
    int exitCode = -1;
    QString output;
    QString errors;
};

CommandRun runMorvanec(const QStringList &arguments) {
    QProcess process;
    process.start(QStringLiteral(MORVANE_BINARY_DIR "/bin/morvanec"), arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << process.errorString().toStdString();
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QString fixture(const QString &relativePath) {
    return QDir(QStringLiteral(MORVANE_FIXTURES_DIR)).filePath(relativePath);
}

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

    const QStringList lines = run.output.split(u'\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], u"AST:"_s);
    EXPECT_EQ(lines[1], u"ProgramSyntax: ProgramSyntax"_s);
    EXPECT_EQ(lines[2], u"  Statements: [9]"_s);
    // The imported file's statement stands where its Import line stood.
    EXPECT_EQ(lines[3], u"    [0]: ConstStatementSyntax"_s);
    EXPECT_EQ(lines[4], u"      FileName: \""_s + fixture(u"parser/lib/colors.mv"_s) + u'"');
    EXPECT_EQ(lines.back(), QString());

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
    const QString broken = writeSource(folder, u"x = 1\r\n  Wend\r\n"_s);
    const CommandRun syntax = runMorvanec({u"--stop-after=parse"_s, u"--dump-syntax"_s, broken});
    EXPECT_EQ(syntax.exitCode, 1);
    EXPECT_EQ(syntax.output, u"Error: "_s + broken + u":2:3: syntax error: unexpected 'Wend'\n"_s);

    const QString missing = folder.filePath(u"missing.mv"_s);
    const CommandRun notFound = runMorvanec({u"--stop-after=parse"_s, missing});
    EXPECT_EQ(notFound.exitCode, 1);
    EXPECT_EQ(notFound.output, u"Error: Could not find file '"_s + missing + u"'.\n"_s);
}

TEST(Morvanec, WrongUsageExitsWithTwo) {
    const QString sample = fixture(u"parser/sample.mv"_s);
    const QStringList usages[] = {
        {},
        {u"--stop-after=parse"_s},
        {sample},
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

TEST(Morvanec, AnalyzesAfterParsing) {
    const CommandRun clean =
        runMorvanec({u"--stop-after=analyze"_s, fixture(u"semantics/arcade.mv"_s)});
    EXPECT_EQ(clean.exitCode, 0) << clean.output.toStdString();
    EXPECT_EQ(clean.output, QString());

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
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
    EXPECT_TRUE(failed.output.endsWith(
        u":1:1: semantic error: 'Return' is only valid inside a Function or Sub\n"_s))
        << failed.output.toStdString();
}
