/*
 * Times the scope guide calculation over generated programs of 1000 and 10000 lines. The text is
 * built once before the timed loop, so its cost stays out of the result.
 */
#include "editor/ScopeGuideCalculator.h"

#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

using namespace Qt::StringLiterals;

// A program of the given number of lines made of nested routines and loops.
QString programOfLines(int lineCount) {
    const QStringList routine = {u"Sub Step%1(n%)"_s,
                                 u"    For i = 1 To n%"_s,
                                 u"        If i Mod 2 = 0 Then"_s,
                                 u"            Print i"_s,
                                 u"        Else"_s,
                                 u"            x = x + i ' odd"_s,
                                 u"        End If"_s,
                                 u"    Next i"_s,
                                 u"End Sub"_s,
                                 u""_s};
    QStringList lines;
    // Whole routines of ten lines are added, so the loop can overshoot: for 1005 lines it stops at
    // 1010 and the resize cuts the last five.
    while (lines.size() < lineCount) {
        // The number is the count of lines so far, giving Step0, Step10, Step20; arg() would warn
        // on a line without a place marker.
        for (const QString &line : routine)
            lines.append(line.contains(u"%1"_s) ? line.arg(lines.size()) : line);
    }
    lines.resize(lineCount);
    return lines.join(u'\n');
}

void BM_CalculateScopeGuides(benchmark::State &state) {
    const QString text = programOfLines(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(Morvane::ScopeGuideCalculator::Calculate(text));
    // Items are lines, so the reported rate can be compared between the two sizes.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_CalculateScopeGuides)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
