/*
 * Turns diagnostics given by line, column and optional length into document offsets, draws a
 * zig-zag under each and finds the message under the pointer. UpdateDiagnostics replaces
 * m_segments with the result of BuildSegments; draw and TryGetDiagnosticMessage both read that
 * list and ask the text view for its rectangles, so the picture and the hit test agree. The
 * offsets fit the text as it was at the update, so a new update is what refreshes them.
 */
#include "EditorDiagnosticRenderer.h"

#include "EditorArgument.h"
#include "RendererPen.h"
#include "TextEditor.h"
#include "TextView.h"
#include "ThemeBrushProvider.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>

namespace Morvane {

namespace {

constexpr qreal ToothWidth = 3.5;

struct Span {
    int Start = 0;
    int Length = 1;
};

bool IsDiagnosticBoundary(QChar c) {
    if (c.isSpace())
        return true;
    switch (c.unicode()) {
    case u'\'':
    case u'(':
    case u')':
    case u',':
    case u':':
    case u';':
    case u'[':
    case u']':
        return true;
    default:
        return false;
    }
}

// QTextDocument counts a closing paragraph separator as a character, so the text is one shorter
// than characterCount. The result is the offset of an existing character: with 20 characters of
// text, 25 becomes 19. An empty text gives 0.
int clampStart(const QTextDocument &document, int offset) {
    const int textLength = document.characterCount() - 1;
    return std::clamp(offset, 0, std::max(textLength - 1, 0));
}

// At least one character, and none past the line's end.
int spanLength(const QTextBlock &line, int start, int length) {
    // The block's length includes its separator. A line at position 10 with five characters has
    // lineEnd 15, so start 12 and length 10 give 3.
    const int lineEnd = line.position() + line.length() - 1;
    return std::max(std::min(length, lineEnd - start), 1);
}

Span GetExplicitDiagnosticSpan(const QTextDocument &document, const QTextBlock &line, int column,
                               int length) {
    const int n = line.length() - 1;
    // Columns count from 1. One past the end falls on the last character: column 9 in a
    // five-character line gives index 4.
    const int index = std::clamp(column - 1, 0, std::max(n - 1, 0));
    const int start = clampStart(document, line.position() + index);
    return {start, spanLength(line, start, length)};
}

int nextBoundary(const QString &text, int from) {
    int i = from;
    while (i < text.size() && !IsDiagnosticBoundary(text[i]))
        ++i;
    return i;
}

int skipWhiteSpace(const QString &text, int from) {
    int i = from;
    while (i < text.size() && text[i].isSpace())
        ++i;
    return i;
}

// Without a length: the run from the column up to the next boundary character, moved to the
// run after a lone boundary character.
Span GetDiagnosticSpan(const QTextDocument &document, const QTextBlock &line, const QString &text,
                       int column) {
    const int n = int(text.size());
    if (n == 0)
        return {clampStart(document, line.position()), 1};
    // A start on white space moves right to the next text; if only white space follows, the line's
    // last character is used.
    int i = skipWhiteSpace(text, std::clamp(column - 1, 0, n - 1));
    if (i == n)
        i = n - 1;
    int e = i;
    int d = nextBoundary(text, i + 1);
    // In "a , bc" column 3 is a comma followed by a space, so the span moves on to "bc". In "foo
    // (bar)" column 5 is a parenthesis that touches a word, so it stays and the span is "(bar".
    if (d == i + 1 && IsDiagnosticBoundary(text[i])) {
        const int k = skipWhiteSpace(text, i + 1);
        if (k < n) {
            e = k;
            d = nextBoundary(text, k);
        } else {
            d = n;
        }
    }
    // The new start may be a boundary itself: in "f()" column 2 moves on to ")", where d equals e,
    // and the span becomes that one character.
    if (d <= e)
        d = std::min(n, e + 1);
    const int start = clampStart(document, line.position() + e);
    return {start, spanLength(line, start, d - e)};
}

} // namespace

EditorDiagnosticRenderer::EditorDiagnosticRenderer(TextEditor *editor)
    : QObject(editor)
    , m_editor(requireEditor(editor))
    , m_errorPen(CreateErrorPen()) {
    TextView *view = m_editor.textView();
    connect(view, &TextView::pointerMoved, this, &EditorDiagnosticRenderer::TextView_PointerMoved);
    connect(view, &TextView::pointerExited, this,
            &EditorDiagnosticRenderer::TextView_PointerExited);
}

QPen EditorDiagnosticRenderer::CreateErrorPen() {
    return createRendererPen(GetThemeBrush(QStringLiteral("ErrorBrush"), QColor(0xE5, 0x14, 0x00)),
                             1);
}

void EditorDiagnosticRenderer::UpdateDiagnostics(const std::vector<EditorDiagnostic> &diagnostics) {
    m_segments = BuildSegments(m_editor.document(), diagnostics);
    if (m_segments.empty())
        CloseToolTip();
    m_editor.textView()->redraw();
}

void EditorDiagnosticRenderer::RefreshTheme() {
    m_errorPen = CreateErrorPen();
    m_editor.textView()->redraw();
}

std::vector<EditorDiagnosticRenderer::DiagnosticSegment>
EditorDiagnosticRenderer::BuildSegments(const QTextDocument *document,
                                        const std::vector<EditorDiagnostic> &diagnostics) {
    std::vector<DiagnosticSegment> segments;
    if (!document || diagnostics.empty() || document->isEmpty())
        return segments;
    for (const EditorDiagnostic &diagnostic : diagnostics) {
        // Line numbers count from 1, block numbers from 0. A line outside the document drops the
        // diagnostic, while a column past the line's end is clamped by the span functions.
        if (diagnostic.LineNumber < 1 || diagnostic.ColumnNumber < 1 ||
            diagnostic.LineNumber > document->blockCount())
            continue;
        const QTextBlock line = document->findBlockByNumber(diagnostic.LineNumber - 1);
        const Span span =
            diagnostic.Length >= 1
                ? GetExplicitDiagnosticSpan(*document, line, diagnostic.ColumnNumber,
                                            diagnostic.Length)
                : GetDiagnosticSpan(*document, line, line.text(), diagnostic.ColumnNumber);
        segments.push_back({{span.Start, span.Length}, diagnostic.Message});
    }
    return segments;
}

QPainterPath EditorDiagnosticRenderer::CreateSquiggle(const QRectF &rectangle) {
    QPainterPath path;
    if (rectangle.width() <= 0)
        return path;
    const qreal baseline = rectangle.bottom() - 1.5;
    // A height of 16 gives 1.0; 8 is raised to 0.6 and 20 is held at 1.2. Being less than 1.5, it
    // keeps the lower points above the rectangle's bottom.
    const qreal amplitude = std::clamp(rectangle.height() * 0.0625, 0.6, 1.2);
    qreal x = rectangle.left();
    path.moveTo(x, baseline);
    bool up = true;
    while (x < rectangle.right()) {
        // The last tooth is cut at the right edge: a width of 10 gives points at 3.5, 7 and 10.
        x = std::min(x + ToothWidth, rectangle.right());
        path.lineTo(x, up ? baseline - amplitude : baseline + amplitude);
        up = !up;
    }
    return path;
}

void EditorDiagnosticRenderer::draw(TextView &textView, QPainter &painter) {
    if (m_segments.empty() || !textView.document())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (const DiagnosticSegment &segment : m_segments) {
        for (const QRectF &rectangle : textView.segmentRectangles(segment))
            painter.strokePath(CreateSquiggle(rectangle), m_errorPen);
    }
}

bool EditorDiagnosticRenderer::TryGetDiagnosticMessage(TextView &textView, QPointF point,
                                                       QString &message) const {
    message.clear();
    for (const DiagnosticSegment &segment : m_segments) {
        for (const QRectF &rectangle : textView.segmentRectangles(segment)) {
            // The full height of the rectangle counts, not just the zig-zag. Where segments
            // overlap, the earlier diagnostic in the list wins.
            if (rectangle.left() <= point.x() && point.x() <= rectangle.right() &&
                rectangle.top() <= point.y() && point.y() <= rectangle.bottom()) {
                message = segment.Message;
                return true;
            }
        }
    }
    return false;
}

void EditorDiagnosticRenderer::TextView_PointerMoved(const PointerEvent &event) {
    TextView &view = *m_editor.textView();
    QString message;
    if (TryGetDiagnosticMessage(view, event.Position, message)) {
        view.showToolTip(message, event.Position);
        m_toolTipShown = true;
    } else if (m_toolTipShown) {
        // Just the first move off an underline closes the tip; further moves over plain text do
        // nothing.
        CloseToolTip();
    }
}

void EditorDiagnosticRenderer::TextView_PointerExited() {
    CloseToolTip();
}

void EditorDiagnosticRenderer::CloseToolTip() {
    m_editor.textView()->closeToolTip();
    m_toolTipShown = false;
}

} // namespace Morvane
