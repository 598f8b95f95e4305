#include "IdeLaunch.h"
#include "OffscreenApplication.h"
#include "PaintWatcher.h"
#include "StepRoutine.h"

#include "app/App.h"
#include "editor/CompletionWindow.h"
#include "editor/EditorAnalysisBuilder.h"
#include "editor/MorvaneSyntaxColorizer.h"
#include "editor/TextEditor.h"
#include "workbench/DocumentTab.h"
#include "workbench/MainWindow.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QTextBlock>

#include <memory>
#include <stdexcept>

using namespace Morvane;

namespace {

constexpr int documentLines = 10000;

// Routines with loops, conditions, strings and comments, line after line.
QByteArray programOfLines(int count) {
    const auto routine = Bench::stepRoutine("DebugPrint Left$(\"jump\", 2) + Str(i)");
    QByteArray text;
    for (int line = 0; line < count; ++line) {
        QByteArray next = routine[line % routine.size()];
        text += next.replace("%1", QByteArray::number(line)) + '\n';
    }
    return text;
}

void waitUntil(const std::function<bool()> &condition) {
    Bench::waitUntil(condition, 20000);
}

// The launch file is the program of the benchmark, shown offscreen unless a platform is set.
struct Launch : Bench::IdeLaunch {
    explicit Launch(const QByteArray &program = programOfLines(documentLines))
        : IdeLaunch(QStringLiteral("game.mv"), offscreenUnlessSet(program)) {}

    static const QByteArray &offscreenUnlessSet(const QByteArray &program) {
        useOffscreenPlatformUnlessSet();
        return program;
    }
};

MainWindow &mainWindowOf(App &app) {
    return *static_cast<MainWindow *>(app.mainWindow());
}

// The editor of the launch file, once it shows all of its lines.
TextEditor *openedEditor(App &app) {
    MainWindow::DocumentTab *document = mainWindowOf(app).GetCurrentDocument();
    if (!document || document->Editor->lineCount() < documentLines)
        return nullptr;
    return document->Editor;
}

// The IDE, up with the launch's file open in full.
std::unique_ptr<App> startedWithItsFile(Launch &launch) {
    auto app = std::make_unique<App>(launch.argc, launch.argv);
    app->OnFrameworkInitializationCompleted();
    waitUntil([&] { return openedEditor(*app) != nullptr; });
    return app;
}

// From the application object's construction with a 10,000-line file on the command line
// until that file's editor has painted, ready for typing.
void BM_LaunchWithALargeFileToAnEditableEditor(benchmark::State &state) {
    Launch launch;
    for (auto _ : state) {
        auto app = std::make_unique<App>(launch.argc, launch.argv);
        app->OnFrameworkInitializationCompleted();
        TextEditor *editor = nullptr;
        waitUntil([&] { return (editor = openedEditor(*app)) != nullptr; });
        PaintWatcher watcher;
        editor->viewport()->installEventFilter(&watcher);
        waitUntil([&] { return watcher.painted; });
        state.PauseTiming();
        if (editor->isReadOnly() || !editor->isVisible())
            throw std::runtime_error("the editor is not editable");
        editor->viewport()->removeEventFilter(&watcher);
        app.reset();
        state.ResumeTiming();
    }
}

// One typed character in the middle of the 10,000-line file, until the editor has coloured
// the line and painted.
void BM_KeystrokeColouredAndRepainted(benchmark::State &state) {
    Launch launch;
    const std::unique_ptr<App> app = startedWithItsFile(launch);
    TextEditor *editor = openedEditor(*app);
    editor->setFocus();
    const QTextBlock middle = editor->document()->findBlockByNumber(documentLines / 2 + 4);
    QTextCursor caret = editor->textCursor();
    caret.setPosition(middle.position() + 8);
    editor->setTextCursor(caret);
    editor->centerCursor();
    QTest::qWait(200);
    PaintWatcher watcher;
    editor->viewport()->installEventFilter(&watcher);
    for (auto _ : state) {
        watcher.painted = false;
        QTest::keyClick(editor, Qt::Key_X);
        waitUntil([&] { return watcher.painted; });
    }
    editor->viewport()->removeEventFilter(&watcher);
}

// One typed character in the middle of the 10,000-line file, until its analysis has been
// applied to the document; the debounce is part of the time.
void BM_KeystrokeToAppliedAnalysis(benchmark::State &state) {
    Launch launch;
    const std::unique_ptr<App> app = startedWithItsFile(launch);
    TextEditor *editor = openedEditor(*app);
    MainWindow::DocumentTab &document = *mainWindowOf(*app).GetCurrentDocument();
    // The file ends inside a routine, so its analysis has a diagnostic and no model.
    waitUntil([&] { return !document.Analysis.Diagnostics->empty(); });
    editor->setFocus();
    const QTextBlock middle = editor->document()->findBlockByNumber(documentLines / 2 + 4);
    QTextCursor caret = editor->textCursor();
    caret.setPosition(middle.position() + 8);
    editor->setTextCursor(caret);
    for (auto _ : state) {
        const auto before = document.Analysis.Diagnostics;
        QTest::keyClick(editor, Qt::Key_X);
        waitUntil([&] { return document.Analysis.Diagnostics != before; });
    }
}

// Applying an analysis in which a routine has another name, which changes the colours of its
// uses, to the colouriser of the 10,000-line file.
void BM_ColouriserTakesARenamedRoutine(benchmark::State &state) {
    Launch launch;
    const std::unique_ptr<App> app = startedWithItsFile(launch);
    MainWindow::DocumentTab &document = *mainWindowOf(*app).GetCurrentDocument();
    // The routines that the file holds in full, with and without the rename.
    const QString text =
        document.CurrentText.left(document.CurrentText.lastIndexOf(QStringLiteral("' Step")));
    const auto analysisOf = [&](const QString &program) {
        return EditorAnalysisBuilder::Analyze(program, *document.FilePath, *document.FilePath, {});
    };
    const EditorAnalysis original = analysisOf(text);
    const EditorAnalysis renamed =
        analysisOf(QString(text).replace(QStringLiteral("Step5("), QStringLiteral("Leap5(")));
    if (!original.SemanticModel || !renamed.SemanticModel)
        throw std::runtime_error("the routines do not analyse");
    bool flip = false;
    for (auto _ : state) {
        document.SyntaxColorizer->UpdateAnalysis((flip = !flip) ? renamed : original);
        QCoreApplication::processEvents();
    }
}

// The 10,000 lines as whole routines and three lines of their own, which analyse to a model.
QByteArray analysableProgramOfLines(int count) {
    return programOfLines(count - 3) + "Dim score As Integer\nscore = 0\nscore = score + 1\n";
}

// The caret in the middle of the 10,000-line file, after the given text of its line.
void placeCaretInTheMiddle(TextEditor &editor, int lineOffset, const QString &after) {
    const QTextBlock line = editor.document()->findBlockByNumber(documentLines / 2 + lineOffset);
    const int column = int(line.text().indexOf(after));
    if (column < 0)
        throw std::runtime_error("the line does not hold the text");
    QTextCursor caret = editor.textCursor();
    caret.setPosition(line.position() + column + int(after.size()));
    editor.setTextCursor(caret);
    editor.centerCursor();
}

// Ctrl+Space after "to" of a "total" in the middle of the analysed 10,000-line file, until the
// completion list, with the routine's local among its items, has painted.
void BM_CtrlSpaceToPaintedCompletionList(benchmark::State &state) {
    Launch launch(analysableProgramOfLines(documentLines));
    const std::unique_ptr<App> app = startedWithItsFile(launch);
    TextEditor *editor = openedEditor(*app);
    MainWindow::DocumentTab &document = *mainWindowOf(*app).GetCurrentDocument();
    waitUntil([&] { return document.Analysis.SemanticModel != nullptr; });
    editor->setFocus();
    placeCaretInTheMiddle(*editor, 2, QStringLiteral("Return to"));
    QTest::qWait(200);
    for (auto _ : state) {
        QTest::keyClick(editor, Qt::Key_Space, Qt::ControlModifier);
        CompletionWindow *popup = document.CompletionWindow;
        if (!popup)
            throw std::runtime_error("no completion list");
        PaintWatcher watcher;
        popup->viewport()->installEventFilter(&watcher);
        waitUntil([&] { return watcher.painted; });
        state.PauseTiming();
        popup->viewport()->removeEventFilter(&watcher);
        popup->close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// A space typed after a lower-case "wend" inside a call's arguments in the middle of the
// 10,000-line file, until the word is capitalised and the editor has painted; the parameter
// hint is queued on the way.
void BM_SeparatorCapitalisedAndRepainted(benchmark::State &state) {
    Launch launch;
    const std::unique_ptr<App> app = startedWithItsFile(launch);
    TextEditor *editor = openedEditor(*app);
    editor->setFocus();
    placeCaretInTheMiddle(*editor, 10, QStringLiteral("DebugPrint Left$("));
    QTest::qWait(200);
    PaintWatcher watcher;
    editor->viewport()->installEventFilter(&watcher);
    for (auto _ : state) {
        state.PauseTiming();
        editor->insertPlainText(QStringLiteral("wend"));
        QCoreApplication::processEvents();
        watcher.painted = false;
        state.ResumeTiming();
        QTest::keyClick(editor, Qt::Key_Space);
        waitUntil([&] { return watcher.painted; });
    }
    editor->viewport()->removeEventFilter(&watcher);
    if (!editor->textCursor().block().text().contains(QStringLiteral("Wend ")))
        throw std::runtime_error("the word was not capitalised");
}

// Enter at the end of an If line in the middle of the 10,000-line file, until the new line has
// painted: with the typing aids on (1) it is indented, and the block auto-close reads the whole
// text to learn that the If is closed; off (0) the same Enter without them.
void BM_EnterIndentedAndRepainted(benchmark::State &state) {
    const bool typingAids = state.range(0) != 0;
    Launch launch;
    const std::unique_ptr<App> app = startedWithItsFile(launch);
    UserPreferences preferences = app->Preferences();
    preferences.AutoIndent = typingAids;
    preferences.AutoCloseControlBlocks = typingAids;
    app->UpdatePreferences(preferences);
    TextEditor *editor = openedEditor(*app);
    editor->setFocus();
    QTest::qWait(200);
    PaintWatcher watcher;
    editor->viewport()->installEventFilter(&watcher);
    for (auto _ : state) {
        state.PauseTiming();
        placeCaretInTheMiddle(*editor, 9, QStringLiteral("= 0 Then"));
        QCoreApplication::processEvents();
        watcher.painted = false;
        state.ResumeTiming();
        QTest::keyClick(editor, Qt::Key_Return);
        waitUntil([&] { return watcher.painted; });
    }
    editor->viewport()->removeEventFilter(&watcher);
    const QString indentation(typingAids ? 12 : 0, u' ');
    if (editor->textCursor().block().text() != indentation)
        throw std::runtime_error("the new line is not indented as asked");
}

} // namespace

BENCHMARK(BM_CtrlSpaceToPaintedCompletionList)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_SeparatorCapitalisedAndRepainted)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_EnterIndentedAndRepainted)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);
BENCHMARK(BM_KeystrokeToAppliedAnalysis)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ColouriserTakesARenamedRoutine)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LaunchWithALargeFileToAnEditableEditor)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_KeystrokeColouredAndRepainted)->Unit(benchmark::kMillisecond)->Iterations(200);
