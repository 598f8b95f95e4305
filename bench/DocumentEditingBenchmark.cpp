#include "PaintWatcher.h"

#include "app/App.h"
#include "app/SingleInstanceLaunchCoordinator.h"
#include "editor/EditorAnalysisBuilder.h"
#include "editor/MorvaneSyntaxColorizer.h"
#include "editor/TextEditor.h"
#include "workbench/DocumentTab.h"
#include "workbench/MainWindow.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <memory>
#include <stdexcept>

using namespace Morvane;

namespace {

constexpr int documentLines = 10000;

// Routines with loops, conditions, strings and comments, line after line.
QByteArray programOfLines(int count) {
    const char *routine[] = {
        "' Step %1 moves the player",
        "Function Step%1(n As Integer) As Integer",
        "    Dim total As Integer",
        "    For i = 1 To n",
        "        If KeyDown(KEY_SPACE) And i Mod 2 = 0 Then",
        "            DebugPrint Left$(\"jump\", 2) + Str(i)",
        "        Else",
        "            total = total + i * 16 ' odd",
        "        End If",
        "    Next i",
        "    Return total",
        "End Function",
        "",
    };
    QByteArray text;
    for (int line = 0; line < count; ++line) {
        QByteArray next = routine[line % std::size(routine)];
        text += next.replace("%1", QByteArray::number(line)) + '\n';
    }
    return text;
}

void waitUntil(const std::function<bool()> &condition) {
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (waited.elapsed() > 20000)
            throw std::runtime_error("timed out");
    }
}

// The folder of the instance lock, which the process holds until it ends.
const QTemporaryDir &runtimeFolder() {
    static const QTemporaryDir folder;
    return folder;
}

struct Launch {
    QTemporaryDir dataHome;
    QTemporaryDir sources;
    QString file;
    QByteArray fileArgument;
    int argc = 2;
    char name[12] = "morvane-ide";
    char *argv[3] = {};

    Launch() {
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
        // An IDE started from the same folder must not take the file.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder().path()));
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        file = sources.filePath(QStringLiteral("game.mv"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the program");
        out.write(programOfLines(documentLines));
        out.close();
        fileArgument = QFile::encodeName(file);
        argv[0] = name;
        argv[1] = fileArgument.data();
        // The process entry's first step, which sets the paths the window opens.
        SingleInstanceLaunchCoordinator::TryForwardLaunchToExistingInstanceOrInitialize(
            launchArguments(argc, argv));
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

} // namespace

BENCHMARK(BM_KeystrokeToAppliedAnalysis)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ColouriserTakesARenamedRoutine)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LaunchWithALargeFileToAnEditableEditor)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_KeystrokeColouredAndRepainted)->Unit(benchmark::kMillisecond)->Iterations(200);
