/*
 * Drives the transcript widget in real windows: messages are appended, and the tests inspect the
 * items, text blocks, labels and scroll bars that result. Layout and scrolling settle only once
 * events have run, so size and position checks mostly poll with qWaitFor first. The subjects are
 * plain display of markup, rendering of answers, scrolling, stacking, removal, text that grows
 * while it streams, rewrapping and theme changes.
 */
#include "../editor/TestThemeBrushes.h"
#include "TranscriptHost.h"

#include "assistant/transcript/AssistantMessageItem.h"
#include "assistant/transcript/CodeBlockEditor.h"
#include "assistant/transcript/TranscriptBorder.h"
#include "assistant/transcript/TranscriptTextBlock.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;

// Collects the text blocks at any depth inside the item. Author names and language tags are shown
// in QLabels and therefore do not appear in the result.
QStringList textsOf(const QWidget &item) {
    QStringList texts;
    for (const TranscriptTextBlock *block : item.findChildren<TranscriptTextBlock *>())
        texts.append(block->text());
    return texts;
}

// Whether any character of the block is drawn other than as plain text of its base format.
bool hasStyledCharacters(const TranscriptTextBlock &block) {
    for (QTextBlock line = block.document()->begin(); line.isValid(); line = line.next()) {
        // A fragment is a run of characters sharing one format, so testing each fragment covers
        // the whole line.
        for (auto fragment = line.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            // 400 is the normal font weight in Qt 6.
            if (format.isImageFormat() || format.isAnchor() || format.fontUnderline() ||
                format.fontItalic() || format.fontWeight() != 400)
                return true;
        }
    }
    return false;
}

TEST(Transcript, AnswersAndPromptsHoldingMarkupAreShownAsWritten) {
    Testing::TranscriptHost host;
    // Had Qt taken this for rich text, the tags would be gone from the text that the blocks
    // report.
    const QString markup = u"<b>not bold</b> <img src=\"x.png\"> <a href=\"y\">link</a> &amp;"_s;
    host.transcript().AppendAssistantMessage(u"You"_s, u"<i>typed</i> "_s + markup);
    host.transcript().AppendAssistantMessage(u"Assistant"_s, markup);
    host.transcript().AppendAssistantMessage(u"Assistant"_s,
                                             u"```<b>tag</b>\n<u>code</u>\n```\n# <h1>head</h1>"_s);
    QApplication::processEvents();

    const QList<QWidget *> items = host.transcript().items();
    // Stops the test on a wrong count, since the items are indexed below.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(textsOf(*items[0]), QStringList{u"<i>typed</i> "_s + markup});
    EXPECT_EQ(textsOf(*items[1]), QStringList{markup});
    EXPECT_EQ(textsOf(*items[2]), (QStringList{u"<u>code</u>"_s, u"<h1>head</h1>"_s}));
    for (int i : {0, 1}) {
        for (const TranscriptTextBlock *block : items[i]->findChildren<TranscriptTextBlock *>())
            EXPECT_FALSE(hasStyledCharacters(*block)) << i;
    }
    QStringList labels;
    for (const QLabel *label : items[2]->findChildren<QLabel *>()) {
        // QLabel guesses the format by default and would draw "<b>tag</b>" in bold, so the label
        // must be set to plain text explicitly.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        labels.append(label->text());
    }
    EXPECT_EQ(labels, (QStringList{u"Assistant"_s, u"<b>tag</b>"_s}));
}

// Rendering depends on the exact author name: "Assistant" is parsed as Markdown, while "You" and
// even "assistant" are shown as typed. Line ends at the end of a message are dropped in both
// cases.
TEST(Transcript, AnswersAreRenderedAndOtherMessagesKeptPlain) {
    Testing::TranscriptHost host;
    host.transcript().AppendAssistantMessage(u"You"_s, u"- not a list\n**as typed**\n\n"_s);
    host.transcript().AppendAssistantMessage(u"Assistant"_s, u"- a list\n**bold**\n\n\n"_s);
    host.transcript().AppendAssistantMessage(u"assistant"_s, u"- plain\n"_s);

    const QList<QWidget *> items = host.transcript().items();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(textsOf(*items[0]), QStringList{u"- not a list\n**as typed**"_s});
    EXPECT_EQ(textsOf(*items[1]), (QStringList{u"a list"_s, u"bold"_s}));
    EXPECT_EQ(textsOf(*items[2]), QStringList{u"- plain"_s});
}

// The block must be just as tall as its text needs at its present width, with neither hidden lines
// nor spare space.
bool fitsItsText(const TranscriptTextBlock &block) {
    return block.height() == block.heightForWidth(block.width());
}

// Whether the item lies wholly inside the transcript's view.
bool inView(Testing::TranscriptHost &host, const QWidget &item) {
    // Mapped into the viewport's coordinates, so the current scroll position is already taken into
    // account.
    const QRect shown(item.mapTo(host.scrollArea().viewport(), QPoint(0, 0)), item.size());
    return host.scrollArea().viewport()->rect().contains(shown);
}

TEST(Transcript, AppendingEnablesClearAndScrollsToTheEnd) {
    Testing::TranscriptHost host;
    EXPECT_FALSE(host.clearButton().isEnabled());
    // Twelve messages of two lines each are meant to overflow the view; the wait below insists on
    // it by requiring a scroll range.
    for (int i = 0; i < 12; ++i)
        host.transcript().AppendAssistantMessage(i % 2 ? u"Assistant"_s : u"You"_s,
                                                 u"Message "_s + QString::number(i) +
                                                     u"\nwith a second line"_s);
    EXPECT_TRUE(host.clearButton().isEnabled());

    const QScrollBar &bar = *host.scrollArea().verticalScrollBar();
    QWidget *last = host.transcript().items().value(11);
    ASSERT_TRUE(last);
    // The scroll range is known only after the layout has run, so both conditions are polled
    // instead of being tested once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.maximum() > 0 && inView(host, *last); }));
    QApplication::processEvents();
    EXPECT_EQ(bar.value(), bar.maximum());
    // Nothing reaches sideways beyond the view.
    EXPECT_LE(host.panel().width(), host.scrollArea().viewport()->width());

    // Scrolled away by the user, the view stays while the last item grows.
    host.scrollArea().verticalScrollBar()->setValue(0);
    auto *text = last->findChild<TranscriptTextBlock *>();
    ASSERT_TRUE(text);
    // The test waits for the range to exceed this value. Without that, the check for position 0
    // could pass before the new lines had been laid out at all.
    const int maximum = bar.maximum();
    text->appendText(u"\nmore\nand more"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.maximum() > maximum; }));
    EXPECT_EQ(bar.value(), 0);

    // A new message brings the view back to the end even though the reader had scrolled away,
    // unlike growth of an existing one.
    host.transcript().AppendAssistantMessage(u"You"_s, u"back to the end"_s);
    QWidget *newest = host.transcript().items().value(12);
    ASSERT_TRUE(newest);
    EXPECT_TRUE(QTest::qWaitFor([&] { return inView(host, *newest); }));
}

TEST(Transcript, ItemsStackFromTheTopOfAPanelWithItsOwnLayout) {
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *scrollArea = new QScrollArea();
    scrollArea->setWidgetResizable(true);
    auto *panel = new QWidget();
    // The panel arrives with a layout already in place, whose spacing and margins the transcript
    // has to respect.
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setSpacing(4);
    panelLayout->setContentsMargins(0, 2, 0, 2);
    scrollArea->setWidget(panel);
    layout->addWidget(scrollArea);
    // Declared before the transcript, so it is destroyed after it and the pointer handed over
    // stays valid for the transcript's whole life.
    QPushButton clear;
    AssistantTranscript transcript(scrollArea, panel, &clear);
    window.resize(400, 500);
    window.show();

    transcript.AppendAssistantMessage(u"You"_s, u"one"_s);
    transcript.AppendAssistantMessage(u"Assistant"_s, u"two"_s);
    QApplication::processEvents();
    const QList<QWidget *> items = transcript.items();
    ASSERT_EQ(items.size(), 2);
    // The top margin set above.
    EXPECT_EQ(items[0]->y(), 2);
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the edge and 4
    // for the spacing. An item at 2 that is 30 high has its bottom at 31, and the next one starts
    // at 36.
    EXPECT_EQ(items[1]->y(), items[0]->geometry().bottom() + 1 + 4);
    // In a window 500 high, two short messages must keep their own height instead of sharing out
    // the free space.
    EXPECT_LT(items[1]->height(), 100);
}

TEST(Transcript, ItemsAreRemovedOneByOneOrAllAtOnce) {
    Testing::TranscriptHost host;
    for (const QString &text : {u"a"_s, u"b"_s, u"c"_s})
        host.transcript().AppendAssistantMessage(u"You"_s, text);
    // Built outside the transcript and then added, the way a message that is still streaming
    // enters it.
    QWidget *streaming = CreateAssistantMessageItem(u"Assistant"_s, u"Thinking…"_s);
    host.transcript().addItem(streaming);
    EXPECT_EQ(host.transcript().items().size(), 4);
    EXPECT_EQ(host.transcript().items().last(), streaming);

    // The pointer is not used after this call, as the item no longer belongs to the transcript.
    host.transcript().removeItem(streaming);
    const QList<QWidget *> left = host.transcript().items();
    ASSERT_EQ(left.size(), 3);
    EXPECT_EQ(textsOf(*left[2]), QStringList{u"c"_s});
    // Three messages are left, so there is still something to clear.
    EXPECT_TRUE(host.clearButton().isEnabled());

    host.transcript().removeAllItems();
    EXPECT_TRUE(host.transcript().items().isEmpty());
    // Looks in the panel itself, without running events first, so widgets that were dropped from
    // the list but left in the panel would be found.
    EXPECT_TRUE(host.panel().findChildren<TranscriptBorder *>().isEmpty());
    EXPECT_FALSE(host.clearButton().isEnabled());

    // The transcript must remain usable after being emptied.
    host.transcript().AppendAssistantMessage(u"You"_s, u"again"_s);
    EXPECT_EQ(host.transcript().items().size(), 1);
    EXPECT_TRUE(host.clearButton().isEnabled());
}

TEST(StreamingText, GrowsAtItsEndAndTakesItsHeight) {
    Testing::TranscriptHost host;
    TranscriptTextBlock *block = nullptr;
    // The last argument receives the item's text block, through which the text is changed later.
    host.transcript().addItem(CreateAssistantMessageItem(u"Assistant"_s, u"Thinking…"_s, &block));
    ASSERT_TRUE(block);
    // Waits until the block is shown and sized; a height taken earlier would not be that of one
    // line.
    ASSERT_TRUE(QTest::qWaitFor([&] { return block->isVisible() && fitsItsText(*block); }));
    const int oneLine = block->height();
    EXPECT_EQ(block->text(), u"Thinking…"_s);

    block->setText(u"Working: read_file"_s);
    EXPECT_EQ(block->text(), u"Working: read_file"_s);
    // Replaces the status text, and the pieces after it add up to the answer. A piece may end in
    // the middle of a word or hold something like a tag, and it is joined on unchanged.
    block->setText(u"Hel"_s);
    block->appendText(u"lo <b>"_s);
    block->appendText(u" world\nsecond line\n"_s);
    block->appendText(u"third"_s);
    EXPECT_EQ(block->text(), u"Hello <b> world\nsecond line\nthird"_s);
    EXPECT_FALSE(hasStyledCharacters(*block));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fitsItsText(*block); }));
    EXPECT_GE(block->height(), 3 * oneLine - 2);

    // Long text wraps inside the view.
    const int threeLines = block->height();
    // Eight words of 60 letters, each followed by a space, so there are places to break the line.
    block->appendText(QString(60, u'w').append(u' ').repeated(8));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return block->height() > threeLines && fitsItsText(*block); }));
    // No line of the text may be wider than the visible area.
    EXPECT_LE(block->document()->idealWidth(), block->viewport()->width());
}

TEST(Transcript, TextRewrapsWhenTheViewChangesWidth) {
    Testing::TranscriptHost host(QSize(520, 400));
    host.transcript().AppendAssistantMessage(
        u"Assistant"_s, u"A paragraph that is long enough to wrap. "_s.repeated(6) + u"\n\n- "_s +
                            u"an item that wraps as well, "_s.repeated(4));
    const QList<TranscriptTextBlock *> blocks = host.panel().findChildren<TranscriptTextBlock *>();
    // One block for the paragraph and one for the list item; both have to rewrap.
    ASSERT_EQ(blocks.size(), 2);
    const auto allFit = [&] {
        return std::all_of(blocks.begin(), blocks.end(), [](const TranscriptTextBlock *block) {
            return block->isVisible() && fitsItsText(*block);
        });
    };
    ASSERT_TRUE(QTest::qWaitFor(allFit));
    const int wideHeight = blocks[0]->height();

    host.window().resize(260, 400);
    // Narrower means more lines, so the first block must grow taller while both still fit their
    // text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return allFit() && blocks[0]->height() > wideHeight; }));
    EXPECT_LE(blocks[0]->document()->idealWidth(), blocks[0]->viewport()->width());
    host.window().resize(520, 400);
    // Back at the first width the height must be exactly what it was, so nothing of the narrow
    // layout may linger.
    EXPECT_TRUE(QTest::qWaitFor([&] { return allFit() && blocks[0]->height() == wideHeight; }));
}

TEST(StreamingText, KeepsTheReadersSelectionAndViewWhileItGrows) {
    Testing::TranscriptHost host;
    TranscriptTextBlock *block = nullptr;
    host.transcript().addItem(CreateAssistantMessageItem(u"Assistant"_s, u"first words"_s, &block));
    ASSERT_TRUE(block);
    // Selects characters 0 to 5, "first", as a reader might do with the mouse. Appending has to
    // leave the block's own cursor alone, or the selection would be lost.
    QTextCursor selection(block->document());
    selection.setPosition(0);
    selection.setPosition(5, QTextCursor::KeepAnchor);
    block->setTextCursor(selection);
    block->appendText(u" and more"_s);
    EXPECT_EQ(block->textCursor().selectedText(), u"first"_s);

    // Code that does not wrap is shown from its left edge.
    host.transcript().AppendAssistantMessage(u"Assistant"_s,
                                             u"```text\n"_s + QString(300, u'x') + u"\n```"_s);
    auto *code = host.transcript().items().last()->findChild<TranscriptTextBlock *>();
    ASSERT_TRUE(code);
    // Position 0 means something only once there is a range to scroll, so the test waits for the
    // long line to overflow.
    ASSERT_TRUE(QTest::qWaitFor([&] { return code->horizontalScrollBar()->maximum() > 0; }));
    QApplication::processEvents();
    EXPECT_EQ(code->horizontalScrollBar()->value(), 0);
}

TEST(Transcript, RefreshThemeRecoloursTheMessages) {
    // Declared first and so destroyed last, after the host and the theme.
    const Testing::SyntaxBrushesRestorer restorer;
    // Each brush has its own grey, so a colour found on a widget tells which brush it came from.
    Testing::TestThemeBrushes theme{{
        {u"WindowForegroundBrush"_s, QColor(0x01, 0x01, 0x01)},
        {u"CheckAccentBrush"_s, QColor(0x02, 0x02, 0x02)},
        {u"KeywordForegroundBrush"_s, QColor(0x03, 0x03, 0x03)},
    }};
    Testing::TranscriptHost host;
    host.transcript().AppendAssistantMessage(u"You"_s, u"question"_s);
    host.transcript().AppendAssistantMessage(u"Assistant"_s, u"**answer**\n```mv\nDim x\n```"_s);
    QWidget *streaming = CreateAssistantMessageItem(u"Assistant"_s, u"Thinking…"_s);
    host.transcript().addItem(streaming);

    // Changed after the messages were built, so a widget that kept its first colours fails the
    // checks below.
    theme.set(u"WindowForegroundBrush"_s, QColor(0x11, 0x11, 0x11));
    theme.set(u"CheckAccentBrush"_s, QColor(0x12, 0x12, 0x12));
    theme.set(u"KeywordForegroundBrush"_s, QColor(0x13, 0x13, 0x13));
    host.transcript().RefreshTheme();

    // Fetched after the refresh, because the widgets behind finished messages may have been
    // replaced by it.
    const QList<QWidget *> items = host.transcript().items();
    ASSERT_EQ(items.size(), 3);
    // The item added from outside must still be the same widget, since whoever streams into it
    // holds a pointer to it.
    EXPECT_EQ(items[2], streaming);
    EXPECT_EQ(textsOf(*items[0]), QStringList{u"question"_s});
    EXPECT_EQ(qobject_cast<TranscriptBorder *>(items[0])->style().BorderBrush.color(),
              QColor(0x12, 0x12, 0x12));
    auto *answer = items[1]->findChild<TranscriptTextBlock *>();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->text(), u"answer"_s);
    EXPECT_EQ(answer->baseFormat().foreground().color(), QColor(0x11, 0x11, 0x11));
    auto *editor = items[1]->findChild<CodeBlockEditor *>();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->isVisible(); }));
    // The syntax colours are read from the line's layout, where a highlighter puts them, and not
    // from the characters' own formats. The first range is the keyword "Dim".
    const QList<QTextLayout::FormatRange> formats =
        editor->document()->firstBlock().layout()->formats();
    ASSERT_FALSE(formats.isEmpty());
    EXPECT_EQ(formats[0].format.foreground().color(), QColor(0x13, 0x13, 0x13));

    // Removed messages are gone for good.
    host.transcript().removeItem(items[0]);
    host.transcript().RefreshTheme();
    EXPECT_EQ(host.transcript().items().size(), 2);
}

} // namespace
} // namespace Morvane
