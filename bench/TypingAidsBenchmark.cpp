#include "workbench/typing/CompletionItems.h"
#include "workbench/typing/ParameterHint.h"
#include "workbench/typing/ReservedWordCapitalization.h"

#include "editor/EditorAnalysisBuilder.h"
#include "editor/EditorFileName.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <utility>

using namespace Morvane;

namespace {

// A program of lineCount lines: a user type, then routines with parameters, locals, loops and
// calls, padded with assignments, and a last routine whose "total = 1" line is where the
// caret types.
QString programOfLines(int lineCount) {
    QString text = QStringLiteral("Type Body\n    Field x, y\n    Field label$\nEnd Type\n"
                                  "Dim hero As Body\nDim ticks As Integer\n");
    int lines = 6;
    const int routineLines = 10;
    const int lastRoutineLines = 4;
    for (int n = 1; lines + routineLines + lastRoutineLines <= lineCount; ++n) {
        text += QStringLiteral("Function Advance") + QString::number(n) +
                QStringLiteral("(b As Body, rate As Integer) As Integer\n"
                               "    Dim steps As Integer, text$\n"
                               "    For i = 1 To rate\n"
                               "        If KeyDown(KEY_SPACE) Then\n"
                               "            steps = steps + Abs(b.x - i) ' move\n"
                               "        End If\n"
                               "    Next i\n"
                               "    text = Left$(\"steps: \" + Str(steps), 12)\n"
                               "    Return steps\n"
                               "End Function\n");
        lines += routineLines;
    }
    for (; lines + lastRoutineLines < lineCount; ++lines)
        text += QStringLiteral("ticks = ticks + 1\n");
    text +=
        QStringLiteral("Sub Finish(b As Body)\n    Dim total As Integer\n    total = 1\nEnd Sub");
    return text;
}

struct TypingFixture {
    QString text = programOfLines(10000);
    EditorAnalysis analysis = EditorAnalysisBuilder::Analyze(text, QString(), QString());
    int caret = int(text.lastIndexOf(QStringLiteral("total = 1")) + 9);

    TypingFixture() {
        if (!analysis.SemanticModel)
            throw std::runtime_error("the benchmark's program does not analyse");
    }

    // The text with typed inserted at the caret, and the caret after it.
    std::pair<QString, int> typing(const QString &typed) const {
        return {QString(text).insert(caret, typed), caret + int(typed.size())};
    }
};

const TypingFixture &fixture() {
    static const TypingFixture instance;
    return instance;
}

// Ctrl+Space after "t" in the last routine: every source, the routine found among all others.
void completionListInTenThousandLines(benchmark::State &state) {
    const auto [text, caret] = fixture().typing(QStringLiteral(" + t"));
    for (auto _ : state) {
        const CompletionList list =
            completionListAt(fixture().analysis, editorFileName(), text, caret);
        if (list.Items.empty())
            state.SkipWithError("no completion items");
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(completionListInTenThousandLines)->Unit(benchmark::kMillisecond);

// Ctrl+Space after "b." in the last routine: the fields of the parameter's type.
void memberCompletionInTenThousandLines(benchmark::State &state) {
    const auto [text, caret] = fixture().typing(QStringLiteral(" + b."));
    for (auto _ : state) {
        const CompletionList list =
            completionListAt(fixture().analysis, editorFileName(), text, caret);
        if (list.Items.size() != 3)
            state.SkipWithError("not the type's three fields");
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(memberCompletionInTenThousandLines)->Unit(benchmark::kMillisecond);

// What typing ", " in the last routine costs the typing aids: capitalisation, then the
// parameter hint that scans the text from its start.
void separatorKeystrokeInTenThousandLines(benchmark::State &state) {
    const auto [text, caret] = fixture().typing(QStringLiteral(" + Left$(b.label, "));
    for (auto _ : state) {
        benchmark::DoNotOptimize(reservedWordCapitalizationEdit(text, caret, 2));
        std::vector<ParameterHintSignature> signatures;
        int active = 0;
        if (!TryComputeParameterHint(text, caret, fixture().analysis, signatures, active))
            state.SkipWithError("no parameter hint");
        benchmark::DoNotOptimize(signatures);
    }
}
BENCHMARK(separatorKeystrokeInTenThousandLines)->Unit(benchmark::kMillisecond);

} // namespace
