/*
 * Paints the guides of the blocks around the caret and keeps the block list current in the
 * background. Edits and preference changes reach QueueRefreshGuides, which cancels the pending
 * request and starts another. A request passes from a timer on the UI thread to a pool thread for
 * the calculation and back to the UI thread, where applyGuides stores the result and repaints. A
 * cancellation flag and a generation number keep overtaken results out.
 */
#include "EditorScopeGuideRenderer.h"

#include "EditorArgument.h"
#include "RendererPen.h"
#include "ScopeGuideCalculator.h"
#include "TextEditor.h"
#include "TextView.h"
#include "ThemeBrushProvider.h"

#include "support/Errors.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace Morvane {

namespace {

// Each edit restarts this wait, so a run of quick typing leads to one calculation after it ends.
constexpr int TypingPauseMs = 90;
// Lower bound for the line height used at the ends of a guide, so that a line reported with hardly
// any height still shifts them.
constexpr qreal MinimumLineHeight = 12;

// The first (forward) or last visual line whose number lies between first and last.
const VisualLine *findVisibleLine(const std::vector<VisualLine> &lines, int first, int last,
                                  bool forward) {
    // The binary search needs the lines in ascending order of number. The result points into the
    // vector, which must therefore outlive it.
    const auto byNumber = [](const VisualLine &line, int number) {
        return line.LineNumber < number;
    };
    if (forward) {
        const auto found = std::lower_bound(lines.begin(), lines.end(), first, byNumber);
        return found != lines.end() && found->LineNumber <= last ? &*found : nullptr;
    }
    auto found = std::lower_bound(lines.begin(), lines.end(), last + 1, byNumber);
    if (found == lines.begin())
        return nullptr;
    --found;
    return found->LineNumber >= first ? &*found : nullptr;
}

} // namespace

EditorScopeGuideRenderer::EditorScopeGuideRenderer(TextEditor *editor,
                                                   std::function<bool()> getShowScopeGuides)
    : QObject(editor)
    , m_editor(requireEditor(editor))
    , m_getShowScopeGuides(std::move(getShowScopeGuides))
    , m_thinPen(CreateGuidePen(1))
    , m_activePen(CreateGuidePen(2)) {
    if (!m_getShowScopeGuides)
        throw ArgumentError(QStringLiteral("getShowScopeGuides"),
                            QStringLiteral("Value cannot be null."));
    // Edits made while guides are hidden are not calculated; RefreshPreferences catches up when
    // they are shown again.
    connect(&m_editor, &QPlainTextEdit::textChanged, this, [this] {
        if (m_getShowScopeGuides())
            QueueRefreshGuides(false);
    });
    // A caret move leaves the blocks as they are; draw picks the guides for the new line, so a
    // repaint is enough.
    connect(&m_editor, &QPlainTextEdit::cursorPositionChanged, this,
            [this] { m_editor.textView()->redraw(); });
    // Even an immediate request waits for the event loop, so the list is still empty when the
    // constructor returns.
    QueueRefreshGuides(true);
}

EditorScopeGuideRenderer::~EditorScopeGuideRenderer() {
    cancelPendingRefresh();
}

QPen EditorScopeGuideRenderer::CreateGuidePen(qreal thickness) {
    return createRendererPen(
        GetThemeBrush(QStringLiteral("ScopeGuideBrush"), QColor(0xAC, 0xB0, 0xBE, 0x80)),
        thickness);
}

void EditorScopeGuideRenderer::RefreshTheme() {
    m_thinPen = CreateGuidePen(1);
    m_activePen = CreateGuidePen(2);
    RefreshPreferences();
}

void EditorScopeGuideRenderer::RefreshPreferences() {
    if (m_getShowScopeGuides()) {
        QueueRefreshGuides(true);
        return;
    }
    // Cancelling comes before clearing, so that a result still on its way cannot fill the list
    // again.
    cancelPendingRefresh();
    m_guides.clear();
    m_editor.textView()->redraw();
}

void EditorScopeGuideRenderer::QueueRefreshGuides(bool immediate) {
    ++m_generation;
    cancelPendingRefresh();
    // Each request owns a new flag. Resetting a shared one would bring an already cancelled
    // request back to life.
    m_cancellation = std::make_shared<std::atomic_bool>(false);
    // The text is read now, on the calling thread, so the pool thread works on a snapshot and does
    // not touch the widget.
    RefreshGuidesAsync(m_editor.text(), m_generation, immediate ? 0 : TypingPauseMs,
                       m_cancellation);
}

void EditorScopeGuideRenderer::RefreshGuidesAsync(QString text, int generation, int delayMs,
                                                  Cancellation cancellation) {
    // With this object as the timer's context, the callback does not run once the object is
    // destroyed.
    QTimer::singleShot(delayMs, this, [this, text = std::move(text), generation, cancellation] {
        if (*cancellation)
            return;
        // The pool task can outlive the renderer, so it carries a QPointer instead of a raw
        // pointer.
        QPointer<EditorScopeGuideRenderer> self(this);
        QThreadPool::globalInstance()->start([self, text, generation, cancellation] {
            if (*cancellation)
                return;
            std::vector<ScopeGuide> guides = ScopeGuideCalculator::Calculate(text);
            // The receiver is checked on the UI thread, where it may have been deleted.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, guides = std::move(guides), generation, cancellation]() mutable {
                    if (self)
                        self->applyGuides(std::move(guides), generation, cancellation);
                },
                Qt::QueuedConnection);
        });
    });
}

void EditorScopeGuideRenderer::cancelPendingRefresh() {
    if (m_cancellation)
        *m_cancellation = true;
    m_cancellation.reset();
}

void EditorScopeGuideRenderer::applyGuides(std::vector<ScopeGuide> guides, int generation,
                                           const Cancellation &cancellation) {
    // The request may have been cancelled or overtaken while its result waited in the event queue,
    // so it is tested once more here.
    if (*cancellation || generation != m_generation)
        return;
    m_guides = std::move(guides);
    m_editor.textView()->redraw();
}

// A guide is active when it holds the caret and no other guide holding the caret is indented
// deeper. With guides at columns 4 and 8 around the caret, the one at 8 is active.
bool EditorScopeGuideRenderer::isActiveGuide(const ScopeGuide &guide, int caretLine) const {
    if (caretLine < guide.StartLine || caretLine > guide.EndLine)
        return false;
    return std::none_of(m_guides.begin(), m_guides.end(), [&](const ScopeGuide &other) {
        return other != guide && other.IndentColumns > guide.IndentColumns &&
               other.StartLine <= caretLine && caretLine <= other.EndLine;
    });
}

void EditorScopeGuideRenderer::draw(TextView &textView, QPainter &painter) {
    if (!m_getShowScopeGuides() || m_guides.empty() || !textView.document())
        return;
    const std::vector<VisualLine> lines = textView.visualLines();
    if (lines.empty())
        return;
    const int caretLine = m_editor.caretLine();
    const qreal characterWidth = textView.characterWidth();

    for (const ScopeGuide &guide : m_guides) {
        if (caretLine < guide.StartLine || caretLine > guide.EndLine)
            continue;
        const VisualLine *first = findVisibleLine(lines, guide.StartLine, guide.EndLine, true);
        const VisualLine *last = findVisibleLine(lines, guide.StartLine, guide.EndLine, false);
        if (!first || !last)
            continue;
        // From below the opening line to the top of the closing line.
        qreal top = first->Top;
        if (first->LineNumber == guide.StartLine)
            top += std::max(first->Height, MinimumLineHeight);
        qreal bottom = last->Top;
        // When the closing line is out of sight, the guide runs through the whole last visible
        // line.
        if (last->LineNumber != guide.EndLine)
            bottom += std::max(last->Height, MinimumLineHeight);
        // Opening and closing lines that touch, or are the same line, leave no room between them.
        if (top >= bottom)
            continue;

        const QPen &pen = isActiveGuide(guide, caretLine) ? m_activePen : m_thinPen;
        const qreal thickness = pen.widthF();
        // Column 8 at 7 pixels a character, scrolled by 10, gives 46 before snapping.
        const qreal x = SnapToStroke(
            guide.IndentColumns * characterWidth - textView.horizontalOffset(), thickness);
        if (x <= 0 || x >= textView.width())
            continue;

        const qreal left = std::nearbyint(x - thickness * 0.5);
        const qreal fillTop = std::nearbyint(top + 1 - thickness * 0.5);
        // For a top of 16, a bottom of 64 and a thickness of 2, the fill runs from 16 to 63. The
        // maximum keeps a very short guide at least as high as it is thick.
        const qreal fillBottom = std::max(std::ceil(bottom - 1), fillTop + thickness);
        const QBrush brush =
            pen.brush().style() == Qt::NoBrush ? QBrush(QColor(0x80, 0x80, 0x80)) : pen.brush();
        painter.fillRect(QRectF(left, fillTop, thickness, fillBottom - fillTop), brush);
    }
}

} // namespace Morvane
