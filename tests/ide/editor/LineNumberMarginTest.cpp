/*
 * These tests render a shown editor and check its geometry and pixels: the line number margin's
 * width and the place of its numbers, then the current-line background. The tests change text,
 * font, caret or colours through the editor and read the result back from size hints, widget
 * geometry or grabbed images. Events have to be processed between a change and a geometry check,
 * because widget layout is settled by the event loop.
 */
#include "EditorTestSupport.h"

#include "editor/LineNumberMargin.h"
#include "editor/TextView.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::makeShownEditor;

// Joins with newlines and adds none at the end, so lines(9) is exactly nine lines and the last
// number has one digit.
QString lines(int count) {
    QStringList text;
    for (int i = 1; i <= count; ++i)
        text.append(u"Print %1"_s.arg(i));
    return text.join(u'\n');
}

TEST(LineNumberMargin, ReservesTwoDigitsAndWidensForMore) {
    auto editor = makeShownEditor(lines(9));
    LineNumberMargin &margin = *editor->lineNumberMargin();
    // Nine lines need one digit, so an equal width at ten lines shows that room for two is kept
    // from the start.
    const int twoDigits = margin.sizeHint().width();
    editor->setText(lines(10));
    EXPECT_EQ(margin.sizeHint().width(), twoDigits);
    editor->setText(lines(100));
    QApplication::processEvents();
    EXPECT_GT(margin.sizeHint().width(), twoDigits);
    EXPECT_EQ(margin.width(), margin.sizeHint().width());
    // QRect::right() is the last column inside the margin, so the text area starts one pixel
    // further, with neither gap nor overlap.
    EXPECT_EQ(editor->viewport()->x(), margin.geometry().right() + 1);

    QFont larger = editor->font();
    larger.setPixelSize(28);
    const int before = margin.width();
    editor->setFont(larger);
    QApplication::processEvents();
    EXPECT_GT(margin.width(), before);
    EXPECT_EQ(editor->viewport()->x(), margin.geometry().right() + 1);

    margin.setMinimumWidth(120);
    QApplication::processEvents();
    EXPECT_EQ(margin.width(), 120);
}

TEST(LineNumberMargin, PaintsANumberInTheRowOfEachVisualLine) {
    auto editor = makeShownEditor(lines(3));
    LineNumberMargin &margin = *editor->lineNumberMargin();
    margin.setForeground(QColor(255, 0, 0));
    const QImage image = margin.grab().toImage();
    const std::vector<VisualLine> visual = editor->textView()->visualLines();
    ASSERT_GE(visual.size(), 3u);
    // The row range is half-open and clamped to the image, since a visual line may reach past it.
    // The thresholds accept the blended edge pixels of red glyphs.
    const auto hasRed = [&](int top, int bottom) {
        for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 100)
                    return true;
            }
        }
        return false;
    };
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(hasRed(int(visual[i].Top), int(visual[i].bottom()))) << "line " << i + 1;
    EXPECT_FALSE(hasRed(int(visual[2].bottom()) + 1, image.height()));
}

TEST(TextEditor, CurrentLineHighlightFollowsTheCaretBelowTheRenderers) {
    auto editor = makeShownEditor(u"a\nb\nc"_s);
    const QColor highlight(0, 160, 0);
    editor->setCurrentLineBackground(highlight);
    editor->setHighlightCurrentLine(true);
    editor->setCaretOffset(2);
    const auto rowColour = [&](int line) {
        const QImage image = Testing::renderTextView(*editor);
        const VisualLine visual = editor->textView()->visualLines()[std::size_t(line - 1)];
        // Samples the row's middle, five pixels from the right edge, where the one-letter lines
        // have no glyphs to hide the background.
        return image.pixelColor(image.width() - 5, int(visual.Top + visual.Height / 2));
    };
    EXPECT_EQ(rowColour(2), highlight);
    EXPECT_NE(rowColour(1), highlight);
    editor->setCaretOffset(0);
    EXPECT_EQ(rowColour(1), highlight);
    EXPECT_NE(rowColour(2), highlight);
    editor->setHighlightCurrentLine(false);
    EXPECT_NE(rowColour(1), highlight);
}

} // namespace
} // namespace Morvane
