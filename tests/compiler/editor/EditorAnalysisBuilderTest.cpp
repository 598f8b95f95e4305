/*
 * Tests the analysis an editor buffer gets: a semantic model plus a list of diagnostics with line,
 * column, underline length and file name. The helpers pass fixture files, open documents held in
 * memory or untitled text to EditorAnalysisBuilder::Analyze and unpack the result for comparison
 * by value. A syntax error or a wrong argument count leaves no model, whereas unknown routines and
 * wrongly typed helper arguments are listed beside a usable one. The last two tests cover analyses
 * on several threads and how two analyses compare.
 */
#include "editor/EditorAnalysisBuilder.h"
#include "EditorTestPrinters.h"
#include "support/PathRules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace Morvane;

namespace {

// Must stay above repairedBroken, whose initialiser calls fixturePath and so reads this string.
// Constants of one source file are initialised from top to bottom.
const QString fixtures = QStringLiteral(MORVANE_FIXTURES_DIR "/editor");

// Cleaning removes "." and ".." parts and doubled separators, so the path can be compared as a
// plain string with the file names in diagnostics.
QString fixturePath(const QString &name) {
    return QDir::cleanPath(fixtures + u'/' + name);
}

QString readFixture(const QString &name) {
    QFile file(fixturePath(name));
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so works only in void
    // functions. After a failed open the test goes on with an empty text.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

// A fixture buffer analysed with main.mv as its root, as the main window does with a marked
// main document.
EditorAnalysis analyzeFixture(const QString &name, const EditorOpenDocuments &openDocuments = {}) {
    return EditorAnalysisBuilder::Analyze(readFixture(name), fixturePath(name),
                                          fixturePath(QStringLiteral("main.mv")), openDocuments);
}

// With neither a path nor a root the text is a program of its own, and its diagnostics carry
// "<editor>" as file name.
EditorAnalysis analyzeUntitled(const QString &text) {
    return EditorAnalysisBuilder::Analyze(text, QString(), QString());
}

// On disk broken.mv has a syntax error that leaves the whole program without a model. Tests that
// need main.mv to parse pass this corrected text as an open document, so the fixture itself stays
// broken.
const EditorOpenDocuments repairedBroken{
    {fixturePath(QStringLiteral("broken.mv")), QStringLiteral("Sub DrawBox(x, y)\nEnd Sub\n")}};

// Copies the list so that EXPECT_EQ compares its entries. Comparing the Diagnostics members
// directly would compare which list they point to, not what is in it.
std::vector<EditorDiagnostic> diagnosticsOf(const EditorAnalysis &analysis) {
    return *analysis.Diagnostics;
}

QStringList routineNames(const EditorAnalysis &analysis) {
    QStringList names;
    for (const RoutineSymbol &routine : *analysis.Routines())
        names << routine.Name;
    return names;
}

// The diagnostic list of an analysis that found exactly one fault.
std::vector<EditorDiagnostic> one(const QString &message, int line, int column, int length,
                                  const QString &fileName) {
    return {EditorDiagnostic{message, line, column, length, fileName}};
}

// The diagnostics must be the shared empty list itself, not just some list without entries.
// Routines() must still give a list that can be dereferenced although there is no model to take it
// from.
void expectEmpty(const EditorAnalysis &analysis) {
    EXPECT_EQ(analysis.SemanticModel, nullptr);
    EXPECT_EQ(analysis.Diagnostics, EditorAnalysis::noDiagnostics());
    EXPECT_TRUE(analysis.Routines()->empty());
}

TEST(EditorAnalysisBuilder, SyntaxErrorInAnImportShowsInThatFileAndInTheRoot) {
    const QString broken = fixturePath(QStringLiteral("broken.mv"));
    // Line and column count from 1 and appear twice, in the message prefix and as fields. A syntax
    // error marks a position only, so its length is 0.
    const EditorDiagnostic expected{broken + QStringLiteral(":3:27: syntax error: expected ')'"), 3,
                                    27, 0, broken};
    // The error sits in broken.mv, yet the root must report the same entry, with the file name of
    // the import and not its own.
    for (const QString &name : {QStringLiteral("main.mv"), QStringLiteral("broken.mv")}) {
        SCOPED_TRACE(name.toStdString());
        const EditorAnalysis analysis = analyzeFixture(name);
        EXPECT_EQ(analysis.SemanticModel, nullptr);
        EXPECT_EQ(diagnosticsOf(analysis), std::vector<EditorDiagnostic>(1, expected));
    }
    // The third file of the program has nothing to show while another file is broken.
    expectEmpty(analyzeFixture(QStringLiteral("shapes.mv")));
}

TEST(EditorAnalysisBuilder, OpenDocumentsStandInForTheirFiles) {
    const EditorAnalysis root = analyzeFixture(QStringLiteral("main.mv"), repairedBroken);
    ASSERT_NE(root.SemanticModel, nullptr);
    EXPECT_TRUE(root.Diagnostics->empty());
    // Compared in order, so Area has to come before DrawBox.
    EXPECT_EQ(routineNames(root), (QStringList{QStringLiteral("Area"), QStringLiteral("DrawBox")}));

    // An imported file sees the whole program: its model holds the root's global.
    const EditorAnalysis shapes = analyzeFixture(QStringLiteral("shapes.mv"), repairedBroken);
    ASSERT_NE(shapes.SemanticModel, nullptr);
    // ASSERT, because front() on an empty list in the next check would be undefined behaviour.
    ASSERT_EQ(shapes.SemanticModel->GlobalSymbols->size(), 1u);
    EXPECT_EQ(shapes.SemanticModel->GlobalSymbols->front().Name, QStringLiteral("total"));
}

TEST(EditorAnalysisBuilder, OpenDocumentPathsCompareAsFullPaths) {
    // An unclean spelling of the same file still stands in for it.
    const EditorOpenDocuments unclean{
        {fixtures + QStringLiteral("/../editor/./broken.mv"), repairedBroken.front().second}};
    EXPECT_TRUE(analyzeFixture(QStringLiteral("main.mv"), unclean).Diagnostics->empty());

    // Where file names are case-sensitive, BROKEN.mv is a different document, so the broken text
    // on disk is still used and its one syntax error remains. Elsewhere both spellings mean the
    // same file and the check does not apply.
    if (pathCaseSensitivity() == Qt::CaseSensitive) {
        const EditorOpenDocuments otherCase{
            {fixturePath(QStringLiteral("BROKEN.mv")), repairedBroken.front().second}};
        EXPECT_EQ(analyzeFixture(QStringLiteral("main.mv"), otherCase).Diagnostics->size(), 1u);
    }

    // Blank paths are no documents; a later entry for one file replaces an earlier one.
    const EditorOpenDocuments repeated{
        {QString(), QStringLiteral("x = (")},
        {QStringLiteral(" "), QStringLiteral("x = (")},
        repairedBroken.front(),
        {fixturePath(QStringLiteral("broken.mv")), QString()},
    };
    // "x = (" is a syntax error, so a blank entry that was taken as a document would cost the
    // model. The last entry for broken.mv is an empty text, which parses but declares nothing.
    const EditorAnalysis analysis = analyzeFixture(QStringLiteral("main.mv"), repeated);
    ASSERT_NE(analysis.SemanticModel, nullptr);
    // The empty text left DrawBox undeclared.
    EXPECT_EQ(routineNames(analysis), QStringList{QStringLiteral("Area")});
    ASSERT_EQ(analysis.Diagnostics->size(), 1u);
    EXPECT_EQ(analysis.Diagnostics->front().Message, QStringLiteral("unknown routine 'DrawBox'"));
}

TEST(EditorAnalysisBuilder, RootThatOnlyAnOpenDocumentHolds) {
    // The unsaved root imports shapes.mv, so the imported buffer sees the root's global.
    const QString root = fixturePath(QStringLiteral("unsaved.mv"));
    // The test proves something only while the root is absent from disk; otherwise its text could
    // have come from the file.
    ASSERT_FALSE(QFile::exists(root));
    const EditorOpenDocuments documents{
        {root, QStringLiteral("Import \"shapes.mv\"\nn = Area(1, 2)\n")}};
    const EditorAnalysis analysis =
        EditorAnalysisBuilder::Analyze(readFixture(QStringLiteral("shapes.mv")),
                                       fixturePath(QStringLiteral("shapes.mv")), root, documents);
    ASSERT_NE(analysis.SemanticModel, nullptr);
    // The single global is n, which only the root's text assigns. Its file name shows that the
    // root was taken from the open documents.
    ASSERT_EQ(analysis.SemanticModel->GlobalSymbols->size(), 1u);
    EXPECT_EQ(analysis.SemanticModel->GlobalSymbols->front().FileName, root);
}

// Area is declared in the program of main.mv, but a buffer without a path cannot be one of its
// files, so the name stays unknown. The call starts at column 5 and "Area(1, 2)" is 10 characters
// long.
TEST(EditorAnalysisBuilder, UntitledBufferIsAnalysedByItselfUnderAMainDocument) {
    const EditorAnalysis analysis =
        EditorAnalysisBuilder::Analyze(QStringLiteral("n = Area(1, 2)\n"), QString(),
                                       fixturePath(QStringLiteral("main.mv")), repairedBroken);
    ASSERT_NE(analysis.SemanticModel, nullptr);
    EXPECT_EQ(diagnosticsOf(analysis),
              one(QStringLiteral("unknown routine 'Area'"), 1, 5, 10, QStringLiteral("<editor>")));
}

TEST(EditorAnalysisBuilder, TheBufferWinsOverAStaleOpenDocumentOfItsOwnFile) {
    const QString broken = fixturePath(QStringLiteral("broken.mv"));
    // Holds the faulty text from disk under the same path as the buffer. Had it been preferred,
    // the syntax error would have left no model.
    const EditorOpenDocuments stale{{broken, readFixture(QStringLiteral("broken.mv"))}};
    const EditorAnalysis analysis = EditorAnalysisBuilder::Analyze(
        QStringLiteral("Sub DrawBox(x, y)\n    DrawRect x, y, 10, 10\nEnd Sub\n"), broken,
        fixturePath(QStringLiteral("main.mv")), stale);
    ASSERT_NE(analysis.SemanticModel, nullptr);
    EXPECT_TRUE(analysis.Diagnostics->empty());
    EXPECT_EQ(routineNames(analysis),
              (QStringList{QStringLiteral("Area"), QStringLiteral("DrawBox")}));
}

TEST(EditorAnalysisBuilder, DocumentTheRootDoesNotImportIsAnalysedByItself) {
    const QString lonely = fixturePath(QStringLiteral("lonely.mv"));
    // The open document keeps the root's program free of syntax errors, so the fallback to a
    // standalone analysis comes from the missing import alone.
    const EditorAnalysis analysis = analyzeFixture(QStringLiteral("lonely.mv"), repairedBroken);
    ASSERT_NE(analysis.SemanticModel, nullptr);
    // Without the root, Area is unknown; the underline runs through the call's ")".
    EXPECT_EQ(diagnosticsOf(analysis), one(QStringLiteral("unknown routine 'Area'"), 2, 8,
                                           int(QStringLiteral("Area(4, 5)").size()), lonely));
    EXPECT_TRUE(analysis.Routines()->empty());
    // One global, owned by lonely.mv itself, shows that nothing of the root's program was mixed
    // in.
    ASSERT_EQ(analysis.SemanticModel->GlobalSymbols->size(), 1u);
    EXPECT_EQ(analysis.SemanticModel->GlobalSymbols->front().FileName, lonely);
}

TEST(EditorAnalysisBuilder, RootThatIsNoFileLeavesTheBufferAlone) {
    const QString lonely = fixturePath(QStringLiteral("lonely.mv"));
    // The four ways a root can be unusable: null, blank, a path that does not exist, and a
    // directory. Each must give the same result as having no root.
    for (const QString &root :
         {QString(), QStringLiteral("  "), fixturePath(QStringLiteral("none.mv")), fixtures}) {
        SCOPED_TRACE(root.toStdString());
        const EditorAnalysis analysis =
            EditorAnalysisBuilder::Analyze(readFixture(QStringLiteral("lonely.mv")), lonely, root);
        ASSERT_NE(analysis.SemanticModel, nullptr);
        ASSERT_EQ(analysis.Diagnostics->size(), 1u);
        EXPECT_EQ(analysis.Diagnostics->front().FileName, lonely);
    }
}

TEST(EditorAnalysisBuilder, BuffersWithoutCodeGiveAnEmptyAnalysis) {
    // Null and empty strings are both listed because QString tells them apart. The Rem text holds
    // "x = = 1", which would be a syntax error if the block were parsed.
    const QString texts[] = {
        QString(),
        QStringLiteral(""),
        QStringLiteral(" \r\n\t\n"),
        QStringLiteral("' only a comment\n\n   ' and another\n"),
        QStringLiteral("Rem\nx = = 1\nEnd Rem\n"),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        expectEmpty(analyzeUntitled(text));
        // Here the buffer is the root. Reading main.mv from disk in its place would bring in the
        // syntax error of broken.mv, so an empty result shows that the blank buffer was used.
        expectEmpty(EditorAnalysisBuilder::Analyze(text, fixturePath(QStringLiteral("main.mv")),
                                                   fixturePath(QStringLiteral("main.mv"))));
    }
}

TEST(EditorAnalysisBuilder, UntitledBufferErrorsCarryTheEditorName) {
    const EditorAnalysis analysis = analyzeUntitled(QStringLiteral("x = 1\nIf x Then\n"));
    EXPECT_EQ(analysis.SemanticModel, nullptr);
    EXPECT_EQ(diagnosticsOf(analysis),
              one(QStringLiteral("<editor>:2:1: syntax error: expected 'End If'"), 2, 1, 0,
                  QStringLiteral("<editor>")));
}

TEST(EditorAnalysisBuilder, SemanticErrorBecomesOneDiagnostic) {
    // "pressed = " takes 10 characters, so the call starts at column 11. Like a syntax error, a
    // wrong argument count marks a position with length 0 and leaves no model.
    const EditorAnalysis analysis =
        analyzeUntitled(QStringLiteral("Dim k As Integer\npressed = KeyDown()\n"));
    EXPECT_EQ(analysis.SemanticModel, nullptr);
    EXPECT_EQ(diagnosticsOf(analysis),
              one(QStringLiteral("<editor>:2:11: semantic error: system function 'KeyDown' "
                                 "expects 1 argument(s)"),
                  2, 11, 0, QStringLiteral("<editor>")));
}

TEST(EditorAnalysisBuilder, RuntimeHelperArguments) {
    const QString typeMessage =
        QStringLiteral("runtime helper 'KeyDown' expects argument 'keyCode' to be Integer");
    const QString countMessage =
        QStringLiteral("<editor>:2:11: semantic error: system function 'KeyDown' expects 1 "
                       "argument(s)");
    const struct {
        const char *arguments;
        // A null string marks an argument that must be accepted, in which case the length is not
        // used.
        QString message;
        int length;
    } cases[] = {
        {"KEY_SPACE", QString(), 0},
        {"key_space", QString(), 0},
        {"k", QString(), 0},
        {"65", QString(), 0},
        {"&H41", QString(), 0},
        {"(-65)", QString(), 0},
        {"k + 1", QString(), 0},
        {"MilliSecs()", QString(), 0},
        {"ReadLine(1)", typeMessage, 20},
        {"\"a\"", typeMessage, 12},
        {"1.5", typeMessage, 12},
        {"True", typeMessage, 13},
        {"-  1.5", typeMessage, 15},
        {"", countMessage, 0},
        {"1, 2", countMessage, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments);
        const EditorAnalysis analysis =
            analyzeUntitled(QStringLiteral("Dim k As Integer\npressed = KeyDown(") +
                            QString::fromUtf8(c.arguments) + QStringLiteral(")\n"));
        // Accepted arguments must leave a model as well as no diagnostics, because an empty list
        // alone would not show that the text was analysed.
        if (c.message.isNull()) {
            EXPECT_NE(analysis.SemanticModel, nullptr);
            EXPECT_EQ(diagnosticsOf(analysis), std::vector<EditorDiagnostic>());
        } else {
            EXPECT_EQ(diagnosticsOf(analysis),
                      one(c.message, 2, 11, c.length, QStringLiteral("<editor>")));
        }
    }
}

// The underline runs from the name to the parenthesis that closes the call, so the search has to
// skip strings, doubled quotes inside them and nested parentheses. Blanks before "(" are included:
// "Launch  (1)" is 6 + 2 + 3 = 11. Without parentheses, or when the call does not close on its own
// line, only the 6 characters of the name are marked.
TEST(EditorAnalysisBuilder, UnknownRoutineUnderline) {
    const struct {
        const char *text;
        int line;
        int column;
        int length;
    } cases[] = {
        // The ")" inside the string does not end the call.
        {"x = Launch(\"go)\", 3) + 1\n", 1, 5, int(QStringLiteral("Launch(\"go)\", 3)").size())},
        {"x = Launch(\"say \"\")\"\"\", (1 + 2)) + 1\n", 1, 5,
         int(QStringLiteral("Launch(\"say \"\")\"\"\", (1 + 2))").size())},
        {"x = Launch  (1)\n", 1, 5, 11},
        // Arguments continued on the next physical line: the name only.
        {"Launch(1, _\n   2)\n", 1, 1, 6},
        {"Launch 1, 2\n", 1, 1, 6},
        {"y = 1\r\n  If y Then\r\n    Launch(y)\r\n  End If\r\n", 3, 5, 9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const EditorAnalysis analysis = analyzeUntitled(QString::fromUtf8(c.text));
        // An unknown routine does not cost the model, unlike a syntax error or a wrong argument
        // count.
        ASSERT_NE(analysis.SemanticModel, nullptr);
        EXPECT_EQ(diagnosticsOf(analysis), one(QStringLiteral("unknown routine 'Launch'"), c.line,
                                               c.column, c.length, QStringLiteral("<editor>")));
    }
}

TEST(EditorAnalysisBuilder, RoutineAndHelperNamesIgnoreLetterCase) {
    // Enough routines that the known names need a real index, called in other letter cases.
    QString text;
    for (int n = 1; n <= 40; ++n)
        text += QStringLiteral("Sub Step%1()\nEnd Sub\n").arg(n);
    const int firstCall = 81;
    for (int n = 1; n <= 40; ++n)
        text += (n % 2 ? QStringLiteral("STEP%1()\n") : QStringLiteral("step%1()\n")).arg(n);
    text += QStringLiteral("sTeP41()\npressed = keydown(\"x\")\n");

    const EditorAnalysis analysis = analyzeUntitled(text);
    ASSERT_NE(analysis.SemanticModel, nullptr);
    // The unknown name is quoted as the caller wrote it, while the helper message uses the
    // declared spelling KeyDown although the text says keydown.
    EXPECT_EQ(diagnosticsOf(analysis),
              (std::vector<EditorDiagnostic>{
                  {QStringLiteral("unknown routine 'sTeP41'"), firstCall + 40, 1, 8,
                   QStringLiteral("<editor>")},
                  {QStringLiteral("runtime helper 'KeyDown' expects argument 'keyCode' to be "
                                  "Integer"),
                   firstCall + 41, 11, 12, QStringLiteral("<editor>")},
              }));
}

// Each unknown name sits in a different kind of place: a return value, a case label, a case body,
// loop bounds, conditions and an Else branch. The names count upwards in the expected order, so a
// skipped or misplaced visit shows at once. Twice is declared and must stay out of the list.
TEST(EditorAnalysisBuilder, DiagnosticsFollowTheWalkThroughNestedStatements) {
    const QString text = QStringLiteral("Function Twice(v)\n"
                                        "    Return One(v) * 2\n"
                                        "End Function\n"
                                        "Select Twice(1)\n"
                                        "    Case Two(1) To 3\n"
                                        "        Three\n"
                                        "    Case Else\n"
                                        "        Repeat\n"
                                        "        Until KeyHit(\"q\")\n"
                                        "End Select\n"
                                        "For i = Four(0) To 2 Step Five(1)\n"
                                        "    If Six(i) Then\n"
                                        "    ElseIf Seven(i) Then\n"
                                        "    Else\n"
                                        "        n = Eight(i)\n"
                                        "    End If\n"
                                        "Next\n");
    QStringList messages;
    const EditorAnalysis analysis = analyzeUntitled(text);
    for (const EditorDiagnostic &diagnostic : *analysis.Diagnostics)
        messages << diagnostic.Message + u'@' + QString::number(diagnostic.LineNumber);
    EXPECT_EQ(messages, (QStringList{
                            QStringLiteral("unknown routine 'One'@2"),
                            QStringLiteral("unknown routine 'Two'@5"),
                            QStringLiteral("unknown routine 'Three'@6"),
                            QStringLiteral("runtime helper 'KeyHit' expects argument 'keyCode' "
                                           "to be Integer@9"),
                            QStringLiteral("unknown routine 'Four'@11"),
                            QStringLiteral("unknown routine 'Five'@11"),
                            QStringLiteral("unknown routine 'Six'@12"),
                            QStringLiteral("unknown routine 'Seven'@13"),
                            QStringLiteral("unknown routine 'Eight'@15"),
                        }));
}

TEST(EditorAnalysisBuilder, OnlyTheAnalysedDocumentIsChecked) {
    // The root calls Area, which only the repaired shapes text lacks; the root's own checks
    // stay out of the imported file's analysis.
    const EditorOpenDocuments documents{repairedBroken.front(),
                                        {fixturePath(QStringLiteral("shapes.mv")),
                                         QStringLiteral("Sub Paint()\n    Blit 1\nEnd Sub\n")}};
    const QString shapes = fixturePath(QStringLiteral("shapes.mv"));

    const EditorAnalysis root = analyzeFixture(QStringLiteral("main.mv"), documents);
    ASSERT_NE(root.SemanticModel, nullptr);
    // Exactly one entry: Blit, unknown in shapes.mv, must not show up while the root is the
    // analysed document.
    ASSERT_EQ(root.Diagnostics->size(), 1u);
    EXPECT_EQ(root.Diagnostics->front().Message, QStringLiteral("unknown routine 'Area'"));

    const EditorAnalysis imported = EditorAnalysisBuilder::Analyze(
        documents.back().second, shapes, fixturePath(QStringLiteral("main.mv")), documents);
    // Blit is called without parentheses, so the underline covers only its 4 letters. The root's
    // complaint about Area is absent here.
    EXPECT_EQ(diagnosticsOf(imported),
              one(QStringLiteral("unknown routine 'Blit'"), 2, 5, 4, shapes));
}

TEST(EditorAnalysisBuilder, ImportsOfAStandaloneBufferComeFromDisk) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Lies in the folder that game.mv claims to be in, since the import names no directory. The
    // game.mv file itself is never written; its path only tells where to look.
    QFile library(folder.filePath(QStringLiteral("lib.mv")));
    ASSERT_TRUE(library.open(QIODevice::WriteOnly));
    library.write("Sub Ping()\nEnd Sub\n");
    // Flushes the text to disk; the analysis opens the file by itself and could otherwise find it
    // empty.
    library.close();

    const EditorAnalysis analysis =
        EditorAnalysisBuilder::Analyze(QStringLiteral("Import \"lib.mv\"\nPing\nPong\n"),
                                       folder.filePath(QStringLiteral("game.mv")), QString());
    ASSERT_NE(analysis.SemanticModel, nullptr);
    // Ping comes from the imported file, so finding it here proves that lib.mv was read. Pong is
    // declared nowhere and gives the only diagnostic.
    EXPECT_EQ(routineNames(analysis), QStringList{QStringLiteral("Ping")});
    ASSERT_EQ(analysis.Diagnostics->size(), 1u);
    EXPECT_EQ(analysis.Diagnostics->front().Message, QStringLiteral("unknown routine 'Pong'"));
}

TEST(EditorAnalysisBuilder, AnalysesRunAtOnceAgreeWithOneByOne) {
    const QString names[] = {QStringLiteral("main.mv"), QStringLiteral("broken.mv"),
                             QStringLiteral("shapes.mv"), QStringLiteral("lonely.mv"),
                             QStringLiteral("navigation.mv")};
    // Computed on this thread before any other starts, as the reference for the parallel runs.
    std::vector<std::vector<EditorDiagnostic>> expected;
    for (const QString &name : names)
        expected.push_back(diagnosticsOf(analyzeFixture(name, repairedBroken)));

    // Sized in full before the threads start. Each thread appends to its own inner list through a
    // reference, so the outer vector must not grow while they run, and no lock is needed.
    std::vector<std::vector<std::vector<EditorDiagnostic>>> results(4);
    std::vector<std::thread> threads;
    for (auto &result : results)
        threads.emplace_back([&] {
            for (int round = 0; round < 5; ++round)
                for (const QString &name : names)
                    result.push_back(diagnosticsOf(analyzeFixture(name, repairedBroken)));
        });
    // All threads have to finish before the results are read below.
    for (std::thread &thread : threads)
        thread.join();
    for (const auto &result : results)
        for (std::size_t k = 0; k < result.size(); ++k)
            EXPECT_EQ(result[k], expected[k % expected.size()]);
}

TEST(EditorAnalysis, ModelsCompareByValueAndDiagnosticListsByIdentity) {
    const QString text = QStringLiteral("x = 1\n");
    const EditorAnalysis first = analyzeUntitled(text);
    EXPECT_EQ(first, first);
    EXPECT_EQ(first.Diagnostics, EditorAnalysis::noDiagnostics());
    // A default-made analysis and one of a text without code both have no model and the shared
    // empty list, so they are equal.
    EXPECT_EQ(EditorAnalysis{}, analyzeUntitled(QStringLiteral("' none")));
    // Each analysis builds lists of its own, so the models differ.
    EXPECT_NE(first, analyzeUntitled(text));

    const EditorAnalysis failed = analyzeUntitled(QStringLiteral("x = (\n"));
    // Both analyses lack a model and report the same fault, but each owns its list, and lists are
    // compared by identity.
    EXPECT_NE(failed, analyzeUntitled(QStringLiteral("x = (\n")));
    // Sharing the very same list, with no model on either side, is enough for equality.
    EXPECT_EQ(failed, (EditorAnalysis{nullptr, failed.Diagnostics}));
}

} // namespace
