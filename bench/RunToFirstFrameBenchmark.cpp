#include "IdeLaunch.h"
#include "StepRoutine.h"

#include "app/App.h"
#include "workbench/MainWindow.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>
#include <memory>

using namespace Morvane;

namespace {

constexpr int programLines = 1000;
const QString firstFrameLine = QStringLiteral("first frame");

// Routines with loops and conditions, then a game loop that draws three frames and prints a
// line after its first Flip: 1,000 lines in all.
QByteArray gameOfLines(int count) {
    const auto routine = Bench::stepRoutine("total = total - i");
    const char *game[] = {
        "Graphics 320, 240",
        "frame% = 0",
        "score% = 0",
        "Repeat",
        "    Cls",
        "    SetDrawColor 255, 128, 0",
        "    DrawFilledRect 10 + frame, 10, 32, 32",
        "    score = score + Step0(frame)",
        "    Flip",
        "    If frame = 0 Then",
        "        DebugPrint \"first frame\"",
        "    End If",
        "    frame = frame + 1",
        "Until frame = 3",
    };
    const int routineLines = count - int(std::size(game));
    QByteArray text;
    for (int line = 0; line < routineLines; ++line) {
        const int routineNumber = line / int(routine.size());
        const bool complete = (routineNumber + 1) * int(routine.size()) <= routineLines;
        QByteArray next = complete ? routine[line % routine.size()] : "' padding";
        text += next.replace("%1", QByteArray::number(routineNumber)) + '\n';
    }
    for (const char *line : game)
        text += QByteArray(line) + '\n';
    return text;
}

void waitUntil(const std::function<bool()> &condition) {
    Bench::waitUntil(condition, 120000);
}

// F5 in the window with the 1,000-line game open, through the save check, the build on the
// worker and the launch, until the game's line after its first Flip shows in the Messages
// pane. The runtime library is up to date: an untimed run comes first.
void BM_F5ToTheFirstFrameOfAGame(benchmark::State &state) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("the game needs a display: run under xvfb-run");
        return;
    }
    Bench::IdeLaunch launch(QStringLiteral("game.mv"), gameOfLines(programLines));
    auto app = std::make_unique<App>(launch.argc, launch.argv);
    app->OnFrameworkInitializationCompleted();
    auto &window = *static_cast<MainWindow *>(app->mainWindow());
    auto *messages = window.findChild<QPlainTextEdit *>(QStringLiteral("OutputTextBox"));
    waitUntil([&] { return window.GetCurrentDocument() != nullptr; });
    const auto runToFirstFrame = [&] {
        QTest::keyClick(&window, Qt::Key_F5);
        waitUntil([&] { return messages->toPlainText().contains(firstFrameLine); });
    };
    const auto waitForTheEnd = [&] {
        waitUntil([&] { return messages->toPlainText().contains(QStringLiteral("game exited.")); });
    };
    runToFirstFrame();
    waitForTheEnd();
    for (auto _ : state) {
        runToFirstFrame();
        state.PauseTiming();
        waitForTheEnd();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_F5ToTheFirstFrameOfAGame)->Unit(benchmark::kMillisecond)->Iterations(10);
