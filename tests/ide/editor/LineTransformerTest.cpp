/*
 * A small transformer colours letters in a plain TextEditor, and the tests read the formats back
 * from the block layouts. The view calls the transformer line by line, on rehighlight and after an
 * edit; the recorded line numbers show which lines were visited.
 */
#include "editor/LineTransformer.h"
#include "editor/TextEditor.h"
#include "editor/TextView.h"

#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;

// Colours every "x" of a line, given by document offsets.
class LetterXTransformer : public LineTransformer {
public:
    // Holds 1-based numbers in call order; a test clears it to see only the calls that follow.
    std::vector<int> colouredLines;

protected:
    void colorizeLine(const QTextBlock &line) override {
        colouredLines.push_back(line.blockNumber() + 1);
        QTextCharFormat format;
        format.setForeground(Qt::red);
        const QString text = line.text();
        for (int i = 0; i < text.size(); ++i) {
            if (text[i] == u'x')
                changeLinePart(line.position() + i, line.position() + i + 1, format);
        }
        // Offsets outside the line touch nothing.
        changeLinePart(line.position() - 5, line.position(), format);
        // QTextBlock::length() counts the line separator too, so this range begins at the first
        // offset of the next line.
        changeLinePart(line.position() + line.length(), line.position() + 99, format);
    }
};

// Formats set by document offsets are stored relative to their block, so the pairs are start
// within the line and length.
std::vector<std::pair<int, int>> colouredRanges(const QTextBlock &block) {
    std::vector<std::pair<int, int>> ranges;
    for (const QTextLayout::FormatRange &range : block.layout()->formats())
        ranges.emplace_back(range.start, range.length);
    return ranges;
}

TEST(LineTransformer, ColoursTheLinesOfItsViewByDocumentOffsets) {
    TextEditor editor;
    editor.setText(u"axbx\ncc\nx"_s);
    LetterXTransformer transformer;
    editor.textView()->setLineTransformer(&transformer);
    transformer.rehighlight();

    QTextDocument &document = *editor.document();
    using Ranges = std::vector<std::pair<int, int>>;
    // The third line begins at document offset 8, yet its x is reported at 0.
    EXPECT_EQ(colouredRanges(document.findBlockByNumber(0)), (Ranges{{1, 1}, {3, 1}}));
    EXPECT_EQ(colouredRanges(document.findBlockByNumber(1)), Ranges{});
    EXPECT_EQ(colouredRanges(document.findBlockByNumber(2)), (Ranges{{0, 1}}));

    transformer.colouredLines.clear();
    editor.setCaretOffset(6);
    editor.insertPlainText(u"x"_s);
    EXPECT_EQ(transformer.colouredLines, std::vector<int>{2});
    EXPECT_EQ(colouredRanges(document.findBlockByNumber(1)), (Ranges{{1, 1}}));

    editor.textView()->setLineTransformer(nullptr);
    EXPECT_EQ(transformer.document(), nullptr);
}

} // namespace
} // namespace Morvane
