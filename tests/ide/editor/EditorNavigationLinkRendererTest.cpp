/*
 * Checks the link underline by its pixels: the theme brush is set to pure blue, the editor is
 * painted to an image, and the rows and columns of the blue pixels are compared with the rectangle
 * of the target word. The theme is in place before the pen is created, so that the pen can take
 * its colour from it.
 */
#include "EditorTestSupport.h"
#include "TestThemeBrushes.h"

#include "editor/EditorNavigationLinkRenderer.h"
#include "editor/TextView.h"

#include <gtest/gtest.h>

#include <set>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::makeShownEditor;
using Testing::renderTextView;

const QColor LinkColor(0, 0, 255);

// The rows and the columns of the link-coloured pixels.
std::pair<std::set<int>, std::set<int>> linkPixels(const QImage &image) {
    std::set<int> rows;
    std::set<int> columns;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == LinkColor) {
                rows.insert(y);
                columns.insert(x);
            }
        }
    }
    return {rows, columns};
}

TEST(EditorNavigationLinkRenderer, UnderlinesTheTargetOneUnitAboveItsBottom) {
    Testing::TestThemeBrushes theme({{u"EditorForegroundBrush"_s, QBrush(LinkColor)}});
    const auto editor = makeShownEditor(u"x = 1\ntotal = Advance(2)\n"_s);
    auto *renderer = new EditorNavigationLinkRenderer(
        editor.get(), EditorNavigationLinkRenderer::CreateUnderlinePen());
    editor->textView()->addBackgroundRenderer(renderer);
    // With no target the image must hold no blue at all, so blue that appears later comes from the
    // underline and not from the text.
    EXPECT_TRUE(linkPixels(renderTextView(*editor)).first.empty());

    // The first line and its break take offsets 0 to 5, so line two starts at 6 and Advance, after
    // the 8 characters of "total = ", at 14.
    renderer->SetTarget(14, 7);
    ASSERT_TRUE(renderer->segment());
    const QRectF word = editor->textView()->segmentRectangles(*renderer->segment()).at(0);
    const auto [rows, columns] = linkPixels(renderTextView(*editor));
    EXPECT_EQ(rows, std::set<int>{int(word.bottom() - 1)});
    ASSERT_FALSE(columns.empty());
    EXPECT_NEAR(*columns.begin(), word.left(), 1.5);
    EXPECT_NEAR(*columns.rbegin(), word.right(), 1.5);

    renderer->SetTarget(14, 7);
    EXPECT_EQ(renderer->segment(), (TextSegment{14, 7}));
    // A negative start is raised to 0 while the length stays 2.
    renderer->SetTarget(-4, 2);
    EXPECT_EQ(renderer->segment(), (TextSegment{0, 2}));
    renderer->SetTarget(14, 0);
    EXPECT_FALSE(renderer->segment());
    EXPECT_TRUE(linkPixels(renderTextView(*editor)).first.empty());
}

} // namespace
} // namespace Morvane
