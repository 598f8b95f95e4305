/*
 * Drives the code editor with simulated key, mouse and wheel events and checks what comes back as
 * text, caret position, line geometry, pixels and signals. Tests about text alone build a bare
 * TextEditor, while those about layout, painting or the pointer start from makeShownEditor and
 * reach the view through textView(). Offsets count from zero over the document text, where a line
 * break is one character even if the loaded text had CR LF, and line numbers count from one. Where
 * a change may still wait in the event queue, processEvents runs before the check.
 */
#include "EditorTestSupport.h"

#include "editor/LineNumberMargin.h"
#include "editor/TextEditor.h"
#include "editor/TextView.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QToolTip>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;

using Testing::makeShownEditor;
using Testing::renderTextView;

// One load-and-save case. The loaded text serves twice, as the input and as the exact text that
// fileText() must give back, so a case here needs one line end style throughout.
struct LineEndCase {
    const char *name;
    QString loaded;
    QString documentText;
    QString lineEnding;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// LineEndCase. A failure then shows the short name instead of a dump of the strings.
void PrintTo(const LineEndCase &c, std::ostream *out) {
    *out << c.name;
}

class LineEndRoundTrip : public ::testing::TestWithParam<LineEndCase> {};

// Three views of one load are compared: the document has line feeds only, the editor remembers the
// style it met, and fileText() joins the two again. "a\rb\r" is held as "a\nb\n" with "\r"
// remembered, and comes out as "a\rb\r".
TEST_P(LineEndRoundTrip, DocumentHoldsLineFeedsAndTheFileGetsItsLineEndBack) {
    const LineEndCase &c = GetParam();
    TextEditor editor;
    editor.setText(c.loaded);
    EXPECT_EQ(editor.text(), c.documentText);
    EXPECT_EQ(editor.lineEnding(), c.lineEnding);
    EXPECT_EQ(editor.fileText(), c.loaded);
}

// Text without a line break, the empty text included, has no style to detect, so a line feed is
// expected. The last argument makes the test names from the case names, which must therefore be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Styles, LineEndRoundTrip,
    ::testing::Values(LineEndCase{"CrLf", u"Print 1\r\nPrint 2\r\n"_s, u"Print 1\nPrint 2\n"_s,
                                  u"\r\n"_s},
                      LineEndCase{"Lf", u"Print 1\nPrint 2"_s, u"Print 1\nPrint 2"_s, u"\n"_s},
                      LineEndCase{"LoneCr", u"a\rb\r"_s, u"a\nb\n"_s, u"\r"_s},
                      LineEndCase{"NoLineEnd", u"Print 1"_s, u"Print 1"_s, u"\n"_s},
                      LineEndCase{"Empty", QString(), QString(), u"\n"_s},
                      // Characters that a plain-text export would rewrite stay as they are.
                      LineEndCase{"SpecialSpaces", u"a$ = \"\u00A0\"\r\n\u2028x\t\r\n"_s,
                                  u"a$ = \"\u00A0\"\n\u2028x\t\n"_s, u"\r\n"_s}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(TextEditor, EditsKeepTheLoadedLineEndAndLinesCountFromOne) {
    TextEditor editor;
    editor.setText(u"a\r\nb"_s);
    editor.setCaretOffset(3);
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, u"c"_s);
    EXPECT_EQ(editor.text(), u"a\nb\nc"_s);
    EXPECT_EQ(editor.fileText(), u"a\r\nb\r\nc"_s);
    EXPECT_EQ(editor.lineCount(), 3);
    EXPECT_EQ(editor.caretLine(), 3);
    EXPECT_EQ(editor.caretOffset(), 5);
}

// QPlainTextEdit by itself puts the line separator U+2028 into the same block on Shift+Enter. The
// line count of 2 and the reported "\n" show that the editor starts a real new block instead.
TEST(TextEditor, ShiftEnterStartsANewLineLikeEnter) {
    TextEditor editor;
    QSignalSpy entered(&editor, &TextEditor::textEntered);
    QTest::keyClicks(&editor, u"ab"_s);
    QTest::keyClick(&editor, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(editor.text(), u"ab\n"_s);
    EXPECT_EQ(editor.lineCount(), 2);
    ASSERT_EQ(entered.count(), 3);
    EXPECT_EQ(entered.back()[0].toString(), u"\n"_s);
}

TEST(TextEditor, ReportsTypedTextButNotEditingKeys) {
    TextEditor editor;
    QSignalSpy entered(&editor, &TextEditor::textEntered);
    QTest::keyClicks(&editor, u"ab"_s);
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClick(&editor, Qt::Key_Backspace);
    QTest::keyClick(&editor, Qt::Key_Left);
    // Five keys are pressed but three reports are expected: Return counts as typed text, while
    // Backspace and Left add nothing. The assertion ends the test here if the count is off, so the
    // indexed reads below stay in range.
    ASSERT_EQ(entered.count(), 3);
    EXPECT_EQ(entered[0][0].toString(), u"a"_s);
    EXPECT_EQ(entered[1][0].toString(), u"b"_s);
    EXPECT_EQ(entered[2][0].toString(), u"\n"_s);
}

// Records the order in which the view calls it.
class RecordingRenderer : public BackgroundRenderer {
public:
    // The list is kept by reference, so several renderers can write to one log and it must outlive
    // them all. Without a fill the colour is invalid and draw() only records its name.
    RecordingRenderer(QString name, KnownLayer layer, QStringList &calls, QColor fill = {})
        : m_name(std::move(name))
        , m_layer(layer)
        , m_calls(calls)
        , m_fill(fill) {}

    KnownLayer layer() const override { return m_layer; }
    void draw(TextView &textView, QPainter &painter) override {
        m_calls.append(m_name);
        // Covers the whole view rather than a line, so a test can look for the fill at any pixel.
        if (m_fill.isValid())
            painter.fillRect(QRectF(0, 0, textView.width(), textView.height()), m_fill);
    }

private:
    QString m_name;
    KnownLayer m_layer;
    QStringList &m_calls;
    QColor m_fill;
};

// The renderers are added with their layers mixed, so neither plain registration order nor a sort
// that shuffles equal layers would pass. The two background ones must come first, and within a
// layer the earlier registration draws first.
TEST(TextView, DrawsTheBackgroundLayerThenTheSelectionLayerInRegistrationOrder) {
    auto editor = makeShownEditor(u"Print 1"_s);
    QStringList calls;
    RecordingRenderer first(u"selection 1"_s, KnownLayer::Selection, calls);
    RecordingRenderer second(u"background 1"_s, KnownLayer::Background, calls);
    RecordingRenderer third(u"selection 2"_s, KnownLayer::Selection, calls);
    RecordingRenderer fourth(u"background 2"_s, KnownLayer::Background, calls);
    TextView &view = *editor->textView();
    for (BackgroundRenderer *renderer :
         std::initializer_list<BackgroundRenderer *>{&first, &second, &third, &fourth})
        view.addBackgroundRenderer(renderer);

    renderTextView(*editor);
    // One rendering may paint more than once and log further rounds, so the test asks for at least
    // four calls and compares the first four.
    ASSERT_GE(calls.size(), 4);
    EXPECT_EQ(calls.mid(0, 4), (QStringList{u"background 1"_s, u"background 2"_s, u"selection 1"_s,
                                            u"selection 2"_s}));

    view.removeBackgroundRenderer(&first);
    // The log still holds the calls from before the removal and must be emptied, or the check
    // below would find the old name.
    calls.clear();
    renderTextView(*editor);
    EXPECT_FALSE(calls.contains(u"selection 1"_s));
}

// Where the caret stands after the first `offset` characters of the first line.
qreal caretX(TextEditor &editor, int offset) {
    // A cursor of its own leaves the editor's caret where it is. The offset counts from the start
    // of the document, so larger values reach later lines.
    QTextCursor cursor(editor.document());
    cursor.setPosition(offset);
    return editor.cursorRect(cursor).left();
}

TEST(TextEditor, ATabIsOneIndentUnitWide) {
    auto editor = makeShownEditor(u"\tx\n    x\n  x"_s);
    EXPECT_EQ(editor->indentWidth(), 4);
    // Offset 1 is just behind the tab. The second line starts at 3, after the tab, "x" and the
    // line break, so 3 + 4 is behind its four spaces. Equal positions mean that the tab is as wide
    // as four characters.
    EXPECT_EQ(caretX(*editor, 1), caretX(*editor, 3 + 4));

    editor->setIndentWidth(2);
    // The third line starts at 9 and has two spaces, so it is the ruler for a unit of 2.
    EXPECT_EQ(caretX(*editor, 1), caretX(*editor, 9 + 2));
    EXPECT_DOUBLE_EQ(editor->tabStopDistance(), 2 * editor->textView()->characterWidth());

    // The unit keeps its width in characters when the font changes.
    QFont larger = editor->font();
    // A tab stop is stored in pixels, so it has to be worked out again for the new font. With the
    // old distance the tab would no longer line up with the two wider spaces.
    larger.setPixelSize(30);
    editor->setFont(larger);
    QApplication::processEvents();
    EXPECT_EQ(caretX(*editor, 1), caretX(*editor, 9 + 2));

    // An indent of zero would give tabs no width, so the smallest unit is 1.
    editor->setIndentWidth(0);
    EXPECT_EQ(editor->indentWidth(), 1);
}

// The fill uses the selection layer, the later of the two layers that the order test covers. If
// even that one stays under the text, dark glyph pixels survive on the blue.
TEST(TextView, RenderersDrawBelowTheText) {
    auto editor = makeShownEditor(u"MMMMMMMM"_s);
    QStringList calls;
    RecordingRenderer flood(u"flood"_s, KnownLayer::Selection, calls, QColor(0, 0, 255));
    editor->textView()->addBackgroundRenderer(&flood);

    const QImage image = renderTextView(*editor);
    const VisualLine line = editor->textView()->visualLines().front();
    int blue = 0;
    int text = 0;
    // The scan is limited to the rows of the first line and its first 60 pixels, where the row of
    // wide letters gives both glyphs and gaps. Blended pixels with a blue part of 128 or more
    // count as neither.
    for (int x = 0; x < 60; ++x) {
        for (int y = int(line.Top); y < int(line.bottom()); ++y) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel == QColor(0, 0, 255))
                ++blue;
            else if (pixel.blue() < 128)
                ++text;
        }
    }
    EXPECT_GT(blue, 0);
    EXPECT_GT(text, 0) << "the text must be painted over the renderer's fill";
}

TEST(TextView, VisualLinesFollowTheDocumentAndTheScrollPosition) {
    QString text;
    for (int i = 1; i <= 200; ++i)
        text += u"Print %1\n"_s.arg(i);
    auto editor = makeShownEditor(text);
    const TextView &view = *editor->textView();

    std::vector<VisualLine> lines = view.visualLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().LineNumber, 1);
    EXPECT_EQ(lines.front().Top, 0);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // The lines must be consecutive and leave no gap or overlap, since each top has to equal
        // the bottom of the line before.
        EXPECT_EQ(lines[i].LineNumber, lines[i - 1].LineNumber + 1);
        EXPECT_DOUBLE_EQ(lines[i].Top, lines[i - 1].bottom());
    }
    // The list holds what is on screen and not the whole document, yet its last line has to reach
    // the bottom edge of the view, even if it is cut off there.
    EXPECT_LT(lines.back().LineNumber, 200);
    EXPECT_GE(lines.back().bottom(), view.height());
    EXPECT_DOUBLE_EQ(lines.front().Height, view.defaultLineHeight());

    editor->verticalScrollBar()->setValue(50);
    lines = view.visualLines();
    EXPECT_EQ(lines.front().LineNumber, 51);
    EXPECT_EQ(lines.front().Top, 0);
}

TEST(TextView, SegmentRectanglesCoverTheCharactersOnScreen) {
    auto editor = makeShownEditor(u"abcdef\n\nxyz"_s);
    const TextView &view = *editor->textView();
    const qreal w = view.characterWidth();
    const std::vector<VisualLine> lines = view.visualLines();

    // A segment is an offset and a length. {2, 3} covers "cde", so the rectangle starts two
    // characters in and is three wide.
    std::vector<QRectF> rectangles = view.segmentRectangles({2, 3});
    ASSERT_EQ(rectangles.size(), 1u);
    EXPECT_DOUBLE_EQ(rectangles[0].left(), 2 * w);
    EXPECT_DOUBLE_EQ(rectangles[0].width(), 3 * w);
    EXPECT_DOUBLE_EQ(rectangles[0].top(), lines[0].Top);
    EXPECT_DOUBLE_EQ(rectangles[0].height(), lines[0].Height);

    // The empty line 2 still gets a character's width.
    rectangles = view.segmentRectangles({7, 1});
    ASSERT_EQ(rectangles.size(), 1u);
    EXPECT_DOUBLE_EQ(rectangles[0].left(), 0);
    EXPECT_DOUBLE_EQ(rectangles[0].width(), w);
    EXPECT_DOUBLE_EQ(rectangles[0].top(), lines[1].Top);

    // Across lines: one rectangle per line, none for a zero length.
    EXPECT_EQ(view.segmentRectangles({4, 6}).size(), 3u);
    EXPECT_TRUE(view.segmentRectangles({4, 0}).empty());

    // Without wrapping the 200 letters stay on one line that is wider than the view, which gives
    // the horizontal scroll bar a range. It counts pixels, so scrolling to 30 moves the eleventh
    // letter from 10 * w to 10 * w - 30.
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor->setText(u"%1"_s.arg(QString(200, u'a')));
    editor->horizontalScrollBar()->setValue(30);
    EXPECT_DOUBLE_EQ(view.horizontalOffset(), 30);
    rectangles = view.segmentRectangles({10, 1});
    ASSERT_EQ(rectangles.size(), 1u);
    EXPECT_DOUBLE_EQ(rectangles[0].left(), 10 * w - 30);
}

TEST(TextView, ToolTipsShowMarkupAsPlainText) {
    auto editor = makeShownEditor(u"Print 1"_s);
    TextView &view = *editor->textView();
    const QString message = u"<b>bold</b> & <img src=x> \"quoted\""_s;

    view.showToolTip(message, QPointF(5, 5));
    EXPECT_EQ(view.toolTipText(), message);
    EXPECT_TRUE(QToolTip::isVisible());
    // QToolTip treats text that looks like markup as rich text, so the view has to escape the
    // message first. toolTipText() still returns the message as it was given.
    EXPECT_EQ(QToolTip::text(), Qt::convertFromPlainText(message, Qt::WhiteSpaceNormal));
    EXPECT_FALSE(QToolTip::text().contains(u"<b>"_s));

    view.closeToolTip();
    EXPECT_TRUE(view.toolTipText().isEmpty());
    // Qt may hide a tooltip with a short delay, so this polls instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
}

TEST(TextView, PointerPressesReachHandlersFirstAndAHandledPressStopsTheEditor) {
    auto editor = makeShownEditor(u"abcdef"_s);
    TextView &view = *editor->textView();
    editor->setCaretOffset(0);
    std::vector<PointerEvent> presses;
    bool handle = true;
    // The handler gets the event by reference, and its answer in Handled must be set before the
    // signal returns, because the view reads it next. The copy is stored first and keeps the state
    // on arrival.
    QObject::connect(&view, &TextView::pointerPressed, [&](PointerEvent &event) {
        presses.push_back(event);
        event.Handled = handle;
    });
    // 4.5 character widths is the middle of the fifth letter, cut down to a whole pixel. A click
    // there puts the caret at offset 4, in front of "e".
    const QPoint onLetterE(int(view.characterWidth() * 4.5), 5);

    QTest::mouseClick(view.widget(), Qt::LeftButton, Qt::ControlModifier, onLetterE);
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].Button, Qt::LeftButton);
    EXPECT_EQ(presses[0].Modifiers, Qt::ControlModifier);
    EXPECT_EQ(presses[0].Position, QPointF(onLetterE));
    // The caret was set to 0 beforehand, so staying there proves that the handled press did not
    // reach the editor.
    EXPECT_EQ(editor->caretOffset(), 0);

    handle = false;
    QTest::mouseClick(view.widget(), Qt::LeftButton, Qt::NoModifier, onLetterE);
    EXPECT_EQ(editor->caretOffset(), 4);
}

TEST(TextView, ReportsPointerMovesAndExits) {
    auto editor = makeShownEditor(u"abc"_s);
    TextView &view = *editor->textView();
    std::vector<QPointF> moves;
    QObject::connect(&view, &TextView::pointerMoved,
                     [&](const PointerEvent &event) { moves.push_back(event.Position); });
    QSignalSpy exits(&view, &TextView::pointerExited);

    QTest::mouseMove(view.widget(), QPoint(12, 7));
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back(), QPointF(12, 7));
    // The leave event is sent by hand, so the test does not depend on where the real pointer is.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view.widget(), &leave);
    EXPECT_EQ(exits.count(), 1);
}

TEST(TextView, TellsWhenItsLinesOrSizeChange) {
    QString text;
    for (int i = 1; i <= 100; ++i)
        text += u"Print %1\n"_s.arg(i);
    auto editor = makeShownEditor(text);
    TextView &view = *editor->textView();
    QSignalSpy linesChanged(&view, &TextView::visualLinesChanged);
    QSignalSpy sizeChanged(&view, &TextView::sizeChanged);
    QSignalSpy wheel(editor.get(), &TextEditor::wheelTurned);

    editor->verticalScrollBar()->setValue(10);
    QApplication::processEvents();
    // One change may be announced several times, so this and the next two signal checks ask for at
    // least one report. The wheel check at the end is exact.
    EXPECT_GE(linesChanged.count(), 1);

    linesChanged.clear();
    editor->setCaretOffset(0);
    QTest::keyClick(editor.get(), Qt::Key_Return);
    EXPECT_GE(linesChanged.count(), 1);

    editor->resize(editor->width() + 40, editor->height() + 40);
    QApplication::processEvents();
    EXPECT_GE(sizeChanged.count(), 1);

    // The angle is in eighths of a degree, so -120 is one usual wheel step of 15 degrees. The
    // event goes to the widget of the view, but the editor is the one to report it.
    QWheelEvent turn(QPointF(10, 10), view.widget()->mapToGlobal(QPointF(10, 10)), QPoint(),
                     QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.widget(), &turn);
    EXPECT_EQ(wheel.count(), 1);
}

TEST(TextEditor, LeftMarginsStandBesideTheViewAndShareItsRows) {
    auto editor = makeShownEditor(u"a\nb\nc"_s);
    editor->setPadding(4);
    auto *extra = new QWidget;
    extra->setMinimumWidth(20);
    editor->insertLeftMargin(0, extra);
    QApplication::processEvents();

    const QRect view = editor->viewport()->geometry();
    const QRect numbers = editor->lineNumberMargin()->geometry();
    EXPECT_EQ(extra->geometry().left(), 4);
    // QRect::right() is the last column inside the rectangle, hence the + 1. A margin 20 wide that
    // starts at 4 ends at 23, and its neighbour starts at 24.
    EXPECT_EQ(numbers.left(), extra->geometry().right() + 1);
    EXPECT_EQ(view.left(), numbers.right() + 1);
    EXPECT_EQ(view.top(), 4);
    EXPECT_EQ(numbers.top(), view.top());
    EXPECT_EQ(numbers.height(), view.height());

    editor->setShowLineNumbers(false);
    QApplication::processEvents();
    // Hiding the numbers must also give up their space, so the view moves up against the extra
    // margin.
    EXPECT_EQ(editor->viewport()->geometry().left(), extra->geometry().right() + 1);
}

} // namespace
} // namespace Morvane
