/*
 * Checks the vertical guides of code blocks by painting the editor and collecting the
 * guide-coloured pixel columns of single lines. The fixture's show() builds editor and renderer,
 * places the caret and waits until the renderer holds the guides that ScopeGuideCalculator gives
 * for the same text, since they arrive some time after the text is set. Pixel checks therefore
 * come after that wait. The caret decides which guides are drawn, and the later tests cover
 * scrolling, theme changes, the delay after typing, outdated results, the preference switch and
 * deletion.
 */
#include "EditorTestSupport.h"
#include "TestThemeBrushes.h"

#include "editor/EditorScopeGuideRenderer.h"
#include "editor/ScopeGuideCalculator.h"
#include "editor/TextView.h"

#include "support/Errors.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::makeShownEditor;
using Testing::renderTextView;

const QColor GuideColor(255, 0, 255);

class ScopeGuideRendering : public ::testing::Test {
protected:
    // Can be called again within a test: the new editor replaces the old one, and m_renderer is
    // pointed at the new renderer before it is used.
    void show(const QString &text, int caretLine, int caretColumn = -1) {
        m_editor = makeShownEditor(text);
        m_renderer = new EditorScopeGuideRenderer(m_editor.get(), [this] { return m_showGuides; });
        m_editor->textView()->addBackgroundRenderer(m_renderer);
        placeCaret(caretLine, caretColumn);
        waitForGuides(ScopeGuideCalculator::Calculate(text));
    }

    void placeCaret(int line, int column = -1) {
        const QTextBlock block = m_editor->document()->findBlockByNumber(line - 1);
        // A block's length counts its line break, so length() - 1 is the end of the text; a
        // negative column asks for that position.
        m_editor->setCaretOffset(block.position() + (column < 0 ? block.length() - 1 : column));
    }

    void waitForGuides(const std::vector<ScopeGuide> &expected) {
        // ASSERT_TRUE leaves only this helper, so after a timeout the calling test still runs on,
        // already marked as failed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_renderer->guides() == expected; }));
    }

    // The guide-coloured pixel columns in the middle row of a line.
    std::set<int> guideColumns(int line) {
        const QImage image = renderTextView(*m_editor);
        for (const VisualLine &visual : m_editor->textView()->visualLines()) {
            if (visual.LineNumber != line)
                continue;
            std::set<int> columns;
            // The middle row keeps clear of the places where a guide begins or ends, at the line's
            // top and bottom.
            const int y = int(visual.Top + visual.Height / 2);
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == GuideColor)
                    columns.insert(x);
            }
            return columns;
        }
        ADD_FAILURE() << "line " << line << " is not on screen";
        return {};
    }

    // The pixel columns of a guide at the indentation: one for a thin guide, two for a
    // thick one.
    std::set<int> columnsAt(int indentColumns, bool thick, qreal scrolled = 0) {
        // With a character width of 8, indentation 4 gives x = 32: a thin guide fills column 32, a
        // thick one columns 31 and 32. Scrolling by 16 moves x to 16.
        const qreal x = indentColumns * m_editor->textView()->characterWidth() - scrolled;
        if (thick) {
            const int left = int(std::nearbyint(x)) - 1;
            return {left, left + 1};
        }
        return {int(std::nearbyint(x))};
    }

    // The leftmost pixel column of a line that is neither background nor guide.
    int firstTextColumn(int line) {
        const QImage image = renderTextView(*m_editor);
        const QColor background = m_editor->palette().base().color();
        int first = image.width();
        for (const VisualLine &visual : m_editor->textView()->visualLines()) {
            if (visual.LineNumber != line)
                continue;
            for (int y = int(visual.Top); y < int(visual.bottom()); ++y) {
                // The bound shrinks with each find, so later rows look only left of the best
                // column so far. A blank line yields the image width.
                for (int x = 0; x < first; ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    if (pixel != background && pixel != GuideColor)
                        first = x;
                }
            }
        }
        return first;
    }

    // Declared before the editor, so the theme is set when the renderer is built and outlives it.
    Testing::TestThemeBrushes m_theme{{{u"ScopeGuideBrush"_s, QBrush(GuideColor)}}};
    bool m_showGuides = true;
    std::unique_ptr<TextEditor> m_editor;
    EditorScopeGuideRenderer *m_renderer = nullptr; // owned by the editor
};

const QString SubWithIf =
    u"Sub Main()\n    If x Then\n        Print 1\n    End If\nEnd Sub\nPrint 2"_s;

TEST_F(ScopeGuideRendering, InnermostGuideIsThickAndTheEnclosingOneThin) {
    show(SubWithIf, 3);
    std::set<int> expected = columnsAt(4, true);
    expected.insert(0); // the thin Sub guide at indentation 0 stands at the left edge
    EXPECT_EQ(guideColumns(3), expected);
    // Guides start below the opening line and stop at the top of the closing line.
    EXPECT_EQ(guideColumns(2), std::set<int>{0});
    EXPECT_EQ(guideColumns(4), std::set<int>{0});
    EXPECT_TRUE(guideColumns(1).empty());
    EXPECT_TRUE(guideColumns(5).empty());
}

TEST_F(ScopeGuideRendering, OnlyGuidesAroundTheCaretAreDrawn) {
    show(SubWithIf, 6);
    for (int line = 1; line <= 6; ++line)
        EXPECT_TRUE(guideColumns(line).empty()) << "line " << line;

    // On the If's closing line the caret is still in both blocks.
    placeCaret(4, 0);
    std::set<int> both = columnsAt(4, true);
    both.insert(0);
    EXPECT_EQ(guideColumns(3), both);

    // In the Sub but outside the If the Sub's guide is innermost, at indentation 0,
    // where its snapped x is 0, so nothing shows.
    for (const int line : {1, 5}) {
        placeCaret(line, 0);
        EXPECT_TRUE(guideColumns(3).empty()) << "caret on line " << line;
    }
}

TEST_F(ScopeGuideRendering, InnermostGuideAtIndentationZeroIsNotDrawn) {
    show(u"Sub S()\n  Print 1\n  Print 2\nEnd Sub"_s, 2);
    EXPECT_TRUE(guideColumns(2).empty());
    EXPECT_TRUE(guideColumns(3).empty());
}

TEST_F(ScopeGuideRendering, BlockWithNothingBetweenItsLinesHasNoGuide) {
    // The If is innermost but has no line to span; the Sub's thin guide still shows.
    show(u"Sub S()\n  If x Then\n  End If\nEnd Sub"_s, 2);
    EXPECT_EQ(guideColumns(2), std::set<int>{0});
    EXPECT_EQ(guideColumns(3), std::set<int>{0});
}

TEST_F(ScopeGuideRendering, TabAndFourBlanksGiveTheSameColumn) {
    show(u"Sub S()\n\tIf a Then\n\t\tPrint 1\n\tEnd If\nEnd Sub"_s, 3);
    // Only the columns are kept from the first editor, because the next show() destroys it.
    const std::set<int> withTab = guideColumns(3);
    show(u"Sub S()\n    If a Then\n        Print 1\n    End If\nEnd Sub"_s, 3);
    EXPECT_EQ(guideColumns(3), withTab);
    // Three columns are one for the thin Sub guide and two for the thick If guide; the count rules
    // out that both sets are equal just because they are empty.
    EXPECT_EQ(withTab.size(), 3u);
}

// A tab is one indentation unit wide: tab-indented code shows as the same code indented with
// blanks, its text right of the guide of its block.
TEST_F(ScopeGuideRendering, TabIndentedTextStandsBesideItsGuides) {
    show(u"Sub S()\n\tIf a Then\n\t\tPrint 1\n\tEnd If\nEnd Sub"_s, 3);
    std::set<int> guides = columnsAt(4, true);
    guides.insert(0);
    EXPECT_EQ(guideColumns(3), guides);
    // Two tabs put Print at indentation 8, four characters right of the If's guide at 4. The limit
    // of five characters leaves room for the glyph's own margin but fails if a tab is wider than
    // four blanks.
    const int text = firstTextColumn(3);
    const int ifText = firstTextColumn(2);
    EXPECT_GT(text, *guides.rbegin());
    EXPECT_LT(text, *guides.rbegin() + 5 * m_editor->textView()->characterWidth());

    show(u"Sub S()\n    If a Then\n        Print 1\n    End If\nEnd Sub"_s, 3);
    EXPECT_EQ(guideColumns(3), guides);
    EXPECT_EQ(firstTextColumn(3), text);
    EXPECT_EQ(firstTextColumn(2), ifText);
}

TEST_F(ScopeGuideRendering, GuidesMoveWithHorizontallyScrolledText) {
    // The long string makes the line wider than the view; without it the scroll bar would have no
    // range and would clamp the values set below.
    const QString wide = QString(300, u'x');
    // Column 0 keeps the caret at the line's start; the default would put it behind the 300
    // letters.
    show(u"Sub S()\n    If a Then\n        y = \"%1\"\n    End If\nEnd Sub"_s.arg(wide), 3, 0);
    const qreal w = m_editor->textView()->characterWidth();
    const int scrolled = int(w * 2);
    m_editor->horizontalScrollBar()->setValue(scrolled);
    EXPECT_EQ(guideColumns(3), columnsAt(4, true, scrolled));

    // The Sub's thin guide now lies left of the visible area.
    m_editor->horizontalScrollBar()->setValue(int(w * 5));
    EXPECT_TRUE(guideColumns(3).empty());
}

TEST_F(ScopeGuideRendering, ThemeRefreshRecolours) {
    show(SubWithIf, 3);
    // Only the exact GuideColor is counted, so guides repainted in green read as none. The brush
    // is changed first and RefreshTheme called after it, as the renderer is told of the change by
    // that call.
    m_theme.set(u"ScopeGuideBrush"_s, QBrush(QColor(0, 200, 0)));
    m_renderer->RefreshTheme();
    EXPECT_TRUE(guideColumns(3).empty());
    m_theme.set(u"ScopeGuideBrush"_s, QBrush(GuideColor));
    m_renderer->RefreshTheme();
    EXPECT_EQ(guideColumns(3).size(), 3u);
}

TEST_F(ScopeGuideRendering, TypingRecomputesOnlyAfterAPause) {
    show(SubWithIf, 3);
    const std::vector<ScopeGuide> before = m_renderer->guides();
    placeCaret(6, 0);
    QTest::keyClicks(m_editor.get(), u"While x"_s);
    QTest::keyClick(m_editor.get(), Qt::Key_Return);
    // Right after the keystrokes the old guides must still stand; the new ones are awaited below.
    EXPECT_EQ(m_renderer->guides(), before);
    waitForGuides(ScopeGuideCalculator::Calculate(m_editor->text()));
    EXPECT_EQ(m_renderer->guides().back(), (ScopeGuide{6, 7, 0}));
}

TEST_F(ScopeGuideRendering, OnlyTheLatestTextsResultIsApplied) {
    show(SubWithIf, 3);
    for (int i = 0; i < 20; ++i) {
        // The last round, i = 19, is odd and sets SubWithIf, the text the test began with.
        m_editor->setText(i % 2 ? SubWithIf : u"While a\nWend\n"_s);
        m_renderer->RefreshPreferences();
    }
    const std::vector<ScopeGuide> latest = ScopeGuideCalculator::Calculate(m_editor->text());
    waitForGuides(latest);
    // The guides may match at once, since they were already right before the loop. The pause gives
    // late results for the While text time to arrive, and they must not replace the current ones.
    QTest::qWait(150);
    EXPECT_EQ(m_renderer->guides(), latest);
}

TEST_F(ScopeGuideRendering, SwitchedOffNothingIsDrawnOrComputed) {
    show(SubWithIf, 3);
    m_showGuides = false;
    // The guides are still held here, so painting itself must ask the getter; RefreshPreferences
    // then empties the list.
    EXPECT_TRUE(guideColumns(3).empty());
    m_renderer->RefreshPreferences();
    EXPECT_TRUE(m_renderer->guides().empty());

    QTest::keyClick(m_editor.get(), Qt::Key_Return);
    QTest::keyClicks(m_editor.get(), u"While x"_s);
    // The pause outlasts the typing delay that would otherwise end in a new computation.
    QTest::qWait(200);
    EXPECT_TRUE(m_renderer->guides().empty());

    m_showGuides = true;
    m_renderer->RefreshPreferences();
    waitForGuides(ScopeGuideCalculator::Calculate(m_editor->text()));
}

TEST(EditorScopeGuideRenderer, MissingArgumentsNameTheParameter) {
    TextEditor editor;
    try {
        EditorScopeGuideRenderer renderer(nullptr, [] { return true; });
        // ADD_FAILURE does not leave the test, so the second constructor is checked even if the
        // first one does not throw.
        ADD_FAILURE() << "no error for a missing editor";
    } catch (const ArgumentError &error) {
        EXPECT_EQ(error.parameterName(), u"editor"_s);
    }
    try {
        EditorScopeGuideRenderer renderer(&editor, {});
        ADD_FAILURE() << "no error for a missing getter";
    } catch (const ArgumentError &error) {
        EXPECT_EQ(error.parameterName(), u"getShowScopeGuides"_s);
    }
}

TEST(EditorScopeGuideRenderer, DeletedWhileComputingIsHarmless) {
    TextEditor editor;
    editor.setText(SubWithIf);
    {
        // Destroyed at the end of the scope without the event loop having run in between.
        EditorScopeGuideRenderer renderer(&editor, [] { return true; });
        EXPECT_EQ(renderer.layer(), KnownLayer::Background);
    }
    auto *renderer = new EditorScopeGuideRenderer(&editor, [] { return true; });
    // The short wait lets work begin before the deletion, and the one after it lets whatever is
    // still pending be delivered. Nothing is asserted: a failure would show as a crash.
    QTest::qWait(20);
    delete renderer;
    QTest::qWait(50);
}

} // namespace
} // namespace Morvane
