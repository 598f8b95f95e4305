/*
 * Times opening a long help page, from reading its file to laying out its widgets in a window that
 * is already visible. The page is generated and written once to a temporary folder, then each
 * iteration reads it, builds a view, adds it to the window and lets Qt process the layout. The
 * view is removed with the clock stopped, so every iteration starts from an empty window.
 */
#include "OffscreenApplication.h"

#include "help/HelpPageContent.h"
#include "help/HelpPageView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace {

using namespace Morvane;
using namespace Qt::StringLiterals;

// A long reference page: sections of a heading, running text with links, inline code and
// emphasis, a list, a table and a code sample; 28 elements a section.
QByteArray pageOfSections(int sections) {
    QByteArray body;
    for (int i = 0; i < sections; ++i) {
        const QByteArray n = QByteArray::number(i);
        body += "<h2>Section " + n + "</h2>";
        body += "<p>The function <code>MilliSecs</code> returns the <b>time</b> since start; "
                "see <a href=\"welcome.html\">the start page</a> for the rules that every "
                "program follows.</p>";
        body += "<ul><li>First use of <code>KeyHit</code></li><li>Second use of "
                "<code>KeyDown</code></li><li>Third use of <code>Cls</code></li></ul>";
        body += "<table><tr><th>Name</th><th>Type</th><th>Meaning</th></tr>"
                "<tr><td>x</td><td>Integer</td><td>The column of the sprite on screen</td></tr>"
                "<tr><td>y</td><td>Integer</td><td>The row of the sprite on screen</td></tr>"
                "</table>";
        body += "<pre><code>Dim total = 0 ' sum\nFor i = 1 To 10\n    total = total + i\n"
                "Next i\nIf KeyHit(KEY_ESC) Then End</code></pre>";
        body += "<p>Plain text closes the section " + n +
                " and runs long enough to wrap across the width of the page at least once.</p>";
    }
    return "<html><head><title>Long page</title></head><body>" + body + "</body></html>";
}

// Reading the page file, rendering it and laying out its widgets in a shown window.
void BM_OpenLongHelpPage(benchmark::State &state) {
    offscreenApplication();
    QApplication::setFont(QFont(u"DejaVu Sans"_s, 10));
    QTemporaryDir directory;
    const HelpFolder folder(directory.path() + u"/Help"_s);
    QDir().mkpath(folder.rootPath());
    QFile file(folder.rootPath() + u"/long.html"_s);
    if (!file.open(QIODevice::WriteOnly)) {
        state.SkipWithError("the page could not be written");
        return;
    }
    file.write(pageOfSections(int(state.range(0))));
    // Closing writes out what QFile still buffers; without it the first read could find an
    // incomplete page.
    file.close();

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    window.resize(920, 720);
    window.show();
    // Waiting here keeps the window's own first appearance out of the first iteration.
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the window was not shown");
        return;
    }
    for (auto _ : state) {
        const HelpPageContent page = ReadHelpPageContent(folder, u"help://long"_s);
        HelpPageOptions options;
        options.CodeFontFamily = u"DejaVu Sans Mono"_s;
        HelpPageView *view = CreateHelpPageControl(folder, page.FilePath, page.Body.get(), options,
                                                   HelpPageActions());
        layout->addWidget(view);
        // A widget added to the layout of a visible window is shown through a queued call, so the
        // view appears and gets its final size only once events are processed.
        QApplication::processEvents();
        benchmark::DoNotOptimize(view->scrollArea().widget()->height());
        state.PauseTiming();
        // Deleting the view also takes it out of the layout; otherwise the views would pile up and
        // share the window's height. It goes before page, whose body it was given as a plain
        // pointer.
        delete view;
        // Events left over from the deletion are handled while the clock is stopped, so the next
        // iteration does not pay for them.
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// Eleven sections of 28 elements make 308 elements in the page body.
BENCHMARK(BM_OpenLongHelpPage)->Arg(11)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
