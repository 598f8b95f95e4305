/*
 * Checks how diagnostics become text segments, how a segment's underline is shaped, and how both
 * show in an editor. The first tests call the renderer's static functions without an editor. The
 * fixture tests then go the whole way: a diagnostic is set, its segment is turned into a
 * rectangle, and the drawn pixels and the tool tip are compared with that rectangle.
 */
#include "EditorTestSupport.h"
#include "TestThemeBrushes.h"

#include "editor/EditorDiagnosticRenderer.h"
#include "editor/TextView.h"

#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::makeShownEditor;
using Testing::renderTextView;

const QString Text = u"x = Left$(a, b)\n\n   total = 1\nCall(name)\nf a, b\nf(a)"_s;

// The diagnostic counts columns from 1, the expected column here counts from 0: at(1, 6) starts at
// column 5.
struct SpanCase {
    EditorDiagnostic diagnostic;
    // Line and column of the underline's start and the underlined text; line 0 for none.
    int line;
    int column;
    QString underlined;
};

// The message carries the position, so a segment can be matched to its diagnostic. A length of 0
// leaves the extent for BuildSegments to find.
EditorDiagnostic at(int line, int column, int length = 0) {
    return {u"message %1:%2"_s.arg(line).arg(column), line, column, length, u"other.mv"_s};
}

TEST(EditorDiagnosticRenderer, SegmentsCoverTheRunAtTheDiagnostic) {
    const SpanCase cases[] = {
        {at(0, 1, 2), 0, 0, {}},       {at(1, 0, 2), 0, 0, {}},
        {at(7, 1), 0, 0, {}},          {at(1, 11, 50), 1, 10, u"a, b)"_s},
        {at(1, 40, 2), 1, 14, u")"_s}, {at(1, 6), 1, 5, u"eft$"_s},
        {at(3, 1), 3, 3, u"total"_s},  {at(4, 5), 4, 4, u"(name"_s},
        {at(5, 4), 5, 5, u"b"_s},      {at(6, 4), 6, 3, u")"_s},
        {at(2, 3), 2, 0, u"\n"_s},
    };
    QTextDocument document(Text);
    for (const SpanCase &spanCase : cases) {
        const std::vector<EditorDiagnosticRenderer::DiagnosticSegment> segments =
            EditorDiagnosticRenderer::BuildSegments(&document, {spanCase.diagnostic});
        const std::string name = spanCase.diagnostic.toString().toStdString();
        if (spanCase.line == 0) {
            EXPECT_TRUE(segments.empty()) << name;
            continue;
        }
        ASSERT_EQ(segments.size(), 1u) << name;
        const int lineStart = document.findBlockByNumber(spanCase.line - 1).position();
        EXPECT_EQ(segments[0].StartOffset, lineStart + spanCase.column) << name;
        // A line break is one position in the document and one character in the string, so
        // document offsets can index Text directly.
        EXPECT_EQ(Text.mid(segments[0].StartOffset, segments[0].Length), spanCase.underlined)
            << name;
        EXPECT_EQ(segments[0].Message, spanCase.diagnostic.Message) << name;
    }

    QTextDocument empty;
    EXPECT_TRUE(EditorDiagnosticRenderer::BuildSegments(&empty, {at(1, 1)}).empty());
    EXPECT_TRUE(EditorDiagnosticRenderer::BuildSegments(nullptr, {at(1, 1)}).empty());
}

TEST(EditorDiagnosticRenderer, SquiggleTeethAlternateEveryThreeAndAHalfUnits) {
    // The rectangle's bottom is 20 and the middle of the wave lies 1.5 above it, at 18.5. With an
    // amplitude of 1 the teeth reach 17.5 at x = 13.5 and 19.5 at x = 17.
    const QPainterPath path = EditorDiagnosticRenderer::CreateSquiggle(QRectF(10, 4, 7, 16));
    ASSERT_EQ(path.elementCount(), 3);
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(10, 18.5));
    EXPECT_EQ(QPointF(path.elementAt(1)), QPointF(13.5, 17.5));
    EXPECT_EQ(QPointF(path.elementAt(2)), QPointF(17, 19.5));

    // The amplitude stays between 0.6 and 1.2; the last tooth ends at the right edge.
    const QPainterPath flat = EditorDiagnosticRenderer::CreateSquiggle(QRectF(0, 0, 5, 4));
    // The second step would end at 7 but is cut to the width of 5. A height of 4 brings the
    // amplitude to its lower bound, a height of 40 to its upper one.
    ASSERT_EQ(flat.elementCount(), 3);
    EXPECT_DOUBLE_EQ(flat.elementAt(1).y, 2.5 - 0.6);
    EXPECT_EQ(QPointF(flat.elementAt(2)), QPointF(5, 2.5 + 0.6));
    EXPECT_DOUBLE_EQ(EditorDiagnosticRenderer::CreateSquiggle(QRectF(0, 0, 4, 40)).elementAt(1).y,
                     38.5 - 1.2);
    EXPECT_TRUE(EditorDiagnosticRenderer::CreateSquiggle(QRectF(0, 0, 0, 10)).isEmpty());
}

class DiagnosticRendering : public ::testing::Test {
protected:
    void SetUp() override {
        m_editor = makeShownEditor(u"x = 1\nbad thing here\nz"_s);
        m_renderer = new EditorDiagnosticRenderer(m_editor.get());
        m_editor->textView()->addBackgroundRenderer(m_renderer);
        // Column 5 with length 5 is the word "thing". The markup in the message serves the tool
        // tip test.
        m_renderer->UpdateDiagnostics({{u"<b>Unknown</b> name 'thing'"_s, 2, 5, 5, u"x.mv"_s}});
        ASSERT_EQ(m_renderer->segments().size(), 1u);
        m_squiggle = m_editor->textView()->segmentRectangles(m_renderer->segments()[0]).at(0);
    }

    // Emits the view's signal directly, so no real mouse is involved. Positions use the same
    // coordinates as m_squiggle.
    void movePointer(QPointF position) {
        PointerEvent event;
        event.Position = position;
        emit m_editor->textView()->pointerMoved(event);
    }

    // Declared before the editor, so the theme exists when the editor is built and outlives it.
    Testing::TestThemeBrushes m_theme{{{u"ErrorBrush"_s, QBrush(QColor(255, 0, 0))}}};
    std::unique_ptr<TextEditor> m_editor;
    EditorDiagnosticRenderer *m_renderer = nullptr; // owned by the editor
    QRectF m_squiggle;
};

TEST_F(DiagnosticRendering, DrawsTheSquiggleAlongTheBottomOfTheUnderlinedWord) {
    const QImage image = renderTextView(*m_editor);
    int redPixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Smoothing blends the red with the white background, so clearly reddish pixels count
            // as well as pure ones.
            if (c.red() < 200 || c.green() > c.red() - 60 || c.blue() > c.red() - 60)
                continue;
            ++redPixels;
            EXPECT_GE(x, int(m_squiggle.left()) - 1);
            EXPECT_LE(x, int(m_squiggle.right()) + 1);
            // The wave's middle is 1.5 above the bottom and its amplitude at most 1.2, which
            // reaches 2.7 up; the rest leaves room for the pen.
            EXPECT_GE(y, int(m_squiggle.bottom() - 3.5));
            EXPECT_LE(y, int(m_squiggle.bottom()));
        }
    }
    // More red pixels than the word is wide means over one per column on average, which a few
    // stray dots would not reach.
    EXPECT_GT(redPixels, int(m_squiggle.width()));
}

TEST_F(DiagnosticRendering, ToolTipShowsTheMessageAsPlainTextWhileOnTheSquiggle) {
    TextView &view = *m_editor->textView();
    movePointer(m_squiggle.center());
    EXPECT_EQ(view.toolTipText(), u"<b>Unknown</b> name 'thing'"_s);
    movePointer(m_squiggle.topLeft()); // borders count
    EXPECT_EQ(view.toolTipText(), u"<b>Unknown</b> name 'thing'"_s);

    movePointer(m_squiggle.bottomRight() + QPointF(5, 5));
    EXPECT_EQ(view.toolTipText(), QString());

    // A tool tip that someone else opened stays on a move, but not on an exit.
    view.showToolTip(u"hover help"_s, QPointF(1, 1));
    movePointer(QPointF(1, 1));
    EXPECT_EQ(view.toolTipText(), u"hover help"_s);
    emit view.pointerExited();
    EXPECT_EQ(view.toolTipText(), QString());

    // An analysis without diagnostics closes it at once.
    movePointer(m_squiggle.center());
    // The pointer stays on the squiggle, so the update itself has to close the tool tip.
    m_renderer->UpdateDiagnostics({});
    EXPECT_EQ(view.toolTipText(), QString());
    EXPECT_TRUE(m_renderer->segments().empty());
}

} // namespace
} // namespace Morvane
