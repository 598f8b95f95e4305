#include "OffscreenApplication.h"
#include "PaintWatcher.h"

#include "app/App.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMainWindow>
#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

using namespace Morvane;

namespace {

// From the application object's construction, through start-up (preferences, theme, the
// main window), until the main window has painted once. The preferences are those of a
// second start: the first start's file is already written.
void BM_LaunchToPaintedMainWindow(benchmark::State &state) {
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    useOffscreenPlatformUnlessSet();
    static int argc = 1;
    static char name[] = "morvane-ide";
    static char *argv[] = {name, nullptr};
    for (auto _ : state) {
        auto app = std::make_unique<App>(argc, argv);
        app->OnFrameworkInitializationCompleted();
        PaintWatcher watcher;
        app->mainWindow()->installEventFilter(&watcher);
        QElapsedTimer waited;
        waited.start();
        while (!watcher.painted) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (waited.elapsed() > 10000)
                throw std::runtime_error("the main window never painted");
        }
        state.PauseTiming();
        app->mainWindow()->removeEventFilter(&watcher);
        app.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_LaunchToPaintedMainWindow)->Unit(benchmark::kMillisecond)->Iterations(20);
