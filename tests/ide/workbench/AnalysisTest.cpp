/*
 * Tests when the window analyses a document, which result it keeps and how Check Syntax reports
 * it. A recorder runs the analysis for the window and counts starts and finishes with semaphores,
 * because the calls come from other threads. A test usually notes the number of calls, edits, and
 * waits for that number plus the calls it expects. A finished analysis is not yet an applied one,
 * so tests that look at the document wait once more for it to show the result.
 */
#include "MainWindowTestSupport.h"

#include "app/CrashLog.h"
#include "editor/EditorDiagnosticRenderer.h"
#include "editor/TextEditor.h"
#include "workbench/DocumentTab.h"

#include <QAction>
#include <QCoreApplication>
#include <QSemaphore>
#include <QTest>
#include <QTextBlock>
#include <QThread>

#include <atomic>
#include <mutex>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::DocumentWindowTest;

// Runs the real analysis and notes what each call was given and gave back. While holding,
// each call waits until it is released.
class RecordingAnalyzer {
public:
    DocumentAnalyzer analyzer() {
        return [this](const DocumentAnalysisInputs &inputs) {
            bool held = false;
            {
                // The flag is read under the lock that also records the inputs, so a call's fate
                // is settled as it starts. Ending the hold later does not free a call that already
                // waits; that takes release().
                const std::lock_guard lock(m_mutex);
                m_inputs.push_back(inputs);
                held = m_holding;
            }
            // Signalled before the gate, so that a test can see a held call has begun.
            m_started.release();
            if (held)
                m_gate.acquire();
            // Runs without the lock, so that a second call can overtake and the test can read the
            // records meanwhile.
            EditorAnalysis analysis = analyzeDocument(inputs);
            {
                // Stored before the finish is signalled, so whoever waited for the finish finds
                // the result. Results stand in the order of finishing and inputs in the order of
                // starting, so the same index may belong to different calls.
                const std::lock_guard lock(m_mutex);
                m_results.push_back(analysis);
            }
            m_finished.release();
            return analysis;
        };
    }

    void hold(bool holding) {
        const std::lock_guard lock(m_mutex);
        m_holding = holding;
    }
    // Frees one call. If none is waiting, the permit stays and lets the next held call pass at
    // once.
    void release() { m_gate.release(); }

    // Waits until that many calls have started, or finished, in all.
    bool waitForStarted(int count) { return waitFor(m_started, m_startedSeen, count); }
    bool waitForFinished(int count) { return waitFor(m_finished, m_finishedSeen, count); }

    std::vector<DocumentAnalysisInputs> inputs() {
        const std::lock_guard lock(m_mutex);
        return m_inputs;
    }
    std::vector<EditorAnalysis> results() {
        const std::lock_guard lock(m_mutex);
        return m_results;
    }
    int callCount() { return int(inputs().size()); }

private:
    static bool waitFor(QSemaphore &semaphore, int &seen, int count) {
        // Taking a permit uses it up, so the total is kept in seen, and a count reached earlier is
        // true at once. Waiting this way keeps the event loop running, without which no debounce
        // timer would fire and no result would be applied. It gives up after 5000 ms.
        const bool reached = QTest::qWaitFor(
            [&] {
                while (semaphore.tryAcquire())
                    ++seen;
                return seen >= count;
            },
            5000);
        return reached;
    }

    std::mutex m_mutex;
    std::vector<DocumentAnalysisInputs> m_inputs;
    std::vector<EditorAnalysis> m_results;
    bool m_holding = false;
    QSemaphore m_gate;
    QSemaphore m_started;
    QSemaphore m_finished;
    int m_startedSeen = 0;
    int m_finishedSeen = 0;
};

const QString ValidProgram = u"Dim score As Integer\nscore = 1\nDebugPrint Str(score)\n"_s;

class Analysis : public DocumentWindowTest {
protected:
    // Set before a document is opened, so that the first analysis is recorded too.
    Analysis() { window().setDocumentAnalyzer(recorder.analyzer()); }

    ~Analysis() override {
        // No analysis may be left waiting when the window goes.
        recorder.hold(false);
        // The hold is lifted first, so that no later call starts to wait. The tests hold one call
        // at most, so eight permits are more than enough.
        for (int call = 0; call < 8; ++call)
            recorder.release();
    }

    // Opens the file and waits until its first analysis has been applied.
    MainWindow::DocumentTab &openAnalysed(const QString &name, const QString &text) {
        const int calls = recorder.callCount();
        openFiles({writeFile(name, text.toUtf8())});
        MainWindow::DocumentTab &document = *window().FindDocumentByPath(filePath(name));
        EXPECT_TRUE(recorder.waitForFinished(calls + 1));
        EXPECT_TRUE(waitForApplied(document, recorder.results().back()));
        return document;
    }

    // Waits until the document shows that analysis.
    static bool waitForApplied(const MainWindow::DocumentTab &document,
                               const EditorAnalysis &analysis) {
        return waitFor([&] { return sameAnalysis(document.Analysis, analysis); });
    }

    static bool sameAnalysis(const EditorAnalysis &a, const EditorAnalysis &b) {
        return a.SemanticModel == b.SemanticModel && a.Diagnostics == b.Diagnostics;
    }

    // Lets every debounce that was started run out.
    static void waitOutDebounce() { QTest::qWait(400); }

    void checkSyntax() {
        // Counted before the trigger, since the result arrives later. A check that prints nothing
        // makes this wait fail.
        const int lines = int(output().count(u'\n'));
        control<QAction>("CheckSyntaxMenuItem")->trigger();
        EXPECT_TRUE(waitFor([&] { return output().count(u'\n') > lines; }));
    }
    QString lastOutputLine() { return output().split(u'\n').last(); }

    static void insertAt(TextEditor &editor, int line, int column, const QString &text) {
        const QTextBlock block = editor.document()->findBlockByNumber(line - 1);
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + column - 1);
        cursor.insertText(text);
    }

    static std::pair<int, int> caretOf(const TextEditor &editor) {
        const QTextCursor caret = editor.textCursor();
        return {caret.blockNumber() + 1, caret.positionInBlock() + 1};
    }

    RecordingAnalyzer recorder;
};

TEST_F(Analysis, AnUnterminatedStringIsUnderlinedAndCheckSyntaxReportsAndFindsIt) {
    MainWindow::DocumentTab &document = openAnalysed(u"game.mv"_s, ValidProgram);
    ASSERT_TRUE(document.Analysis.SemanticModel);
    EXPECT_TRUE(document.DiagnosticRenderer->segments().empty());

    // Typed at the end of line 3: the quote opens a string that never ends.
    TextEditor &editor = *document.Editor;
    const QTextBlock third = editor.document()->findBlockByNumber(2);
    // A block's length includes its line break, so one less is the end of the visible text.
    editor.setCaretOffset(third.position() + third.length() - 1);
    QTest::keyClicks(&editor, u" + \"oops"_s);
    ASSERT_TRUE(waitFor([&] { return !document.DiagnosticRenderer->segments().empty(); }));
    const EditorDiagnostic diagnostic = document.Analysis.Diagnostics->front();
    EXPECT_EQ(diagnostic.LineNumber, 3);
    // indexOf counts from 0. The text before the quote has 24 characters, so the quote is at index
    // 24 and in column 25.
    const int column = int(third.text().indexOf(u'"')) + 1;
    EXPECT_EQ(diagnostic.ColumnNumber, column);
    EXPECT_EQ(document.DiagnosticRenderer->segments().front().Message, diagnostic.Message);

    // Moves the caret away from the error, so that its return below can only come from the check.
    editor.setCaretOffset(0);
    checkSyntax();
    const QString expected = u"Check failed: %1:3:%2: syntax error: unterminated string literal"_s
                                 .arg(filePath(u"game.mv"_s))
                                 .arg(column);
    EXPECT_EQ(lastOutputLine(), expected);
    EXPECT_EQ(status(), u"Check failed."_s);
    EXPECT_EQ(caretOf(editor), std::make_pair(3, column));

    // Fixed: the string is closed.
    editor.setCaretOffset(int(editor.text().size()) - 1);
    QTest::keyClicks(&editor, u"\""_s);
    checkSyntax();
    EXPECT_EQ(lastOutputLine(), u"Check succeeded. No diagnostics reported."_s);
    EXPECT_EQ(status(), u"Check succeeded."_s);
    EXPECT_TRUE(document.DiagnosticRenderer->segments().empty());
}

TEST_F(Analysis, CheckSyntaxOnAnUntitledDocumentMovesTheCaretToTheError) {
    control<QAction>("NewFileMenuItem")->trigger();
    TextEditor &editor = currentEditor();
    editor.setText(u"a = 1\nb = 2\nc = (a +\n"_s);
    editor.setCaretOffset(0);
    checkSyntax();
    const EditorDiagnostic diagnostic = currentDocument().Analysis.Diagnostics->front();
    // A document without a path is reported as "<editor>". The message already begins with its
    // position, so the output puts only "Check failed: " before it.
    EXPECT_EQ(diagnostic.FileName, u"<editor>"_s);
    EXPECT_EQ(diagnostic.LineNumber, 3);
    EXPECT_TRUE(diagnostic.Message.startsWith(u"<editor>:3:"_s));
    EXPECT_EQ(lastOutputLine(), u"Check failed: "_s + diagnostic.Message);
    EXPECT_EQ(caretOf(editor), std::make_pair(3, diagnostic.ColumnNumber));
}

TEST_F(Analysis, TextDocumentsAreNeverAnalysedAndAloneGiveCheckSyntaxNothingToDo) {
    // The open string, and the brackets typed next, would give diagnostics if the text were
    // analysed as source.
    openFiles({writeFile(u"notes.txt"_s, "x = \"oops\n")});
    MainWindow::DocumentTab &notes = currentDocument();
    QTest::keyClicks(notes.Editor, u"(("_s);
    // This lasts 400 ms, longer than the delays of 120 and 220 ms tested further down, so an
    // analysis that was due would have started.
    waitOutDebounce();
    EXPECT_EQ(recorder.callCount(), 0);
    EXPECT_TRUE(notes.Analysis.Diagnostics->empty());
    EXPECT_TRUE(notes.DiagnosticRenderer->segments().empty());

    const QString before = output();
    const QString statusBefore = status();
    // Triggered directly, because checkSyntax() waits for a new line of output and none may come
    // here.
    control<QAction>("CheckSyntaxMenuItem")->trigger();
    settle();
    EXPECT_EQ(output(), before);
    EXPECT_EQ(status(), statusBefore);
    EXPECT_EQ(recorder.callCount(), 0);
}

TEST_F(Analysis, QuickEditsGiveOneAnalysisOfTheLastText) {
    MainWindow::DocumentTab &document = openAnalysed(u"game.mv"_s, ValidProgram);
    const int calls = recorder.callCount();
    // The event loop does not run between the edits, so the debounce cannot end halfway. Five
    // digits behind the first 1 make 111111.
    for (int edit = 0; edit < 5; ++edit)
        insertAt(*document.Editor, 2, 10, u"1"_s);
    ASSERT_TRUE(recorder.waitForFinished(calls + 1));
    // The first finish alone would not show whether a second analysis was still to come.
    waitOutDebounce();
    ASSERT_EQ(recorder.callCount(), calls + 1);
    EXPECT_EQ(recorder.inputs().back().Text, u"Dim score As Integer\nscore = 111111\n"
                                             u"DebugPrint Str(score)\n"_s);
    EXPECT_TRUE(waitForApplied(document, recorder.results().back()));
}

TEST_F(Analysis, AStaleAnalysisThatFinishesLastIsDropped) {
    MainWindow::DocumentTab &document = openAnalysed(u"game.mv"_s, ValidProgram);
    const int calls = recorder.callCount();
    // The analysis of "score = 12" is caught at the gate. The hold then ends for later calls only,
    // so the one of "score = 132" runs through and finishes first.
    recorder.hold(true);
    insertAt(*document.Editor, 2, 10, u"2"_s);
    ASSERT_TRUE(recorder.waitForStarted(calls + 1));
    recorder.hold(false);
    insertAt(*document.Editor, 2, 10, u"3"_s);
    ASSERT_TRUE(recorder.waitForFinished(calls + 1));
    const EditorAnalysis newer = recorder.results().back();
    ASSERT_TRUE(waitForApplied(document, newer));

    // Now the older call finishes last, and its result must not replace the newer one.
    recorder.release();
    ASSERT_TRUE(recorder.waitForFinished(calls + 2));
    waitOutDebounce();
    EXPECT_TRUE(sameAnalysis(document.Analysis, newer));
    // Inputs are in starting order, so this index is the held call, which proves that it was the
    // older text that came late.
    EXPECT_EQ(recorder.inputs()[std::size_t(calls)].Text.section(u'\n', 1, 1), u"score = 12"_s);
}

TEST_F(Analysis, CheckSyntaxTakesThePlaceOfAPendingAnalysis) {
    MainWindow::DocumentTab &document = openAnalysed(u"game.mv"_s, ValidProgram);
    const int calls = recorder.callCount();
    insertAt(*document.Editor, 2, 10, u"4"_s);
    // The edit has started a debounce that has not run out. The check analyses the new text at
    // once, and the count below shows that the pending analysis never ran as well.
    checkSyntax();
    EXPECT_EQ(lastOutputLine(), u"Check succeeded. No diagnostics reported."_s);
    waitOutDebounce();
    ASSERT_EQ(recorder.callCount(), calls + 1);
    EXPECT_TRUE(sameAnalysis(document.Analysis, recorder.results().back()));
}

TEST_F(Analysis, ClosingADocumentWhileItIsAnalysedIsHarmless) {
    MainWindow::DocumentTab &document = openAnalysed(u"game.mv"_s, ValidProgram);
    // Keeps the tab alive after the window has let go of it, so that its analysis can still be
    // compared.
    const std::shared_ptr<MainWindow::DocumentTab> kept = document.shared_from_this();
    const EditorAnalysis before = kept->Analysis;
    const int calls = recorder.callCount();
    recorder.hold(true);
    insertAt(*kept->Editor, 2, 10, u"5"_s);
    ASSERT_TRUE(recorder.waitForStarted(calls + 1));
    // The edit left unsaved changes, so closing asks, and the answer must be ready beforehand.
    saveChangesPrompt->answers = {SaveChangesDialogResult::Discard};
    QCoro::waitFor(window().CloseDocumentAsync(kept));
    ASSERT_TRUE(window().openDocuments().empty());

    // Only now does the analysis finish, with its document closed. Its result must not be written
    // to the tab.
    recorder.hold(false);
    recorder.release();
    ASSERT_TRUE(recorder.waitForFinished(calls + 1));
    waitOutDebounce();
    EXPECT_TRUE(sameAnalysis(kept->Analysis, before));
}

TEST_F(Analysis, AWindowThatGoesWaitsForTheAnalysisItStarted) {
    MainWindow::DocumentTab &document = openAnalysed(u"game.mv"_s, ValidProgram);
    QSemaphore started;
    std::atomic<bool> finished = false;
    window().setDocumentAnalyzer([&](const DocumentAnalysisInputs &) {
        started.release();
        // Long enough for the window to be replaced while the analysis still runs.
        QThread::msleep(300);
        finished = true;
        return EditorAnalysis();
    });
    insertAt(*document.Editor, 2, 10, u"5"_s);
    ASSERT_TRUE(waitFor([&] { return started.available() > 0; }));
    // The analyzer refers to local variables of this test, so it must not outlive them. There is
    // no wait after this line: finished can be relied on only because the old window waited for
    // its call.
    rebuildWindow({});
    EXPECT_TRUE(finished);
}

TEST_F(Analysis, WithAMainFileOtherDocumentsAreAnalysedAsPartOfItsProgram) {
    // The other file uses lives, which is declared only here, so it is known there only when both
    // are analysed as one program.
    const QString main = writeFile(u"main.mv"_s, "Import \"enemy.mv\"\nDim lives As Integer\n");
    MainWindow::DocumentTab &enemy =
        openAnalysed(u"enemy.mv"_s, u"Sub Hit()\n    lives = lives - 1\nEnd Sub\n"_s);
    openFiles({main});
    MainWindow::DocumentTab &root = *window().FindDocumentByPath(main);
    const int calls = recorder.callCount();
    window().ToggleMainDocument(root);
    // Marking the main file has both open documents analysed again, hence two calls.
    ASSERT_TRUE(recorder.waitForFinished(calls + 2));

    const std::vector<DocumentAnalysisInputs> inputs = recorder.inputs();
    const auto enemyInputs =
        std::find_if(inputs.begin() + calls, inputs.end(), [&](const DocumentAnalysisInputs &call) {
            return call.FilePath == enemy.FilePath;
        });
    ASSERT_NE(enemyInputs, inputs.end());
    EXPECT_EQ(enemyInputs->RootFilePath, main);
    EXPECT_EQ(
        enemyInputs->SourceOverrides,
        (EditorOpenDocuments{{*enemy.FilePath, enemy.CurrentText}, {main, root.CurrentText}}));

    // The main file's global is known in the other file.
    ASSERT_TRUE(waitFor([&] {
        return enemy.Analysis.SemanticModel &&
               std::any_of(enemy.Analysis.SemanticModel->GlobalSymbols->begin(),
                           enemy.Analysis.SemanticModel->GlobalSymbols->end(),
                           [](const DeclaredSymbol &symbol) { return symbol.Name == u"lives"_s; });
    }));
}

TEST_F(Analysis, AFailedAnalysisIsLoggedAndCheckSyntaxReportsIt) {
    MainWindow::DocumentTab &document = openAnalysed(u"game.mv"_s, ValidProgram);
    const EditorAnalysis before = document.Analysis;
    std::atomic_int failures = 0;
    window().setDocumentAnalyzer([&failures](const DocumentAnalysisInputs &) -> EditorAnalysis {
        ++failures;
        throw std::runtime_error("the import cannot be read");
    });
    insertAt(*document.Editor, 2, 10, u"6"_s);
    // The failure in the background leaves one record in the log, and the document keeps the
    // analysis it had.
    ASSERT_TRUE(waitFor([&] { return Testing::crashRecordCount(CrashLog::filePath()) == 1; }));
    EXPECT_TRUE(Testing::readBytes(CrashLog::filePath())
                    .contains("\r\nThreadPool.UnobservedTaskException\r\n"));
    EXPECT_TRUE(sameAnalysis(document.Analysis, before));

    // The check runs the analyzer a second time. This failure goes to the output and the status
    // instead, so the log still has one record.
    checkSyntax();
    EXPECT_EQ(lastOutputLine(), u"Check failed: the import cannot be read"_s);
    EXPECT_EQ(status(), u"Check failed."_s);
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(Testing::crashRecordCount(CrashLog::filePath()), 1);
}

TEST_F(Analysis, SourceOverridesHoldEachPathOnceWithItsLatestText) {
    const QString path = filePath(u"twice.mv"_s);
    // Four tabs give two entries: the path opened twice keeps the later text "d = 4", the untitled
    // tab has no path and is left out, and Twice.mv differs in case and counts as another file.
    window().CreateDocumentTab(u"twice.mv"_s, path, u"a = 1"_s);
    window().CreateDocumentTab(u"untitled1.mv"_s, std::nullopt, u"b = 2"_s);
    window().CreateDocumentTab(u"other.mv"_s, filePath(u"Twice.mv"_s), u"c = 3"_s);
    window().CreateDocumentTab(u"twice.mv"_s, path, u"d = 4"_s);
    EXPECT_EQ(window().BuildSourceOverrides(),
              (EditorOpenDocuments{{path, u"d = 4"_s}, {filePath(u"Twice.mv"_s), u"c = 3"_s}}));
}

TEST(AnalysisTexts, DebounceGrowsForLongTexts) {
    EXPECT_EQ(MainWindow::GetAnalysisDebounceMilliseconds(QString()), 120);
    // The limit lies at 16 * 1024 = 16384 characters: one fewer still gets the short delay, and
    // the limit itself gets the long one.
    EXPECT_EQ(MainWindow::GetAnalysisDebounceMilliseconds(QString(16383, u'x')), 120);
    EXPECT_EQ(MainWindow::GetAnalysisDebounceMilliseconds(QString(16384, u'x')), 220);
}

TEST(AnalysisTexts, DiagnosticsAreLedByTheirPositionOnce) {
    const struct {
        EditorDiagnostic diagnostic;
        QString text;
    } cases[] = {
        {{u"syntax error: x"_s, 3, 7, 0, u"/work/main.mv"_s},
         u"/work/main.mv:3:7: syntax error: x"_s},
        {{u"/work/main.mv:3:7: syntax error: x"_s, 3, 7, 0, u"/work/main.mv"_s},
         u"/work/main.mv:3:7: syntax error: x"_s},
        {{u"/WORK/Main.mv:3:7: semantic error: y"_s, 3, 7, 0, u"/work/main.mv"_s},
         u"/WORK/Main.mv:3:7: semantic error: y"_s},
        {{u"/work/main.mv:3:8: z"_s, 3, 7, 0, u"/work/main.mv"_s},
         u"/work/main.mv:3:7: /work/main.mv:3:8: z"_s},
        {{u"unused"_s, 2, 1, 4, u"  "_s}, u"unused"_s},
        {{u"<editor>:1:2: syntax error: w"_s, 1, 2, 0, u"<editor>"_s},
         u"<editor>:1:2: syntax error: w"_s},
    };
    // The position is put in front unless the message already begins with it, ignoring case. A
    // message that begins with 3:8 while its fields say 3:7 gets the prefix in addition, and a
    // blank file name gives no prefix.
    for (const auto &[diagnostic, text] : cases)
        EXPECT_EQ(MainWindow::FormatDiagnosticForOutput(diagnostic), text)
            << diagnostic.Message.toStdString();
}

} // namespace
} // namespace Morvane
