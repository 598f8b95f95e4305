/*
 * Shows one source file in an editor and keeps its add-ons in step with the text. An edit corrects
 * the breakpoints at once and restarts a timer; when the timer fires, a copy of the text is
 * analysed on the thread pool and the result is queued back to the application's thread. There
 * applyAnalysis() hands it to the add-ons, unless a newer analysis has been started meanwhile.
 * Breakpoints are held in one set that is pushed to both the bar and the line renderer, and
 * widgets are touched on the application's thread alone.
 */
#include "EditorDemo.h"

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
#include "editor/EditorBreakpointPolicy.h"
#include "editor/EditorNavigationResolver.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QPointer>
#include <QTextBlock>
#include <QThreadPool>
#include <QVBoxLayout>

#include <optional>

namespace Morvane {

namespace {

// Counted from the last edit: with edits at 0 and 200 ms the analysis starts at 500 ms.
constexpr int AnalysisDelayMs = 300;

} // namespace

EditorDemo::EditorDemo(const QString &filePath, const QString &text)
    : m_filePath(filePath)
    , m_editor(new TextEditor(this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_editor);

    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(11);
    m_editor->setFont(font);
    // Set before textChanged is connected, so loading the text does not count as an edit; the
    // first analysis is started directly at the end of the constructor.
    m_editor->setText(text);
    m_editor->setPadding(4);
    m_editor->setHighlightCurrentLine(true);
    m_editor->setCurrentLineBackground(QColor(0, 0, 0, 12));

    // The order the main window uses: colouring first, then the renderers.
    m_colorizer = new MorvaneSyntaxColorizer(m_editor);
    TextView &view = *m_editor->textView();
    view.setLineTransformer(m_colorizer);
    // The callbacks of the guides and the separators answer true at each call, as the demo has no
    // setting behind them.
    m_scopeGuides = new EditorScopeGuideRenderer(m_editor, [] { return true; });
    m_separators = new EditorRoutineSeparatorRenderer(m_editor, [] { return true; });
    m_debugLines = new EditorDebugLineRenderer(m_editor);
    m_diagnostics = new EditorDiagnosticRenderer(m_editor);
    m_navigationLink = new EditorNavigationLinkRenderer(
        m_editor, EditorNavigationLinkRenderer::CreateUnderlinePen());
    view.addBackgroundRenderer(m_scopeGuides);
    view.addBackgroundRenderer(m_separators);
    view.addBackgroundRenderer(m_debugLines);
    view.addBackgroundRenderer(m_diagnostics);
    view.addBackgroundRenderer(m_navigationLink);
    m_indicatorBar = new EditorIndicatorBar(m_editor);
    m_editor->insertLeftMargin(0, m_indicatorBar);

    // A click in the bar takes the same path as a call from outside, so the breakpoint policy
    // applies to both.
    connect(m_indicatorBar, &EditorIndicatorBar::BreakpointToggled, this,
            [this](EditorIndicatorBar *, int line) { toggleBreakpoint(line); });
    connect(&view, &TextView::pointerMoved, this, &EditorDemo::showNavigationLink);
    connect(&view, &TextView::pointerExited, m_navigationLink,
            &EditorNavigationLinkRenderer::Clear);

    // With a single-shot timer, start() on a running timer begins the wait anew, which
    // scheduleAnalysis() relies on.
    m_analysisDelay.setSingleShot(true);
    m_analysisDelay.setInterval(AnalysisDelayMs);
    connect(&m_analysisDelay, &QTimer::timeout, this, &EditorDemo::startAnalysis);
    connect(m_editor, &QPlainTextEdit::textChanged, this, &EditorDemo::scheduleAnalysis);
    startAnalysis();
}

// Removing needs no permission, while adding a line asks the policy about the present text. The
// set is passed on even if the line was refused, so the views show what is really held.
void EditorDemo::toggleBreakpoint(int line) {
    if (m_breakpoints.contains(line))
        m_breakpoints.remove(line);
    else if (EditorBreakpointPolicy::CanSetBreakpoint(m_editor->text(), line))
        m_breakpoints.insert(line);
    applyDebugState();
}

// Both views get the same set in one place, so the marks in the bar and in the text cannot drift
// apart.
void EditorDemo::applyDebugState() {
    m_indicatorBar->UpdateDebugState(m_breakpoints, std::nullopt);
    m_debugLines->UpdateDebugState(m_breakpoints, std::nullopt);
}

void EditorDemo::scheduleAnalysis() {
    // The bar has shifted its breakpoints with the edit; the document's follow them.
    m_breakpoints = m_indicatorBar->breakpointLines();
    // The edit may have changed a line so that it can no longer carry a breakpoint. This runs
    // after the lines were taken from the bar, because the policy must see the shifted numbers.
    EditorBreakpointPolicy::RemoveInvalidBreakpoints(&m_breakpoints, m_editor->text());
    applyDebugState();
    m_analysisDelay.start();
}

void EditorDemo::startAnalysis() {
    // Numbers the analyses so that a late one can be told: if number 4 finishes after number 5 was
    // started, m_version is 5 and the result of 4 is dropped.
    const int version = ++m_version;
    // The window may be closed while the worker runs. The pointer then becomes null, and it is
    // tested on the application's thread alone.
    QPointer<EditorDemo> self(this);
    QThreadPool::globalInstance()->start(
        [self, version, text = m_editor->text(), path = m_filePath] {
            std::optional<EditorAnalysis> analysis;
            try {
                analysis = EditorAnalysisBuilder::Analyze(text, path, path);
            } catch (const std::exception &) {
                // An unreadable import and the like: the previous analysis stays.
            }
            // The application object receives the call because the demo itself may be gone by the
            // time the worker is done.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, version, analysis = std::move(analysis)] {
                    if (self && analysis && version == self->m_version)
                        self->applyAnalysis(*analysis);
                },
                Qt::QueuedConnection);
        });
}

// Keeps the analysis for showNavigationLink() and then feeds the add-ons. Diagnostics is
// dereferenced unchecked, so an analysis that arrives here must have it set. The signal comes
// last, so listeners find the add-ons already updated.
void EditorDemo::applyAnalysis(const EditorAnalysis &analysis) {
    m_analysis = analysis;
    m_colorizer->UpdateAnalysis(analysis);
    m_diagnostics->UpdateDiagnostics(*analysis.Diagnostics);
    m_separators->UpdateRoutines(analysis.Routines(), m_filePath);
    m_indicatorBar->UpdateAnalysis(analysis, m_filePath);
    emit analysisApplied();
}

void EditorDemo::showNavigationLink(const PointerEvent &event) {
    if (!(event.Modifiers & Qt::ControlModifier)) {
        m_navigationLink->Clear();
        return;
    }
    const QTextCursor cursor = m_editor->cursorForPosition(event.Position.toPoint());
    const QTextBlock line = cursor.block();
    std::optional<EditorNavigationTarget> target;
    // Block number and position count from 0 and the resolver is given both counted from 1. It
    // works on the last applied analysis but on the line's present text.
    if (!EditorNavigationResolver::TryResolve(&m_analysis, m_filePath, line.blockNumber() + 1,
                                              cursor.positionInBlock() + 1, line.text(), target)) {
        m_navigationLink->Clear();
        return;
    }
    // Turns the column back into a document offset: for a line starting at 200 and column 5 this
    // is 200 + 5 - 1 = 204.
    m_navigationLink->SetTarget(line.position() + target->SourceColumnNumber - 1,
                                target->SourceLength);
}

} // namespace Morvane
