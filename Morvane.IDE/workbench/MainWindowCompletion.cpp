/*
 * Shows two aids for typing: a completion popup, built at once from the document's analysis, and a
 * parameter hint, computed after a short pause and shown in a text block of the window. Each hint
 * request cancels the one before it, and its result is checked again just before it is shown. Both
 * reach their tab through a weak pointer, so a late event or result cannot keep a closed tab
 * alive.
 */
#include "MainWindow.h"

#include "ui_MainWindow.h"

#include "DocumentTab.h"
#include "ElidingTextBlock.h"
#include "workbench/typing/CompletionItems.h"
#include "workbench/typing/ParameterHint.h"
#include "workbench/typing/ParameterHintText.h"

#include "app/StyleClasses.h"
#include "app/UiDispatcher.h"
#include "editor/CompletionWindow.h"
#include "editor/TextEditor.h"

#include <QCoroTimer>

namespace Morvane {

namespace {

constexpr int ParameterHintDelayMilliseconds = 60;

} // namespace

void MainWindow::ShowCompletion(TextEditor &editor) {
    DocumentTab *document = FindDocumentByEditor(&editor);
    if (!document)
        return;
    // Closed before the new list is computed, so an empty list does not leave an outdated popup on
    // screen.
    if (document->CompletionWindow)
        document->CompletionWindow->close();
    const CompletionList list = completionListAt(document->Analysis, GetAnalysisFileName(*document),
                                                 editor.text(), editor.caretOffset());
    if (list.Items.empty())
        return;

    auto *popup = new CompletionWindow(editor, list.StartOffset);
    setStyleClasses(popup, {QStringLiteral("completion-popup")});
    for (const std::shared_ptr<MorvaneCompletionData> &item : list.Items)
        popup->addCompletionItem(item);
    // The comparison keeps a popup that closes late from clearing the pointer to the one that
    // replaced it.
    connect(popup, &CompletionWindow::closed, this,
            [closing = QPointer<CompletionWindow>(popup), owner = document->weak_from_this()] {
                const std::shared_ptr<DocumentTab> open = owner.lock();
                if (open && open->CompletionWindow == closing)
                    open->CompletionWindow = nullptr;
            });
    document->CompletionWindow = popup;
    popup->open();
}

void MainWindow::QueueParameterHintUpdate(TextEditor &editor, bool immediate) {
    DocumentTab *document = FindDocumentByEditor(&editor);
    if (!document)
        return;
    const int version = ++document->HintVersion;
    DocumentTab::cancel(document->HintCancellation);
    // Each request gets a flag of its own. Resetting the shared one would revive the request just
    // cancelled, which still holds it.
    document->HintCancellation = std::make_shared<std::atomic_bool>(false);
    UpdateParameterHintAsync(
        document->weak_from_this(), editor.text(), editor.caretOffset(), document->Analysis,
        version, immediate ? 0 : ParameterHintDelayMilliseconds, document->HintCancellation);
}

// Text, caret and analysis are taken by value because the coroutine may be suspended while the
// user edits on; the hint is computed for the state at the time of the request.
QCoro::Task<> MainWindow::UpdateParameterHintAsync(std::weak_ptr<DocumentTab> document,
                                                   QString text, int caretOffset,
                                                   EditorAnalysis analysis, int version, int delay,
                                                   DocumentTab::Cancellation cancellation) {
    // Collapses a burst of keystrokes into one computation. With a delay of 60 ms and requests at
    // 0, 30 and 50 ms, the first two wake at 60 and 90 ms, find their flags set and stop; only the
    // third computes, at 110 ms.
    if (delay >= 1) {
        const QPointer<MainWindow> window(this);
        co_await QCoro::sleepFor(std::chrono::milliseconds(delay));
        if (!window || cancellation->load())
            co_return;
    }
    std::vector<ParameterHintSignature> signatures;
    int activeParameter = 0;
    const bool found =
        TryComputeParameterHint(text, caretOffset, analysis, signatures, activeParameter);
    // Typing and painting go first; by then the result may be stale.
    postAtBackgroundPriority(this, [this, document, found, signatures = std::move(signatures),
                                    activeParameter, version, caretOffset, cancellation] {
        const std::shared_ptr<DocumentTab> open = document.lock();
        if (cancellation->load() || !open || !isDocumentOpen(*open) ||
            open->HintVersion != version || open->Editor->caretOffset() != caretOffset)
            return;
        // The tabs share one text block, so a document in the background may neither fill it nor
        // clear it; CloseParameterHint makes the same test.
        if (!found)
            CloseParameterHint(*open->Editor);
        else if (open.get() == GetCurrentDocument())
            SetParameterHint(signatures, activeParameter);
    });
}

void MainWindow::CloseParameterHint(TextEditor &editor) {
    const DocumentTab *current = GetCurrentDocument();
    if (current && current->Editor == &editor)
        SetParameterHint(std::nullopt);
}

void MainWindow::SetParameterHint(const std::optional<QString> &text) {
    m_ui->ParameterHintTextBlock->setText(text.value_or(QString()));
}

void MainWindow::SetParameterHint(const std::vector<ParameterHintSignature> &signatures,
                                  int activeParameter) {
    QList<TextRun> runs;
    for (const ParameterHintRun &run : parameterHintInlines(signatures, activeParameter))
        runs.append({run.Text, run.Bold});
    m_ui->ParameterHintTextBlock->setRuns(runs);
}

} // namespace Morvane
