/*
 * Checks which colours, italics and bold the syntax colorizer puts on program text, and when it
 * recomputes them. The fixture shows an editor with a colorizer attached as the view's line
 * transformer, and the tests then read formats from the block layouts. Lexical colours appear as
 * soon as the text is shown, while routine and local variable colours need an analysis passed to
 * UpdateAnalysis. Brushes are static and shared by all colorizers, so the fixture puts the
 * defaults back before each test. Work may be deferred, so events are processed before the formats
 * are read.
 */
#include "EditorTestSupport.h"
#include "TestThemeBrushes.h"

#include "editor/MorvaneSyntaxColorizer.h"
#include "editor/TextView.h"

#include "editor/EditorAnalysisBuilder.h"
#include "support/Errors.h"

#include <QApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using K = SyntaxKind;

const QString Program = uR"(Rem
  keeps notes
End Rem
Function Advance(rate As Integer) As Integer
    Return rate + &H10
End Function
Dim total As Integer
total = Advance(2) ' first step
If KeyDown(KEY_SPACE) Then
    DebugPrint Left$("go", 1)
End If
)"_s;

struct ExpectedStyle {
    QColor foreground; // invalid: the editor's own
    bool italic;
    bool bold;
};

// Serves both as the expected result and as the source of the default brushes, so the two can't
// drift apart.
ExpectedStyle styleOf(K kind) {
    const bool italic = kind == K::Comment || kind == K::LocalVariable;
    const bool bold = kind == K::Keyword;
    switch (kind) {
    case K::Comment:
        return {QColor(0x00, 0x80, 0x00), italic, bold};
    case K::Keyword:
        return {QColor(0x00, 0x33, 0xB3), italic, bold};
    case K::String:
        return {QColor(0xA3, 0x15, 0x15), italic, bold};
    case K::Number:
        return {QColor(0x80, 0x00, 0x00), italic, bold};
    case K::Boolean:
        return {QColor(0x7F, 0x00, 0x55), italic, bold};
    case K::SystemFunction:
        return {QColor(0x00, 0x66, 0x99), italic, bold};
    case K::RuntimeConstant:
        return {QColor(0xAF, 0x5F, 0x00), italic, bold};
    case K::UserRoutine:
        return {QColor(0x7A, 0x1F, 0xA2), italic, bold};
    case K::LocalVariable:
        return {QColor(), italic, bold};
    }
    // Reached only for a value outside the cases above: no colour, not italic, not bold.
    return {};
}

class SyntaxColouring : public ::testing::Test {
protected:
    void SetUp() override {
        // Earlier theme tests may have replaced the shared brushes; these are the defaults.
        restoreDefaultBrushes();
    }

    static void restoreDefaultBrushes() {
        Testing::TestThemeBrushes defaults;
        // Casting from 0 up to UserRoutine relies on the kinds being numbered without gaps; a kind
        // numbered after UserRoutine gets no brush here.
        for (int kind = 0; kind <= int(K::UserRoutine); ++kind)
            defaults.set(toString(K(kind)) + u"ForegroundBrush"_s,
                         QBrush(styleOf(K(kind)).foreground));
        // Must run while the local theme is still installed. The theme goes away on return, but
        // the colours stay, because a refresh without a theme leaves the brushes alone.
        MorvaneSyntaxColorizer::RefreshThemeResources();
    }

    // The editor has to exist before the colorizer, which takes it as its owner. Calling this
    // again replaces the editor and with it the earlier colorizer.
    void show(const QString &text) {
        m_editor = Testing::makeShownEditor(text);
        m_colorizer = new MorvaneSyntaxColorizer(m_editor.get());
        m_editor->textView()->setLineTransformer(m_colorizer);
        QApplication::processEvents();
    }

    // The format of the character at the 1-based line and 0-based column, or none.
    std::optional<QTextCharFormat> formatAt(int line, int column) const {
        const QTextBlock block = m_editor->document()->findBlockByNumber(line - 1);
        // The colours lie on the block's layout as additional formats, not in the document's own
        // character formats, so a text cursor would not report them.
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            if (range.start <= column && column < range.start + range.length)
                return range.format;
        }
        return std::nullopt;
    }

    // Checks the word character by character, so a format that covers only part of it fails. An
    // empty kind means that no format at all may lie on the word.
    void expectStyled(int line, const QString &word, std::optional<K> kind) const {
        const QString text = m_editor->document()->findBlockByNumber(line - 1).text();
        // Finds the first match on the line, case-sensitively, so a word that also occurs earlier
        // inside another one would be checked there.
        const int column = int(text.indexOf(word));
        // A fatal assertion leaves only this helper; the calling test goes on with its next check.
        ASSERT_GE(column, 0) << word.toStdString();
        for (int i = column; i < column + word.size(); ++i) {
            const std::optional<QTextCharFormat> format = formatAt(line, i);
            if (!kind) {
                EXPECT_FALSE(format) << word.toStdString();
                continue;
            }
            ASSERT_TRUE(format) << word.toStdString() << " column " << i;
            const ExpectedStyle expected = styleOf(*kind);
            // For a kind without its own colour it isn't enough that the colour looks right: the
            // format must not set a foreground, so that the editor's own shows through.
            if (expected.foreground.isValid())
                EXPECT_EQ(format->foreground().color(), expected.foreground) << word.toStdString();
            else
                EXPECT_FALSE(format->hasProperty(QTextFormat::ForegroundBrush))
                    << word.toStdString();
            EXPECT_EQ(format->fontItalic(), expected.italic) << word.toStdString();
            EXPECT_EQ(format->fontWeight() == QFont::Bold, expected.bold) << word.toStdString();
        }
    }

    std::unique_ptr<TextEditor> m_editor;
    MorvaneSyntaxColorizer *m_colorizer = nullptr; // owned by the editor
};

TEST_F(SyntaxColouring, EveryClassGetsItsColourAndStyle) {
    show(Program);
    const EditorAnalysis analysis = EditorAnalysisBuilder::Analyze(Program, QString(), QString());
    ASSERT_TRUE(analysis.SemanticModel);
    // The expected styles assume a program that analyses without diagnostics, so any message ends
    // the test before the colours are compared.
    ASSERT_TRUE(analysis.Diagnostics->empty())
        << analysis.Diagnostics->front().Message.toStdString();
    m_colorizer->UpdateAnalysis(analysis);
    QApplication::processEvents();

    expectStyled(1, u"Rem"_s, K::Comment);
    expectStyled(2, u"  keeps notes"_s, K::Comment);
    expectStyled(3, u"End Rem"_s, K::Comment);
    expectStyled(4, u"Function"_s, K::Keyword);
    expectStyled(4, u"Advance"_s, K::UserRoutine);
    expectStyled(4, u"rate"_s, K::LocalVariable);
    expectStyled(4, u"As"_s, K::Keyword);
    expectStyled(5, u"rate"_s, K::LocalVariable);
    expectStyled(5, u"&H10"_s, K::Number);
    expectStyled(5, u"+"_s, std::nullopt);
    // A variable declared at program level stays unformatted, unlike the parameter "rate", which
    // is styled as local.
    expectStyled(7, u"total"_s, std::nullopt);
    expectStyled(8, u"Advance"_s, K::UserRoutine);
    expectStyled(8, u"2"_s, K::Number);
    expectStyled(8, u"' first step"_s, K::Comment);
    expectStyled(9, u"KeyDown"_s, K::SystemFunction);
    expectStyled(9, u"KEY_SPACE"_s, K::RuntimeConstant);
    expectStyled(10, u"DebugPrint"_s, K::SystemFunction);
    expectStyled(10, u"Left$"_s, K::SystemFunction);
    expectStyled(10, u"\"go\""_s, K::String);
}

TEST_F(SyntaxColouring, TypingRemColoursTheLinesBelowUpToEndRem) {
    show(u"x = 1\nEnd Rem\ny = 2"_s);
    expectStyled(1, u"1"_s, K::Number);
    // Without an opening Rem above it, "End Rem" is ordinary code and its End is a keyword.
    expectStyled(2, u"End"_s, K::Keyword);

    m_editor->setCaretOffset(0);
    QTest::keyClicks(m_editor->viewport(), u"Rem"_s);
    QTest::keyClick(m_editor->viewport(), Qt::Key_Return);
    QApplication::processEvents();
    expectStyled(1, u"Rem"_s, K::Comment);
    expectStyled(2, u"x = 1"_s, K::Comment);
    expectStyled(3, u"End Rem"_s, K::Comment);
    expectStyled(4, u"2"_s, K::Number);

    // Undoing the opening line brings the code colours back.
    m_editor->setCaretOffset(0);
    QTest::keyClick(m_editor->viewport(), Qt::Key_Delete);
    QApplication::processEvents();
    // Deleting the R leaves "em", a plain name that opens no comment.
    expectStyled(1, u"em"_s, std::nullopt);
    expectStyled(2, u"1"_s, K::Number);
    expectStyled(3, u"End"_s, K::Keyword);
}

// Line states form a built prefix, and firstUnbuiltLine is the 1-based line just past it: 5 when
// all four lines are built.
TEST_F(SyntaxColouring, StatesAreKeptUntilAChangeReachesThem) {
    show(u"a = 1\nb = 2\nc = 3\nd = 4"_s);
    EXPECT_EQ(m_colorizer->firstUnbuiltLine(), 5);

    // The caret goes before the 3, so typing 9 makes it "93".
    m_editor->setCaretOffset(int(m_editor->text().indexOf(u'3')));
    QTest::keyClick(m_editor->viewport(), Qt::Key_9);
    // Line 3 was coloured again; line 4 waits until it is needed.
    EXPECT_EQ(m_colorizer->firstUnbuiltLine(), 4);
    expectStyled(3, u"93"_s, K::Number);
    // Asking for a line's state builds it if needed. Its spans are document offsets with an
    // exclusive end: the text is now 24 characters long, so the final 4 is the span 23 to 24.
    const LineColorizationState &fourth = m_colorizer->GetOrBuildLineState(4);
    EXPECT_EQ(*fourth.Spans, (std::vector<SyntaxSpan>{{int(m_editor->text().size()) - 1,
                                                       int(m_editor->text().size()), K::Number}}));
}

TEST_F(SyntaxColouring, AnAnalysisThatChangesNothingKeepsTheStates) {
    const QString text = u"Sub Idle(delay)\nEnd Sub\nIdle 2"_s;
    show(text);
    // Before any analysis the colorizer doesn't know that Idle is a routine.
    expectStyled(3, u"Idle"_s, std::nullopt);

    m_colorizer->UpdateAnalysis(EditorAnalysisBuilder::Analyze(text, QString(), QString()));
    EXPECT_EQ(m_colorizer->firstUnbuiltLine(), 1);
    QApplication::processEvents();
    expectStyled(3, u"Idle"_s, K::UserRoutine);
    expectStyled(1, u"delay"_s, K::LocalVariable);
    ASSERT_EQ(m_colorizer->firstUnbuiltLine(), 4);

    // A new analysis of the same routines and names: no states dropped, no redraw.
    m_colorizer->UpdateAnalysis(EditorAnalysisBuilder::Analyze(text, QString(), QString()));
    EXPECT_EQ(m_colorizer->firstUnbuiltLine(), 4);

    // An analysis without a model forgets the routines.
    m_colorizer->UpdateAnalysis(EditorAnalysis());
    QApplication::processEvents();
    expectStyled(3, u"Idle"_s, std::nullopt);
}

TEST_F(SyntaxColouring, ThemeBrushesReplaceTheColoursAndMissingKeysKeepThem) {
    show(u"If x Then ' note"_s);
    {
        Testing::TestThemeBrushes theme({{u"KeywordForegroundBrush"_s, QBrush(Qt::cyan)}});
        m_colorizer->RefreshTheme();
        EXPECT_EQ(formatAt(1, 0)->foreground().color(), QColor(Qt::cyan));
        EXPECT_EQ(formatAt(1, 10)->foreground().color(), styleOf(K::Comment).foreground);
    }
    // With no theme at all every brush stays as it is.
    MorvaneSyntaxColorizer::RefreshThemeResources();
    EXPECT_EQ(MorvaneSyntaxColorizer::GetBrush(K::Keyword).color(), QColor(Qt::cyan));
    // The brush itself is black, although the formats of local variables leave the foreground
    // unset.
    EXPECT_EQ(MorvaneSyntaxColorizer::GetBrush(K::LocalVariable).color(), QColor(Qt::black));
    // The cyan brush is static and would otherwise outlive this test.
    restoreDefaultBrushes();
}

TEST(SyntaxColorizer, NeedsAnEditor) {
    EXPECT_THROW(MorvaneSyntaxColorizer(nullptr), ArgumentError);
}

} // namespace
} // namespace Morvane
