/*
 * Renders a shown editor to an image and reads single pixels to check the tints behind breakpoint
 * lines and the paused line. The renderer is added to the text view first, then given its lines
 * through UpdateDebugState, and each new state needs a new image.
 */
#include "EditorTestSupport.h"
#include "TestThemeBrushes.h"

#include "editor/EditorDebugLineRenderer.h"
#include "editor/TextView.h"

#include <gtest/gtest.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::makeShownEditor;
using Testing::renderTextView;

// Takes a line number counted from 1 and uses it as an index, which holds while the view shows the
// document from its first line.
VisualLine visualLine(TextEditor &editor, int number) {
    return editor.textView()->visualLines().at(std::size_t(number - 1));
}

// The colour in the middle of the text view's width at a y.
QColor colourAt(const QImage &image, qreal y) {
    // Five pixels from the right edge lies beyond these one-letter lines, so no glyph colour mixes
    // into the tint.
    return image.pixelColor(image.width() - 5, int(y));
}

TEST(EditorDebugLineRenderer, TintsBreakpointAndPausedLinesWithTheThemeHue) {
    Testing::TestThemeBrushes theme({{u"StopAccentBrush"_s, QBrush(QColor(0, 0, 255, 10))},
                                     {u"RunAccentBrush"_s, QBrush(QColor(0, 255, 0))}});
    const auto editor = makeShownEditor(u"a\nb\nc\nd\ne"_s);
    auto *renderer = new EditorDebugLineRenderer(editor.get());
    editor->textView()->addBackgroundRenderer(renderer);
    // The theme gives the hue alone: its alpha of 10 becomes 0x24, and the opaque green becomes
    // 0x30.
    EXPECT_EQ(renderer->breakpointBrush().color(), QColor(0, 0, 255, 0x24));
    EXPECT_EQ(renderer->activeExecutionBrush().color(), QColor(0, 255, 0, 0x30));

    // Line numbers below 1 are dropped, so 0 and -3 leave no trace in the set.
    renderer->UpdateDebugState({2, 4, 0, -3}, 4);
    EXPECT_EQ(renderer->breakpointLines(), (QSet<int>{2, 4}));
    const QImage image = renderTextView(*editor);
    const QColor white(255, 255, 255);
    const auto middle = [&](int line) {
        const VisualLine visual = visualLine(*editor, line);
        return colourAt(image, visual.Top + visual.Height / 2);
    };
    EXPECT_EQ(middle(1), white);
    const QColor breakpoint = middle(2);
    // An alpha of 36 over white lowers red and green to 219 and leaves blue at 255, a gap of 36.
    EXPECT_GT(breakpoint.blue(), breakpoint.red() + 20);
    EXPECT_EQ(breakpoint.red(), breakpoint.green());
    EXPECT_EQ(middle(3), white);
    // Paused on a breakpoint: both tints.
    const QColor both = middle(4);
    // With both tints red falls to about 178, while blue and green stay at least 29 above it in
    // either drawing order.
    EXPECT_GT(both.blue(), both.red() + 20);
    EXPECT_GT(both.green(), both.red() + 20);

    renderer->UpdateDebugState({}, 0);
    EXPECT_FALSE(renderer->activeExecutionLine());
    EXPECT_EQ(colourAt(renderTextView(*editor), visualLine(*editor, 2).Top + 2), white);
}

TEST(EditorDebugLineRenderer, ShortLinesAreTintedTwelveUnitsHigh) {
    const auto editor = makeShownEditor(u"a\nb\nc"_s);
    editor->setFont(Testing::pinnedEditorFont(5));
    auto *renderer = new EditorDebugLineRenderer(editor.get());
    editor->textView()->addBackgroundRenderer(renderer);
    renderer->UpdateDebugState({1}, std::nullopt);

    const QImage image = renderTextView(*editor);
    const VisualLine first = visualLine(*editor, 1);
    // A taller line would cover the sample at 11 by itself, and the minimum tint height would go
    // untested.
    ASSERT_LT(first.Height, 11);
    EXPECT_NE(colourAt(image, first.Top + 11), QColor(Qt::white));
    EXPECT_EQ(colourAt(image, first.Top + 13), QColor(Qt::white));
    // Without a theme the fallback tint is red.
    const QColor tint = colourAt(image, first.Top + 1);
    EXPECT_GT(tint.red(), tint.blue());
}

} // namespace
} // namespace Morvane
