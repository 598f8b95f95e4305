/*
 * Times the front end stage by stage on one generated program: loading lines, loading and parsing,
 * analysis alone, and all of them in a row. Each benchmark generates its source before the loop,
 * so building the text is never timed. All are registered with the same line count and so see
 * identical text, which lets their times be compared directly. Results are created inside the loop
 * body, so destroying them is part of each measurement.
 */
#include "semantics/SemanticAnalyzer.h"
#include "syntax/Parser.h"

#include <benchmark/benchmark.h>

using namespace Morvane;
using namespace Qt::StringLiterals;

namespace {

// A program of exactly the given number of lines: a type, an enumeration and global arrays,
// then routines that use the common forms.
QString generatedProgram(int lineCount) {
    // These 13 lines are written whatever count is asked for, so the length is exact only from 13
    // lines upwards. The routines below depend on them: they use board, scores, Kind and Fill.
    static const QStringList declarations{
        QStringLiteral("Type Cell"),
        QStringLiteral("    Field kind As Kind, value%, neighbours%(4)"),
        QStringLiteral("    Field items() As Cell"),
        QStringLiteral("End Type"),
        QStringLiteral("Enum Kind"),
        QStringLiteral("    Empty"),
        QStringLiteral("    Wall = 4"),
        QStringLiteral("    Ground"),
        QStringLiteral("End Enum"),
        QStringLiteral("Dim board(16, 16) As Cell, scores%(64)"),
        QStringLiteral("Sub Fill(row() As Cell, count%)"),
        QStringLiteral("    Resize row[0].items, count"),
        QStringLiteral("End Sub"),
    };
    static const QStringList routine{
        QStringLiteral("Function Score%(player As Integer, bonus#) As Integer"),
        QStringLiteral("    Dim total%, cells%(8, 8), name$"),
        QStringLiteral("    total = player * 10 + bonus / 2 - (player Mod 3) ^ 2"),
        QStringLiteral("    For i = 0 To 7 Step 1"),
        QStringLiteral("        If cells[i, 0] > 0 And Not total = 3 Then"),
        QStringLiteral("            total = total + cells[i, 0]"),
        QStringLiteral("            board[i, 0].value% = total + ArrayLen(scores)"),
        QStringLiteral("            board[i, 1].kind = Kind.Wall"),
        QStringLiteral("            Fill board[i], 8"),
        QStringLiteral("        ElseIf i <= 2 Or total <> 4 Then"),
        QStringLiteral("            DrawRect i * 10, 20, 8, 8"),
        QStringLiteral("        Else"),
        QStringLiteral("            name = Left$(\"player\", 3) + Str(total)"),
        QStringLiteral("        End If"),
        QStringLiteral("    Next i"),
        QStringLiteral("    While total > 100"),
        QStringLiteral("        total = total - &H10"),
        QStringLiteral("    Wend"),
        QStringLiteral("    Select total"),
        QStringLiteral("        Case 1, 2 To 5"),
        QStringLiteral("            DebugPrint \"low\""),
        QStringLiteral("        Case Else"),
        QStringLiteral("            total = Clamp(total, 0, 99)"),
        QStringLiteral("    End Select"),
        QStringLiteral("    Return total"),
        QStringLiteral("End Function"),
        QStringLiteral(""),
    };
    QString text = declarations.join(u'\n') + u'\n';
    int lines = int(declarations.size());
    for (int number = 1; lines + routine.size() <= lineCount; ++number) {
        // Each copy gets its own function name, Score1%, Score2% and so on, so that no function is
        // declared twice. The copy of the line is needed because replace changes the string in
        // place and the list is shared by later calls.
        for (const QString &line : routine)
            text +=
                QString(line).replace(u"Score%"_s, u"Score"_s + QString::number(number) + u'%') +
                u'\n';
        lines += int(routine.size());
    }
    for (; lines < lineCount; ++lines)
        text += u"x = x + 1\n"_s;
    return text;
}

// Loading alone, to tell the loader's share from the parser's.
void loadLines(benchmark::State &state) {
    const QString source = generatedProgram(int(state.range(0)));
    for (auto _ : state) {
        // readAll takes every line within the iteration, so the whole source is loaded here
        // without a parser to ask for it.
        auto lines =
            SourceLineLoader::LoadFromSource(source, QStringLiteral("/bench.mv")).readAll();
        benchmark::DoNotOptimize(lines);
    }
}

void loadAndParse(benchmark::State &state) {
    const QString source = generatedProgram(int(state.range(0)));
    for (auto _ : state) {
        auto program =
            Parser::Parse(SourceLineLoader::LoadFromSource(source, QStringLiteral("/bench.mv")));
        benchmark::DoNotOptimize(program);
    }
    // A rate counter is divided by the measured time, so it must hold the lines of all iterations:
    // 50 iterations of 10000 lines give 500000, shown as 250000 a second if they took two seconds.
    // It is set after the loop because the iteration count is not available before it.
    state.counters["lines"] = benchmark::Counter(
        double(state.range(0)) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Analysis alone, of one parsed program.
void analyze(benchmark::State &state) {
    // Loading and parsing happen once, outside the loop, and every iteration analyses the same
    // const program.
    const auto program = Parser::Parse(SourceLineLoader::LoadFromSource(
        generatedProgram(int(state.range(0))), QStringLiteral("/bench.mv")));
    for (auto _ : state) {
        auto model = SemanticAnalyzer::Build(program);
        benchmark::DoNotOptimize(model);
    }
}

void loadParseAndAnalyze(benchmark::State &state) {
    const QString source = generatedProgram(int(state.range(0)));
    for (auto _ : state) {
        auto model = SemanticAnalyzer::Build(
            Parser::Parse(SourceLineLoader::LoadFromSource(source, QStringLiteral("/bench.mv"))));
        benchmark::DoNotOptimize(model);
    }
    state.counters["lines"] = benchmark::Counter(
        double(state.range(0)) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(loadLines)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(loadAndParse)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(analyze)->Arg(10000)->Unit(benchmark::kMillisecond);
// This time should come near the sum of loadAndParse and analyze; the parser's own share is
// roughly loadAndParse less loadLines.
BENCHMARK(loadParseAndAnalyze)->Arg(10000)->Unit(benchmark::kMillisecond);
