#include "OffscreenApplication.h"

#include "app/App.h"
#include "assistant/AssistantStreamUpdate.h"
#include "assistant/transcript/TranscriptTextBlock.h"
#include "workbench/MainWindow.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

using namespace Morvane;
using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype answerSize = 200 * 1024;
constexpr qsizetype pieceSize = 5;

// Notes when the watched widget last painted, in nanoseconds of the clock it is given.
class LastPaint final : public QObject {
public:
    explicit LastPaint(const QElapsedTimer &clock)
        : m_clock(clock) {}

    qint64 at = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            at = m_clock.nsecsElapsed();
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer &m_clock;
};

// The widget shown in every stack around it, so the assistant's side tab is on screen.
void bringForward(QWidget *widget) {
    for (QWidget *child = widget; child && child->parentWidget(); child = child->parentWidget()) {
        if (auto *stack = qobject_cast<QStackedWidget *>(child->parentWidget()))
            stack->setCurrentWidget(child);
    }
}

// A worker thread streams a 200 KB answer (lines of about a hundred characters) in 5-character
// deltas into the assistant panel
// of a shown main window as fast as it can. Reported: the longest stall of the UI thread
// (how late a 1 ms timer fired at worst) and the time from the first delta until the panel
// painted the whole answer.
void BM_StreamedAnswerStalls(benchmark::State &state) {
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    useOffscreenPlatformUnlessSet();
    // A configured endpoint shows the chat view without a sign-in; nothing is sent to it.
    qputenv("ASSISTANT_API_ENDPOINT", "http://127.0.0.1:9/v1/chat/completions");
    qputenv("ASSISTANT_API_KEY", "unused");
    qputenv("ASSISTANT_API_MODEL", "unused");
    static int argc = 1;
    static char name[] = "morvane-ide";
    static char *argv[] = {name, nullptr};
    App app(argc, argv);
    MainWindow window;
    window.resize(1280, 800);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the window was not shown");
        return;
    }
    QWidget *panel = window.findChild<QWidget *>(u"AssistantTranscriptPanel"_s);
    bringForward(panel);

    QString answer;
    for (int line = 0; answer.size() < answerSize; ++line)
        answer += u"Line "_s + QString::number(line) +
                  u" of a streamed answer, long enough to wrap in a narrow assistant panel.\n"_s;
    answer.truncate(answerSize);
    double longestStallMs = 0;
    double lastPaintMs = 0;
    for (auto _ : state) {
        window.BeginAssistantStreamingMessage();
        QCoreApplication::processEvents();
        TranscriptTextBlock *block = panel->findChildren<TranscriptTextBlock *>().constLast();
        QElapsedTimer clock;
        LastPaint painted(clock);
        block->viewport()->installEventFilter(&painted);

        qint64 previousTick = 0;
        qint64 longestGap = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longestGap = std::max(longestGap, now - previousTick);
            previousTick = now;
        });
        clock.start();
        ticker.start(1);
        std::thread producer([&window, &answer] {
            for (qsizetype sent = 0; sent < answerSize; sent += pieceSize)
                window.QueueAssistantStreamUpdate(
                    {AssistantStreamUpdateKind::ContentDelta, answer.mid(sent, pieceSize), {}, {}});
        });
        while (block->document()->characterCount() - 1 < answerSize)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        producer.join();
        const qint64 shownAt = clock.nsecsElapsed();
        while (painted.at < shownAt && clock.nsecsElapsed() - shownAt < 5'000'000'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ticker.stop();

        longestStallMs = std::max(longestStallMs, double(longestGap) / 1e6 - 1);
        lastPaintMs = std::max(lastPaintMs, double(painted.at) / 1e6);
        block->viewport()->removeEventFilter(&painted);
        window.EndAssistantStreamingMessage();
        QCoreApplication::processEvents();
    }
    state.counters["longest_stall_ms"] = longestStallMs;
    state.counters["last_paint_ms"] = lastPaintMs;
}

} // namespace

BENCHMARK(BM_StreamedAnswerStalls)->Unit(benchmark::kMillisecond)->Iterations(3);
