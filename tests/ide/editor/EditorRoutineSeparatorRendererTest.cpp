/*
 * Checks the rules drawn above routine declarations, from the list of routines handed to the
 * renderer down to the pixel rows of the painted view. The fixture paints rules in a colour of its
 * own, and a test feeds routines in, renders, and compares the rows found with the tops of the
 * laid-out lines. The last test covers the rounding that puts a stroke on whole pixels.
 */
#include "EditorTestSupport.h"
#include "TestThemeBrushes.h"

#include "editor/EditorRoutineSeparatorRenderer.h"
#include "editor/RendererPen.h"
#include "editor/TextView.h"

#include "support/Errors.h"

#include <gtest/gtest.h>

#include <set>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::makeShownEditor;
using Testing::renderTextView;

const QColor RuleColor(0, 160, 0);

RoutineSymbol routine(const QString &fileName, int line) {
    RoutineSymbol symbol;
    symbol.Name = u"R%1"_s.arg(line);
    symbol.Kind = eRoutineKind::Sub;
    symbol.FileName = fileName;
    symbol.LineNumber = line;
    return symbol;
}

// The rows that hold a full-width rule.
std::set<int> ruleRows(const QImage &image) {
    std::set<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        // Sampling near both edges tells a full-width rule from a shorter mark; two pixels are
        // enough because the colour must match exactly.
        if (image.pixelColor(2, y) == RuleColor &&
            image.pixelColor(image.width() - 2, y) == RuleColor)
            rows.insert(y);
    }
    return rows;
}

class RoutineSeparators : public ::testing::Test {
protected:
    void SetUp() override {
        m_editor = makeShownEditor(u"x = 1\nSub A()\nEnd Sub\nSub B()\nEnd Sub"_s);
        // The getter reads m_shown at each call, so a test can flip the flag after the renderer is
        // built.
        m_renderer = new EditorRoutineSeparatorRenderer(m_editor.get(), [this] { return m_shown; });
        m_editor->textView()->addBackgroundRenderer(m_renderer);
    }

    int lineTop(int line) const {
        return int(m_editor->textView()->visualLines().at(std::size_t(line - 1)).Top);
    }

    // Declared before the editor, so the theme exists before SetUp builds the editor and is
    // destroyed after it.
    Testing::TestThemeBrushes m_theme{{{u"ButtonShadowBrush"_s, QBrush(RuleColor)}}};
    bool m_shown = true;
    std::unique_ptr<TextEditor> m_editor;
    EditorRoutineSeparatorRenderer *m_renderer = nullptr; // owned by the editor
};

TEST_F(RoutineSeparators, DrawARuleAtTheTopOfEachDeclarationOfTheFile) {
    const auto routines = std::make_shared<const std::vector<RoutineSymbol>>(
        std::vector{routine(u"/src/game.mv"_s, 2), routine(u"/src/lib.mv"_s, 3),
                    routine(u"/src/game.mv"_s, 4), routine(u"/src/game.mv"_s, 0)});
    m_renderer->UpdateRoutines(routines, u"/src/game.mv"_s);
    EXPECT_EQ(m_renderer->declarationLines(), (QSet<int>{2, 4}));

    const std::set<int> rows = ruleRows(renderTextView(*m_editor));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NEAR(*rows.begin(), lineTop(2), 1);
    EXPECT_NEAR(*rows.rbegin(), lineTop(4), 1);

    m_shown = false;
    m_renderer->RefreshPreferences();
    EXPECT_TRUE(ruleRows(renderTextView(*m_editor)).empty());
}

TEST_F(RoutineSeparators, ArgumentsMustBeGiven) {
    try {
        m_renderer->UpdateRoutines(nullptr, u"x.mv"_s);
        FAIL();
    } catch (const ArgumentError &error) {
        EXPECT_EQ(error.parameterName(), u"routines"_s);
    }
    try {
        EditorRoutineSeparatorRenderer(m_editor.get(), nullptr);
        FAIL();
    } catch (const ArgumentError &error) {
        EXPECT_EQ(error.parameterName(), u"getShowRoutineSeparators"_s);
    }
    try {
        EditorRoutineSeparatorRenderer(nullptr, [] { return true; });
        FAIL();
    } catch (const ArgumentError &error) {
        EXPECT_EQ(error.parameterName(), u"editor"_s);
    }
}

TEST(SnapToStroke, OddThicknessesSitOnPixelCentres) {
    // Each case is y, thickness and result. Odd strokes land on a whole number plus 0.5, even ones
    // on a whole number, and ties round to even: 10.5 goes to 10 and gives 10.5, while 11.5 goes
    // to 12 and gives 12.5.
    const std::tuple<qreal, qreal, qreal> cases[] = {
        {10.2, 1, 10.5}, {10.5, 1, 10.5}, {11.5, 1, 12.5}, {10.7, 2, 11}, {-0.4, 3, 0.5},
    };
    for (const auto &[y, thickness, snapped] : cases)
        EXPECT_EQ(SnapToStroke(y, thickness), snapped) << y << " " << thickness;
}

} // namespace
} // namespace Morvane
