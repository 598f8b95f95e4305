#include "OffscreenApplication.h"

#include "assistant/transcript/AssistantMessageItem.h"
#include "assistant/transcript/AssistantTranscript.h"
#include "assistant/transcript/TranscriptTextBlock.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace {

using namespace Morvane;
using namespace Qt::StringLiterals;

// About a hundred characters of answer text ending in a line feed.
QString answerLine(int number) {
    return u"Line "_s + QString::number(number) +
           u" of a streamed answer, long enough to wrap in a narrow assistant panel.\n"_s;
}

// Nested layouts settle over a few turns of the event loop.
void settle() {
    for (int turn = 0; turn < 4; ++turn)
        QApplication::processEvents();
}

// One flush of a streamed answer that already shows range(0) KB: about a hundred characters
// added at the end (range(1) = 1) or the whole text shown anew (range(1) = 0), then the
// transcript laid out, scrolled to its end and painted.
void BM_StreamedAnswerFlush(benchmark::State &state) {
    offscreenApplication();
    QApplication::setFont(QFont(u"DejaVu Sans"_s, 10));
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *scrollArea = new QScrollArea();
    scrollArea->setWidgetResizable(true);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *panel = new QWidget();
    scrollArea->setWidget(panel);
    layout->addWidget(scrollArea);
    auto *clear = new QPushButton(u"Clear"_s);
    layout->addWidget(clear);
    AssistantTranscript transcript(scrollArea, panel, clear);
    window.resize(360, 720);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the window was not shown");
        return;
    }

    TranscriptTextBlock *block = nullptr;
    transcript.addItem(CreateAssistantMessageItem(u"Assistant"_s, QString(), &block));
    QString shown;
    int lines = 0;
    while (shown.size() < state.range(0) * 1024)
        shown += answerLine(lines++);
    block->setText(shown);
    settle();

    const bool appends = state.range(1) == 1;
    for (auto _ : state) {
        const QString piece = answerLine(lines++);
        shown += piece;
        if (appends)
            block->appendText(piece);
        else
            block->setText(shown);
        transcript.postScrollToEnd();
        settle();
    }
    state.counters["shown_KB"] = double(shown.size()) / 1024;
}
BENCHMARK(BM_StreamedAnswerFlush)
    ->ArgNames({"KB", "append"})
    ->ArgsProduct({{10, 200}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace
