/*
 * Tests the bar beside the editor that shows breakpoints, the paused line and icons for errors,
 * labels and jumps. A test calls show first, then hands the bar an analysis and a debug state, and
 * reads the result from the bar's line sets or from the pixels of a grabbed image. The theme gives
 * each kind of mark a colour by which those pixels are recognised. Further tests edit the text to
 * see marks move with their lines, click on the bar, and change the font.
 */
#include "EditorTestSupport.h"
#include "TestThemeBrushes.h"

#include "editor/EditorIndicatorBar.h"
#include "editor/TextView.h"

#include "editor/EditorAnalysisBuilder.h"
#include "syntax/SyntaxArena.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Kind = EditorIndicatorBar::IndicatorKind;
using Kinds = EditorIndicatorBar::IndicatorKinds;

// The four colours must stay opaque and distinct, because the pixel checks tell marks apart by
// colour alone.
const QColor BreakpointColor(200, 0, 0);
const QColor RunColor(0, 150, 0);
const QColor ErrorColor(255, 128, 0);
const QColor LabelColor(128, 0, 255);

const QString FileName = u"/src/game.mv"_s;

const QString Program = uR"(x = 1
start:
x = x + 1
If x < 3 Then
    Goto start
End If
Function Twice(a)
    Return a * 2
End Function
y = Twice(2)
)"_s;

// The colour of which the pixel is a mostly opaque blend over the bar's background.
std::optional<QRgb> blendedFrom(const QColor &pixel, const std::vector<QColor> &colours) {
    // This has to equal the bar's own background, because blends are measured from it.
    const QColor background(0xF5, 0xF5, 0xF5);
    const auto channels = [](const QColor &c) {
        return std::array<double, 3>{double(c.red()), double(c.green()), double(c.blue())};
    };
    const auto p = channels(pixel);
    const auto b = channels(background);
    for (const QColor &colour : colours) {
        const auto c = channels(colour);
        // Projects the pixel onto the line from the background to the colour, which gives the best
        // fitting opacity. For (0, 150, 0) and the pixel (49, 169, 49), along is 103260 and length
        // 129075, so alpha is 0.8.
        double along = 0;
        double length = 0;
        for (int i = 0; i < 3; ++i) {
            along += (p[i] - b[i]) * (c[i] - b[i]);
            length += (c[i] - b[i]) * (c[i] - b[i]);
        }
        const double alpha = along / length;
        // Below one half a pixel is so close to the background that the colours can no longer be
        // told apart.
        if (alpha < 0.5)
            continue;
        // The squared distance between the pixel and the ideal blend; below 100 means less than 10
        // units off. The first colour that fits wins.
        double residual = 0;
        for (int i = 0; i < 3; ++i)
            residual += std::pow(p[i] - (b[i] + alpha * (c[i] - b[i])), 2);
        if (residual < 100)
            return colour.rgb();
    }
    return std::nullopt;
}

class IndicatorBar : public ::testing::Test {
protected:
    // Call this before anything else in a test: m_editor and m_bar are null until then. Processing
    // events lets the new margin get its place and size before it is grabbed or clicked.
    void show(const QString &text) {
        m_editor = Testing::makeShownEditor(text, QSize(480, 400));
        m_bar = new EditorIndicatorBar(m_editor.get());
        m_editor->insertLeftMargin(0, m_bar);
        QApplication::processEvents();
    }

    EditorAnalysis analysisWithErrors(const QString &text,
                                      std::vector<EditorDiagnostic> diagnostics) const {
        // The real analysis supplies the semantic model from which labels and jumps are found; its
        // empty diagnostics are then replaced by the test's own. The vector is shared as const, so
        // it is exchanged as a whole.
        EditorAnalysis analysis = EditorAnalysisBuilder::Analyze(text, FileName, QString());
        EXPECT_TRUE(analysis.SemanticModel);
        EXPECT_TRUE(analysis.Diagnostics->empty());
        analysis.Diagnostics =
            std::make_shared<const std::vector<EditorDiagnostic>>(std::move(diagnostics));
        return analysis;
    }

    // The theme colours that show in each column of the bar, per line.
    std::map<int, std::pair<std::set<QRgb>, std::set<QRgb>>> colouredLines() {
        const QImage image = m_bar->grab().toImage();
        const int column = int(m_bar->GetColumnWidth());
        const std::set<QRgb> marks{BreakpointColor.rgb(), RunColor.rgb(), ErrorColor.rgb(),
                                   LabelColor.rgb()};
        std::map<int, std::pair<std::set<QRgb>, std::set<QRgb>>> lines;
        for (const VisualLine &line : m_editor->textView()->visualLines()) {
            for (int y = int(line.Top); y < int(line.bottom()); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb colour = image.pixel(x, y);
                    // Requires an exact colour, so smoothed edge pixels are ignored. A line
                    // without marks gets no entry in the map.
                    if (!marks.contains(colour))
                        continue;
                    auto &columns = lines[line.LineNumber];
                    (x < column ? columns.first : columns.second).insert(colour);
                }
            }
        }
        return lines;
    }

    QPoint pointOnLine(int line) const {
        for (const VisualLine &visual : m_editor->textView()->visualLines()) {
            // x = 4 lies in the first column, which is wider than that even for small fonts. A
            // line that is not shown fails the test but still returns a point.
            if (visual.LineNumber == line)
                return QPoint(4, int(visual.Top + visual.Height / 2));
        }
        ADD_FAILURE() << "line " << line << " is not on screen";
        return {};
    }

    // Declared before the editor, so the theme is in place when the editor is built and is
    // destroyed after it.
    Testing::TestThemeBrushes m_theme{{{u"StopAccentBrush"_s, QBrush(BreakpointColor)},
                                       {u"RunAccentBrush"_s, QBrush(RunColor)},
                                       {u"ErrorBrush"_s, QBrush(ErrorColor)},
                                       {u"UserRoutineForegroundBrush"_s, QBrush(LabelColor)}}};
    std::unique_ptr<TextEditor> m_editor;
    EditorIndicatorBar *m_bar = nullptr; // owned by the editor
};

TEST_F(IndicatorBar, MarksStandOnTheirLinesInTheirColumns) {
    show(Program);
    m_bar->UpdateAnalysis(analysisWithErrors(Program, {{u"e"_s, 3, 1, 0, u"other.mv"_s},
                                                       {u"e"_s, 0, 1, 0, FileName}}),
                          FileName);
    m_bar->UpdateDebugState({3, 10, -1}, 3);
    EXPECT_EQ(m_bar->indicators(),
              (QHash<int, Kinds>{
                  {2, Kind::Label}, {3, Kind::Error}, {5, Kind::Return}, {8, Kind::Return}}));

    using Colours = std::pair<std::set<QRgb>, std::set<QRgb>>;
    const auto lines = colouredLines();
    EXPECT_EQ(lines, (std::map<int, Colours>{
                         {2, {{}, {LabelColor.rgb()}}},
                         // Paused on a breakpoint with an error: the error icon over the
                         // execution marker.
                         {3, {{BreakpointColor.rgb()}, {RunColor.rgb(), ErrorColor.rgb()}}},
                         {5, {{}, {RunColor.rgb()}}},
                         {8, {{}, {RunColor.rgb()}}},
                         {10, {{BreakpointColor.rgb()}, {}}},
                     }));
}

TEST_F(IndicatorBar, MarksOfAnotherFileStayOffButDiagnosticsShowWhateverTheirFile) {
    show(Program);
    // The analysis was made for FileName but the bar is told it shows lib.mv, so labels and jumps
    // drop out and the error stays.
    m_bar->UpdateAnalysis(analysisWithErrors(Program, {{u"e"_s, 4, 1, 0, u"lib.mv"_s}}),
                          u"/src/lib.mv"_s);
    EXPECT_EQ(m_bar->indicators(), (QHash<int, Kinds>{{4, Kind::Error}}));
}

TEST_F(IndicatorBar, ThreeIconsStackWithTheErrorOnTop) {
    show(u"a\nb\nc"_s);
    const SyntaxPosition position{FileName, 2, 1};
    const auto tree = std::make_shared<SyntaxArena>();
    const StatementSyntax *statements[] = {tree->make<GotoStatementSyntax>(position, u"b"_s),
                                           tree->make<LabelStatementSyntax>(position, u"b"_s)};
    auto model = std::make_shared<SemanticModel>();
    // The pointer refers to the program node but shares ownership of the arena, which keeps the
    // nodes alive for as long as the model needs them.
    model->Program = std::shared_ptr<const ProgramSyntax>(
        tree, tree->make<ProgramSyntax>(tree->makeList<StatementSyntax>(statements)));
    EditorAnalysis analysis;
    analysis.SemanticModel = model;
    analysis.Diagnostics = std::make_shared<const std::vector<EditorDiagnostic>>(
        std::vector{EditorDiagnostic{u"e"_s, 2, 1, 0, FileName}});
    m_bar->UpdateAnalysis(analysis, FileName);
    ASSERT_EQ(m_bar->indicators().value(2), Kinds(Kind::Error) | Kind::Label | Kind::Return);

    // Icons this small are mostly edge pixels, blended with the background.
    const QImage image = m_bar->grab().toImage();
    std::map<QRgb, std::pair<int, int>> rows; // colour -> first and last row
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const std::optional<QRgb> colour =
                blendedFrom(image.pixelColor(x, y), {ErrorColor, LabelColor, RunColor});
            if (!colour)
                continue;
            // Rows are scanned from top to bottom, so the first sighting of a colour fixes its
            // first row and each later one moves its last row down.
            auto [it, added] = rows.try_emplace(*colour, y, y);
            it->second.second = y;
        }
    }
    ASSERT_EQ(rows.size(), 3u);
    // The last row of one icon must lie above the first row of the next, so the icons may not even
    // share a row.
    EXPECT_LT(rows[ErrorColor.rgb()].second, rows[LabelColor.rgb()].first);
    EXPECT_LT(rows[LabelColor.rgb()].second, rows[RunColor.rgb()].first);
}

// One edit, with the breakpoints, paused line and error lines expected after it.
struct Shift {
    const char *name;
    void (*edit)(TextEditor &editor);
    QSet<int> breakpoints;
    int executionLine;
    QList<int> errorLines;
};

// GoogleTest finds this overload by its name and uses it to print the parameter, so failures show
// the edit's name instead of raw bytes.
void PrintTo(const Shift &shift, std::ostream *os) {
    *os << shift.name;
}

// Adds the parameter to the fixture, so the edits can use its helpers while the plain tests stay
// without one.
class MarkShift : public IndicatorBar, public ::testing::WithParamInterface<Shift> {};

int lineStart(TextEditor &editor, int line) {
    return editor.document()->findBlockByNumber(line - 1).position();
}

TEST_P(MarkShift, MarksFollowTheirLines) {
    QStringList lines;
    for (int i = 1; i <= 20; ++i)
        lines << u"line%1 = %1"_s.arg(i);
    const QString text = lines.join(u'\n');
    show(text);
    std::vector<EditorDiagnostic> errors;
    // The same lines carry errors and breakpoints, so both kinds must move alike. Neighbours such
    // as 10, 11 and 12 show whether marks merge correctly when lines disappear.
    for (const int line : {5, 6, 10, 11, 12, 15})
        errors.push_back({u"e"_s, line, 1, 0, FileName});
    m_bar->UpdateAnalysis(analysisWithErrors(text, errors), FileName);
    m_bar->UpdateDebugState({5, 6, 10, 11, 12, 15}, 11);

    // No new analysis or debug state follows, so what is checked below comes from the bar's own
    // tracking of the edit.
    GetParam().edit(*m_editor);

    EXPECT_EQ(m_bar->breakpointLines(), GetParam().breakpoints);
    EXPECT_EQ(m_bar->activeExecutionLine(), GetParam().executionLine);
    // A QHash has no order, so the keys are sorted before the comparison. The text has no labels
    // or jumps, which leaves errors as the only indicators.
    QList<int> errorLines = m_bar->indicators().keys();
    std::sort(errorLines.begin(), errorLines.end());
    EXPECT_EQ(errorLines, GetParam().errorLines);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, MarkShift,
    ::testing::Values(Shift{"DeletingLinesTenAndEleven",
                            [](TextEditor &editor) {
                                QTextCursor cursor = editor.textCursor();
                                cursor.setPosition(lineStart(editor, 10));
                                cursor.setPosition(lineStart(editor, 12), QTextCursor::KeepAnchor);
                                editor.setTextCursor(cursor);
                                QTest::keyClick(editor.viewport(), Qt::Key_Delete);
                            },
                            {5, 6, 10, 13},
                            10,
                            {5, 6, 10, 13}},
                      Shift{"JoiningLineElevenToLineTen",
                            [](TextEditor &editor) {
                                editor.setCaretOffset(lineStart(editor, 11));
                                QTest::keyClick(editor.viewport(), Qt::Key_Backspace);
                            },
                            {5, 6, 10, 11, 14},
                            10,
                            {5, 6, 10, 11, 14}},
                      Shift{"EnterAtTheEndOfLineFive",
                            [](TextEditor &editor) {
                                editor.setCaretOffset(lineStart(editor, 6) - 1);
                                QTest::keyClick(editor.viewport(), Qt::Key_Return);
                            },
                            {5, 7, 11, 12, 13, 16},
                            12,
                            {5, 7, 11, 12, 13, 16}},
                      Shift{"TypingWithinALineMovesNothing",
                            [](TextEditor &editor) {
                                // The start of the line is the edge case: text inserted there must
                                // not push the mark away.
                                editor.setCaretOffset(lineStart(editor, 11));
                                QTest::keyClicks(editor.viewport(), u"abc"_s);
                            },
                            {5, 6, 10, 11, 12, 15},
                            11,
                            {5, 6, 10, 11, 12, 15}}));

TEST_F(IndicatorBar, LeftClickAsksForABreakpointOnTheLine) {
    show(u"a\nb\nc\nd"_s);
    QSignalSpy toggled(m_bar, &EditorIndicatorBar::BreakpointToggled);

    QTest::mouseClick(m_bar, Qt::LeftButton, {}, pointOnLine(3));
    ASSERT_EQ(toggled.count(), 1);
    // The signal names its bar as well as the line, so a receiver can tell several editors apart.
    EXPECT_EQ(toggled[0][0].value<EditorIndicatorBar *>(), m_bar);
    EXPECT_EQ(toggled[0][1].toInt(), 3);

    // The count stays at 1, so the right button asks for nothing.
    QTest::mouseClick(m_bar, Qt::RightButton, {}, pointOnLine(2));
    EXPECT_EQ(toggled.count(), 1);

    // Below the last line the caret's line counts.
    m_editor->setCaretOffset(lineStart(*m_editor, 2) + 1);
    QTest::mouseClick(m_bar, Qt::LeftButton, {}, QPoint(4, m_bar->height() - 2));
    ASSERT_EQ(toggled.count(), 2);
    EXPECT_EQ(toggled[1][1].toInt(), 2);
}

TEST_F(IndicatorBar, ColumnsFollowTheDefaultLineHeight) {
    // A height of 8 still gives a column of 14, and 16.2 gives the same whole width as 17.
    EXPECT_EQ(EditorIndicatorBar::columnWidthForLineHeight(8), 14);
    EXPECT_EQ(EditorIndicatorBar::columnWidthForLineHeight(17), 21);
    EXPECT_EQ(EditorIndicatorBar::columnWidthForLineHeight(16.2), 21);

    show(u"a\nb"_s);
    const qreal lineHeight = m_editor->textView()->defaultLineHeight();
    EXPECT_EQ(m_bar->width(), 2 * EditorIndicatorBar::columnWidthForLineHeight(lineHeight));
    QFont font = m_editor->font();
    font.setPixelSize(30);
    m_editor->setFont(font);
    // Lets the change of font reach the bar before its width is read again.
    QApplication::processEvents();
    // Makes sure the line height really grew; otherwise the width check below would pass without
    // any change.
    EXPECT_GT(m_editor->textView()->defaultLineHeight(), lineHeight + 10);
    EXPECT_EQ(m_bar->width(), 2 * EditorIndicatorBar::columnWidthForLineHeight(
                                      m_editor->textView()->defaultLineHeight()));
}

} // namespace
} // namespace Morvane
