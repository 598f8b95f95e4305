/*
 * Times one full editor analysis of a large in-memory program that imports two other documents.
 * The text generators build the root buffer and both imports, whose routine names must agree for
 * the calls to resolve. Empty files are put in a temporary folder, while the real import text is
 * passed as open documents keyed by the same paths. One untimed analysis must give a model and no
 * diagnostics before the timed loop repeats it on the same input.
 */
#include "editor/EditorAnalysisBuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace Morvane;

namespace {

// Routines of an imported document: Move<prefix><n> calls the runtime helpers.
QString importedDocument(const QString &prefix, int routineCount) {
    QString text;
    for (int n = 1; n <= routineCount; ++n) {
        const QString name = QStringLiteral("Move") + prefix + QString::number(n);
        text += QStringLiteral("Function ") + name +
                QStringLiteral("(amount As Integer) As Integer\n"
                               "    Dim moved As Integer\n"
                               "    If KeyDown(KEY_LEFT) Then\n"
                               "        moved = moved - amount\n"
                               "    ElseIf KeyHit(KEY_RIGHT) Then\n"
                               "        moved = moved + amount\n"
                               "    End If\n"
                               "    Return moved\n"
                               "End Function\n\n");
    }
    return text;
}

// The root buffer: imports a.mv and b.mv, then routines that call theirs, padded with
// top-level assignments to exactly lineCount lines.
QString rootBuffer(int lineCount, int importedRoutines) {
    QString text = QStringLiteral("Import \"a.mv\"\nImport \"b.mv\"\nDim frames As Integer\n");
    int lines = 3;
    // Must equal the number of lines in the Sub text below, since the count is added up rather
    // than measured. For 10000 lines, 714 routines take 9996, which with the 3 header lines makes
    // 9999, so one assignment pads the end.
    const int routineLines = 14;
    for (int n = 1; lines + routineLines <= lineCount; ++n) {
        // Wraps round the imported names, which are numbered from 1: with 50 of them, n = 50 gives
        // 50 and n = 51 gives 1 again. importedRoutines must be above zero and no larger than the
        // count given to importedDocument.
        const QString index = QString::number((n - 1) % importedRoutines + 1);
        text += QStringLiteral("Sub Update") + QString::number(n) +
                QStringLiteral("(x As Integer, y As Integer)\n"
                               "    Dim cells%(8, 8), label$\n"
                               "    For i = 0 To 7\n"
                               "        cells[i, 0] = MoveA") +
                index + QStringLiteral("(x) + MoveB") + index +
                QStringLiteral("(y)\n"
                               "    Next i\n"
                               "    While x > 100\n"
                               "        x = x - &H10\n"
                               "    Wend\n"
                               "    Select y\n"
                               "        Case 1, 2 To 5\n"
                               "            label = \"low (\" + Str(y) + \")\"\n"
                               "        Case Else\n"
                               "    End Select\n"
                               "End Sub\n");
        lines += routineLines;
    }
    for (; lines < lineCount; ++lines)
        text += QStringLiteral("frames = frames + 1\n");
    return text;
}

void writeFile(const QString &path, const QString &text) {
    QFile file(path);
    // Writing an empty text returns 0, so only a negative result counts as a failed write.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        throw std::runtime_error("cannot write the benchmark's files");
}

void analyseBufferWithTwoOpenImports(benchmark::State &state) {
    QTemporaryDir folder;
    const int importedRoutines = 50;
    const QString a = folder.filePath(QStringLiteral("a.mv"));
    const QString b = folder.filePath(QStringLiteral("b.mv"));
    const QString root = folder.filePath(QStringLiteral("main.mv"));
    // On disk the imports are stale; the open documents stand in for them.
    writeFile(a, QString());
    writeFile(b, QString());
    writeFile(root, QString());
    const EditorOpenDocuments openDocuments{
        {a, importedDocument(QStringLiteral("A"), importedRoutines)},
        {b, importedDocument(QStringLiteral("B"), importedRoutines)},
    };
    const QString buffer = rootBuffer(int(state.range(0)), importedRoutines);

    const EditorAnalysis check = EditorAnalysisBuilder::Analyze(buffer, root, root, openDocuments);
    // Without this check, a buffer that fails to analyse would still yield a time, but for
    // different work. The first diagnostic, if there is one, becomes the reported reason.
    if (!check.SemanticModel || !check.Diagnostics->empty()) {
        const std::string problem = check.Diagnostics->empty()
                                        ? std::string("no model")
                                        : check.Diagnostics->front().Message.toStdString();
        state.SkipWithError(problem.c_str());
        return;
    }
    for (auto _ : state) {
        // The result is local to the loop body, so destroying it is part of the measured time.
        EditorAnalysis analysis = EditorAnalysisBuilder::Analyze(buffer, root, root, openDocuments);
        benchmark::DoNotOptimize(analysis);
    }
}

} // namespace

// The argument is the root buffer's line count, read through state.range(0); the imports come on
// top of it.
BENCHMARK(analyseBufferWithTwoOpenImports)->Arg(10000)->Unit(benchmark::kMillisecond);
