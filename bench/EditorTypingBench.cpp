/*
 * Measures two costs of the code editor on a long generated program: typing one character with
 * renderers and a margin attached, and applying an analysis that changes what the colouring knows.
 * Both benchmarks fill a fresh editor, attach a colouriser and analyse the text before timing
 * starts, so the loops hold only the editor's reaction. An analysis without a semantic model ends
 * the run with an error instead of a figure. Only the typing benchmark shows its editor; the
 * recolouring one never does, so its time includes no window painting.
 */
#include "OffscreenApplication.h"

#include "editor/EditorDebugLineRenderer.h"
#include "editor/EditorDiagnosticRenderer.h"
#include "editor/EditorIndicatorBar.h"
#include "editor/EditorNavigationLinkRenderer.h"
#include "editor/EditorRoutineSeparatorRenderer.h"
#include "editor/EditorScopeGuideRenderer.h"
#include "editor/MorvaneSyntaxColorizer.h"
#include "editor/TextEditor.h"
#include "editor/TextView.h"

#include "editor/EditorAnalysisBuilder.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>
#include <QTest>
#include <QTextBlock>

#include <benchmark/benchmark.h>

namespace {

using namespace Morvane;
using namespace Qt::StringLiterals;

// A program of the given number of lines: routines with loops, comments and calls.
QString programOfLines(int lineCount) {
    const QStringList routine = {u"' Step %1 moves the player"_s,
                                 u"Function Step%1(n As Integer) As Integer"_s,
                                 u"    Dim total As Integer"_s,
                                 u"    For i = 1 To n"_s,
                                 u"        If KeyDown(KEY_SPACE) And i Mod 2 = 0 Then"_s,
                                 u"            DebugPrint Left$(\"jump\", 2) + Str(i)"_s,
                                 u"        Else"_s,
                                 u"            total = total + i * &H10 ' odd"_s,
                                 u"        End If"_s,
                                 u"    Next i"_s,
                                 u"    Return total"_s,
                                 u"End Function"_s,
                                 u""_s};
    QStringList lines;
    // Copies of the 13-line routine are added while a whole one fits: 10000 lines take 769 copies,
    // or 9997 lines, and the loop below fills the last 3 with comments.
    while (lines.size() + routine.size() <= lineCount) {
        // The number is the count of lines so far, which keeps routine names unique: the first
        // copy declares Step1, the second Step14. Lines without %1 bypass arg, which warns when it
        // finds no placeholder.
        for (const QString &line : routine)
            lines.append(line.contains(u"%1"_s) ? line.arg(lines.size()) : line);
    }
    // Whole routines only, so the program analyses without errors.
    while (lines.size() < lineCount)
        lines.append(u"' the end"_s);
    return lines.join(u'\n');
}

// One keystroke in the middle of a long file: the character goes in, its line is coloured
// again and the text view and its margins are painted.
void BM_TypeCharacterInLongFile(benchmark::State &state) {
    // Qt needs the application object before any widget is made or font looked up.
    offscreenApplication();
    const QString text = programOfLines(int(state.range(0)));
    TextEditor editor;
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(14);
    editor.setFont(font);
    editor.setText(text);
    editor.resize(1000, 800);

    auto *colorizer = new MorvaneSyntaxColorizer(&editor);
    TextView &view = *editor.textView();
    view.setLineTransformer(colorizer);
    auto *separators = new EditorRoutineSeparatorRenderer(&editor, [] { return true; });
    auto *debugLines = new EditorDebugLineRenderer(&editor);
    auto *diagnostics = new EditorDiagnosticRenderer(&editor);
    view.addBackgroundRenderer(new EditorScopeGuideRenderer(&editor, [] { return true; }));
    view.addBackgroundRenderer(separators);
    view.addBackgroundRenderer(debugLines);
    view.addBackgroundRenderer(diagnostics);
    view.addBackgroundRenderer(new EditorNavigationLinkRenderer(
        &editor, EditorNavigationLinkRenderer::CreateUnderlinePen()));
    auto *bar = new EditorIndicatorBar(&editor);
    editor.insertLeftMargin(0, bar);

    const QString fileName = u"/bench/long.mv"_s;
    const EditorAnalysis analysis = EditorAnalysisBuilder::Analyze(text, fileName, fileName);
    // SkipWithError only marks the run as failed and does not leave the function, so the return
    // must follow it.
    if (!analysis.SemanticModel) {
        state.SkipWithError("the program does not analyse");
        return;
    }
    colorizer->UpdateAnalysis(analysis);
    diagnostics->UpdateDiagnostics(*analysis.Diagnostics);
    separators->UpdateRoutines(analysis.Routines(), fileName);
    bar->UpdateAnalysis(analysis, fileName);
    // With 10000 lines this is 5001, which counted from one is the line that receives the caret
    // below.
    debugLines->UpdateDebugState({editor.lineCount() / 2 + 1}, std::nullopt);

    editor.show();
    if (!QTest::qWaitForWindowExposed(&editor)) {
        state.SkipWithError("the editor window was not shown");
        return;
    }
    const QTextBlock middle = editor.document()->findBlockByNumber(editor.lineCount() / 2);
    // A block's length includes its separator, so one less lands at the end of the text. Block
    // 5000, counted from zero, is an End If line.
    editor.setCaretOffset(middle.position() + middle.length() - 1);
    // Handles what showing the window and moving the caret have queued, so the first keystroke is
    // not charged for it.
    QApplication::processEvents();

    for (auto _ : state) {
        // The letters stay in the text: the line grows by one each iteration, while the number of
        // lines stays the same.
        QTest::keyClick(editor.viewport(), Qt::Key_A);
        QApplication::processEvents();
        // Unlike update, repaint paints before it returns, so each iteration pays for a full paint
        // of the view and then of each margin.
        editor.viewport()->repaint();
        for (QWidget *margin : editor.leftMargins())
            margin->repaint();
    }
}

// A new analysis that knows other routines: every line is coloured again.
void BM_RecolourLongFileAfterAnalysis(benchmark::State &state) {
    offscreenApplication();
    const QString text = programOfLines(int(state.range(0)));
    TextEditor editor;
    editor.setText(text);
    auto *colorizer = new MorvaneSyntaxColorizer(&editor);
    editor.textView()->setLineTransformer(colorizer);
    const EditorAnalysis analysis = EditorAnalysisBuilder::Analyze(text, QString(), QString());
    if (!analysis.SemanticModel) {
        state.SkipWithError("the program does not analyse");
        return;
    }
    QApplication::processEvents();

    bool known = false;
    for (auto _ : state) {
        // The first iteration applies the real analysis, the next an empty one, and so on, so two
        // updates in a row never carry the same knowledge. The reported time averages both
        // directions.
        colorizer->UpdateAnalysis(known ? EditorAnalysis() : analysis);
        known = !known;
        QApplication::processEvents();
    }
}

BENCHMARK(BM_RecolourLongFileAfterAnalysis)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_TypeCharacterInLongFile)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
