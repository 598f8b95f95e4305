/*
 * Times the C emitter on two generated programs, one long and flat, the other deeply nested. The
 * flat benchmark parses, analyses and binds once before its loop, so it measures emission alone.
 * The nested one stops at the semantic model and binds again in every iteration, so its figure
 * covers binding and emission together. Both write into a new string each time, which keeps output
 * from piling up across iterations.
 */
#include "codegen/CEmitter.h"
#include "semantics/Binder.h"
#include "semantics/SemanticAnalyzer.h"
#include "syntax/Parser.h"

#include <QTextStream>

#include <benchmark/benchmark.h>

using namespace Morvane;
using namespace Qt::StringLiterals;

namespace {

// A checked program of exactly the given number of lines: routines that use the common
// statement, expression and array forms, then top-level calls.
QString generatedProgram(int lineCount) {
    static const QStringList routine{
        u"Function Score@(player%, bonus#, cells%(,))"_s,
        u"    Dim total%, name$, spare%()"_s,
        u"    total = player * 10 + bonus / 2 - (player Mod 3) ^ 2"_s,
        u"    For i% = 0 To 7 Step 1"_s,
        u"        If cells[i, 0] > 0 And Not total = 3 Then"_s,
        u"            total = total + cells[i, 0]"_s,
        u"        ElseIf i <= 2 Or total <> 4 Then"_s,
        u"            DrawRect i * 10, 20, 8, 8"_s,
        u"        Else"_s,
        u"            name = Left$(\"player\", 3) + total"_s,
        u"        End If"_s,
        u"    Next"_s,
        u"    While total > 100"_s,
        u"        total = total - &H10"_s,
        u"    Wend"_s,
        u"    Select total"_s,
        u"        Case 1, 2 To 5"_s,
        u"            DebugPrint \"low\""_s,
        u"        Case Else"_s,
        u"            Resize spare, total"_s,
        u"    End Select"_s,
        u"    Return total + ArrayLen(cells, 1)"_s,
        u"End Function"_s,
        u""_s,
    };
    QString text = u"Dim grid%(8, 8), x%\n"_s;
    int lines = 1;
    int number = 0;
    while (lines + routine.size() + 1 <= lineCount) {
        ++number;
        const QString name = u"Score"_s + QString::number(number) + u'%';
        // The @ marks where the number and type suffix go, so Score@ becomes Score1% in the first
        // round, matching the call appended after the routine.
        for (const QString &line : routine)
            text += QString(line).replace(u"Score@"_s, name) + u'\n';
        text += u"x = "_s + name + u"(x, 1.5, grid)\n"_s;
        lines += int(routine.size()) + 1;
    }
    for (; lines < lineCount; ++lines)
        text += u"x = x + 1\n"_s;
    return text;
}

void emitProgram(benchmark::State &state) {
    const auto program = Binder::Bind(SemanticAnalyzer::Build(Parser::Parse(
        SourceLineLoader::LoadFromSource(generatedProgram(int(state.range(0))), u"/bench.mv"_s))));
    for (auto _ : state) {
        QString text;
        QTextStream writer(&text);
        CEmitter::Emit(&writer, program, u"/bench.mv"_s, true);
        // Flushed inside the loop so that any text the stream still buffers counts as part of the
        // emission.
        writer.flush();
        benchmark::DoNotOptimize(text);
    }
}

// Loops nested `depth` deep, each declaring a variable and reading a global: binding and
// emission grow with the depth, not with its square.
QString nestedLoops(int depth) {
    // The result has 3 * depth + 2 lines: two openers and one Wend a level, plus the first and the
    // innermost assignment. Each level declares its own name, y0, y1 and so on.
    QString text = u"x% = 1\n"_s;
    for (int level = 0; level < depth; ++level)
        text += u"While x% = 0\nDim y"_s + QString::number(level) + u"%\n"_s;
    text += u"x% = 2\n"_s;
    return text + u"Wend\n"_s.repeated(depth);
}

// The two registered depths, 900 and 1800, show the growth: linear work takes about twice as long
// at the second, quadratic work about four times.
void bindAndEmitNestedLoops(benchmark::State &state) {
    const auto model = SemanticAnalyzer::Build(Parser::Parse(
        SourceLineLoader::LoadFromSource(nestedLoops(int(state.range(0))), u"/bench.mv"_s)));
    for (auto _ : state) {
        QString text;
        QTextStream writer(&text);
        CEmitter::Emit(&writer, Binder::Bind(model), u"/bench.mv"_s, true);
        writer.flush();
        benchmark::DoNotOptimize(text);
    }
}

} // namespace

BENCHMARK(emitProgram)->Arg(10000)->Unit(benchmark::kMillisecond);
// Half and about all of the deepest loops the parser takes.
BENCHMARK(bindAndEmitNestedLoops)->Arg(900)->Arg(1800)->Unit(benchmark::kMillisecond);
