#include "MainWindow.h"

#include "AnalysisThreadPool.h"
#include "DocumentTab.h"

#include "app/BackgroundTask.h"
#include "app/CrashLog.h"
#include "app/UiDispatcher.h"
#include "editor/EditorDiagnosticRenderer.h"
#include "editor/EditorFileName.h"
#include "editor/EditorIndicatorBar.h"
#include "editor/EditorRoutineSeparatorRenderer.h"
#include "editor/MorvaneSyntaxColorizer.h"
#include "editor/TextEditor.h"
#include "support/BlankText.h"
#include "support/PathRules.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QPointer>
#include <QPromise>
#include <QScopeGuard>

#include <algorithm>

namespace Morvane {

namespace {

constexpr qsizetype LongTextLength = 16384;
constexpr int DebounceMilliseconds = 120;
constexpr int LongTextDebounceMilliseconds = 220;

// One analysis on a thread of the analysis pool. The future ends once the analysis has run or
// was cancelled before it started; its result is then in the slot.
struct AnalysisRun {
    QFuture<void> Finished;
    std::shared_ptr<std::optional<EditorAnalysis>> Result;
};

// A failure goes into the future when it is kept; otherwise the pool's task wrapper writes it
// to the crash log and the slot stays empty.
AnalysisRun startAnalysis(DocumentAnalyzer analyzer, DocumentAnalysisInputs inputs,
                          DocumentTab::Cancellation cancellation, bool keepFailure) {
    auto promise = std::make_shared<QPromise<void>>();
    AnalysisRun run{promise->future(), std::make_shared<std::optional<EditorAnalysis>>()};
    promise->start();
    startBackgroundTask(analysisThreadPool(),
                        [promise, result = run.Result, analyzer = std::move(analyzer),
                         inputs = std::move(inputs), cancellation, keepFailure]() mutable {
                            // The trees of a result are released where the window reads it, on the
                            // UI thread.
                            const auto finish = qScopeGuard([&] {
                                result.reset();
                                promise->finish();
                            });
                            if (cancellation && cancellation->load())
                                return;
                            try {
                                *result = analyzer(inputs);
                            } catch (...) {
                                if (!keepFailure)
                                    throw;
                                promise->setException(std::current_exception());
                            }
                        });
    return run;
}

} // namespace

void MainWindow::setDocumentAnalyzer(DocumentAnalyzer analyzer) {
    m_documentAnalyzer = std::move(analyzer);
}

int MainWindow::GetAnalysisDebounceMilliseconds(const QString &text) {
    return text.size() >= LongTextLength ? LongTextDebounceMilliseconds : DebounceMilliseconds;
}

std::optional<QString> MainWindow::GetAnalysisRootFilePath(const DocumentTab &document) const {
    if (MainDocument && !isBlank(MainDocument->FilePath))
        return MainDocument->FilePath;
    return document.FilePath;
}

EditorOpenDocuments MainWindow::BuildSourceOverrides() const {
    EditorOpenDocuments overrides;
    for (const std::shared_ptr<DocumentTab> &open : DocumentTabs) {
        if (isBlank(open->FilePath))
            continue;
        const auto same = std::find_if(overrides.begin(), overrides.end(), [&](const auto &entry) {
            return samePath(entry.first, *open->FilePath);
        });
        if (same != overrides.end())
            same->second = open->CurrentText;
        else
            overrides.emplace_back(*open->FilePath, open->CurrentText);
    }
    return overrides;
}

QString MainWindow::GetAnalysisFileName(const DocumentTab &document) {
    return normalizedEditorFileName(document.FilePath.value_or(QString()));
}

DocumentAnalysisInputs MainWindow::TakeAnalysisInputs(const DocumentTab &document) const {
    return {document.CurrentText, document.FilePath, GetAnalysisRootFilePath(document),
            BuildSourceOverrides()};
}

void MainWindow::QueueDocumentAnalysis(DocumentTab &document) {
    if (!IsCodeDocument(document))
        return;
    const int version = ++document.AnalysisVersion;
    DocumentTab::cancel(document.AnalysisCancellation);
    document.AnalysisCancellation = std::make_shared<std::atomic_bool>(false);
    DocumentAnalysisInputs inputs = TakeAnalysisInputs(document);
    const int delay = GetAnalysisDebounceMilliseconds(inputs.Text);
    AnalyzeDocumentAsync(document.weak_from_this(), std::move(inputs), version, delay,
                         document.AnalysisCancellation);
}

void MainWindow::QueueAllDocumentAnalyses() {
    const std::vector<std::shared_ptr<DocumentTab>> documents = DocumentTabs;
    for (const std::shared_ptr<DocumentTab> &document : documents)
        QueueDocumentAnalysis(*document);
}

QCoro::Task<> MainWindow::AnalyzeDocumentAsync(std::weak_ptr<DocumentTab> document,
                                               DocumentAnalysisInputs inputs, int version,
                                               int delay, DocumentTab::Cancellation cancellation) {
    const QPointer<MainWindow> window(this);
    const std::chrono::milliseconds debounce(delay);
    co_await QCoro::sleepFor(debounce);
    if (!window || cancellation->load())
        co_return;
    const AnalysisRun run =
        startAnalysis(m_documentAnalyzer, std::move(inputs), cancellation, false);
    co_await run.Finished;
    if (!window || !*run.Result || cancellation->load())
        co_return;
    // Typing and painting go first.
    postAtBackgroundPriority(
        this, [this, document, analysis = std::move(**run.Result), version, cancellation] {
            const std::shared_ptr<DocumentTab> open = document.lock();
            if (open && isDocumentOpen(*open))
                ApplyDocumentAnalysis(*open, analysis, version, cancellation);
        });
}

void MainWindow::ApplyDocumentAnalysis(DocumentTab &document, const EditorAnalysis &analysis,
                                       int version, const DocumentTab::Cancellation &cancellation) {
    // Only the analysis of the latest request is ever shown.
    if ((cancellation && cancellation->load()) || version != document.AnalysisVersion)
        return;
    document.Analysis = analysis;
    const QString fileName = GetAnalysisFileName(document);
    if (document.SyntaxColorizer)
        document.SyntaxColorizer->UpdateAnalysis(analysis);
    if (document.DiagnosticRenderer)
        document.DiagnosticRenderer->UpdateDiagnostics(*analysis.Diagnostics);
    if (document.RoutineSeparatorRenderer)
        document.RoutineSeparatorRenderer->UpdateRoutines(analysis.Routines(), fileName);
    if (document.IndicatorBar)
        document.IndicatorBar->UpdateAnalysis(analysis, fileName);
    // The link under a resting pointer follows the new analysis.
    if (document.IsHoverActive && document.LastHoverPoint)
        RefreshEditorNavigationHover(*document.Editor, true);
    if (&document == GetCurrentDocument())
        ScheduleNavigationListsRefresh();
    QueueParameterHintUpdate(*document.Editor, true);
}

QCoro::Task<EditorAnalysis>
MainWindow::RefreshDocumentAnalysisImmediatelyAsync(std::shared_ptr<DocumentTab> document) {
    // A copy: QCoro moves from a returned lvalue, which would empty the document's analysis.
    if (!IsCodeDocument(*document))
        co_return EditorAnalysis(document->Analysis);
    const QPointer<MainWindow> window(this);
    DocumentTab::cancel(document->AnalysisCancellation);
    const int version = ++document->AnalysisVersion;
    const AnalysisRun run =
        startAnalysis(m_documentAnalyzer, TakeAnalysisInputs(*document), nullptr, true);
    co_await run.Finished;
    const EditorAnalysis analysis = run.Result->value_or(EditorAnalysis());
    if (!window || !isDocumentOpen(*document))
        co_return analysis;
    ApplyDocumentAnalysis(*document, analysis, version, nullptr);
    // A change made meanwhile has queued an analysis of its own.
    co_return version == document->AnalysisVersion ? analysis : document->Analysis;
}

QString MainWindow::FormatDiagnosticForOutput(const EditorDiagnostic &diagnostic) {
    if (diagnostic.FileName.trimmed().isEmpty())
        return diagnostic.Message;
    const QString prefix = diagnostic.FileName + u':' + QString::number(diagnostic.LineNumber) +
                           u':' + QString::number(diagnostic.ColumnNumber) + u':';
    if (diagnostic.Message.startsWith(prefix, Qt::CaseInsensitive))
        return diagnostic.Message;
    return prefix + u' ' + diagnostic.Message;
}

void MainWindow::CheckSyntax_Click() {
    RunUiGuardedAsync([this] { return CheckSyntaxAsync(); });
}

QCoro::Task<> MainWindow::CheckSyntaxAsync() {
    const QPointer<MainWindow> window(this);
    std::exception_ptr failure;
    try {
        DocumentTab *execution = GetExecutionDocument();
        if (!execution)
            co_return;
        const std::shared_ptr<DocumentTab> document = execution->shared_from_this();
        const EditorAnalysis analysis = co_await RefreshDocumentAnalysisImmediatelyAsync(document);
        if (!window)
            co_return;
        if (analysis.Diagnostics->empty()) {
            AppendOutput(QStringLiteral("Check succeeded. No diagnostics reported."));
            SetStatus(QStringLiteral("Check succeeded."));
            co_return;
        }
        const EditorDiagnostic first = analysis.Diagnostics->front();
        AppendOutput(QStringLiteral("Check failed: ") + FormatDiagnosticForOutput(first));
        SetStatus(QStringLiteral("Check failed."));
        if (first.FileName.trimmed().isEmpty() || first.FileName == editorFileName()) {
            if (!isDocumentOpen(*document))
                co_return;
            ShowDocumentLocation(*document, first.LineNumber, first.ColumnNumber);
        } else {
            co_await NavigateToLocationAsync(first.FileName, first.LineNumber, first.ColumnNumber);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && window) {
        AppendOutput(QStringLiteral("Check failed: ") + exceptionMessage(failure));
        SetStatus(QStringLiteral("Check failed."));
    }
}

} // namespace Morvane
