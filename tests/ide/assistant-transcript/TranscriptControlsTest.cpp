/*
 * Checks the widgets the transcript builds from messages: their order, text, fonts, margins and
 * theme colours. The first tests build an item or its markdown content directly and walk the
 * layout, without showing a window. The code block tests at the end append an answer to a shown
 * TranscriptHost instead, since heights, scroll ranges and syntax colours are checked there on a
 * laid-out editor. Theme brushes are set up before the widgets are built and stay in scope until
 * those are destroyed.
 */
#include "../editor/TestThemeBrushes.h"
#include "TranscriptHost.h"

#include "assistant/transcript/AssistantMarkdownContent.h"
#include "assistant/transcript/AssistantMessageItem.h"
#include "assistant/transcript/CodeBlockEditor.h"
#include "assistant/transcript/TranscriptBorder.h"
#include "assistant/transcript/TranscriptTextBlock.h"

#include "editor/MorvaneSyntaxColorizer.h"
#include "editor/TextView.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;

// Returns the widgets in layout order, so tests can address them by index. Spacers and nested
// layouts have no widget and are skipped. The panel must have a layout.
QList<QWidget *> layoutWidgets(const QWidget &panel) {
    QList<QWidget *> widgets;
    for (int i = 0; i < panel.layout()->count(); ++i) {
        if (QWidget *widget = panel.layout()->itemAt(i)->widget())
            widgets.append(widget);
    }
    return widgets;
}

// Searches the whole subtree, not just direct children. A count other than one fails the test but
// does not end it, and with nothing found the result is null.
template <class T>
T *only(const QWidget &widget) {
    const QList<T *> found = widget.findChildren<T *>();
    EXPECT_EQ(found.size(), 1);
    return found.value(0);
}

// The format of the character at the offset, as the block will draw it.
QTextCharFormat formatAt(const TranscriptTextBlock &block, int offset) {
    // A cursor reports the format of the character before it, so it is placed one past the offset.
    // For offset 5 it stands at position 6 and reads character 5.
    QTextCursor cursor(block.document());
    cursor.setPosition(offset + 1);
    return cursor.charFormat();
}

QColor colorOf(const QBrush &brush) {
    return brush.color();
}

// The brushes to install and the colours an item should then show. With an empty brush table the
// colours are the fallbacks.
struct ItemTheme {
    const char *name;
    QHash<QString, QBrush> brushes;
    QColor userAccent;
    QColor assistantAccent;
    QColor header;
    QColor body;
    QColor foreground;
};

// Makes a failing test print the row's name instead of the raw bytes of the struct.
void PrintTo(const ItemTheme &theme, std::ostream *out) {
    *out << theme.name;
}

class ItemColours : public ::testing::TestWithParam<ItemTheme> {};

TEST_P(ItemColours, AccentBarHeaderAndBodyTakeTheirBrushes) {
    const Testing::TestThemeBrushes theme(GetParam().brushes);
    // The speaker is compared with case, so "you" gets the assistant's accent although "You" gets
    // the user's.
    for (const QString &speaker : {u"You"_s, u"Assistant"_s, u"you"_s}) {
        SCOPED_TRACE(speaker.toStdString());
        const std::unique_ptr<QWidget> item(CreateAssistantMessageItem(speaker, u"hi"_s));
        auto *outer = qobject_cast<TranscriptBorder *>(item.get());
        ASSERT_TRUE(outer);
        // Margins are given as left, top, right, bottom, so the accent bar is a border on the left
        // edge alone.
        EXPECT_EQ(outer->style().BorderThickness, QMargins(3, 0, 0, 0));
        EXPECT_EQ(colorOf(outer->style().BorderBrush),
                  speaker == u"You" ? GetParam().userAccent : GetParam().assistantAccent);

        // The header comes first and the body second. The casts below rely on that order.
        const QList<QWidget *> parts = layoutWidgets(*outer);
        ASSERT_EQ(parts.size(), 2);
        auto *header = qobject_cast<TranscriptBorder *>(parts[0]);
        auto *body = qobject_cast<TranscriptBorder *>(parts[1]);
        ASSERT_TRUE(header && body);
        EXPECT_EQ(header->style().Padding, QMargins(8, 4, 8, 4));
        EXPECT_EQ(colorOf(header->style().Background), GetParam().header);
        EXPECT_EQ(body->style().Padding, QMargins(8, 6, 8, 6));
        EXPECT_EQ(colorOf(body->style().Background), GetParam().body);

        auto *name = only<QLabel>(*header);
        EXPECT_EQ(name->text(), speaker);
        EXPECT_EQ(name->font().pixelSize(), 12);
        EXPECT_EQ(name->font().weight(), 600);
        EXPECT_EQ(name->palette().color(QPalette::WindowText), GetParam().foreground);
    }
}

// The second row gives the five brushes five different colours, so an element that took the wrong
// brush would fail. In the fallback row the assistant accent and the header share one grey, so it
// can't tell those two apart.
const ItemTheme itemThemes[] = {
    {"Fallbacks",
     {},
     QColor(0x80, 0x00, 0x80),
     QColor(0x80, 0x80, 0x80),
     QColor(0x80, 0x80, 0x80),
     QColor(0xFF, 0xFF, 0xFF),
     QColor(0x00, 0x00, 0x00)},
    {"Theme",
     {{u"CheckAccentBrush"_s, QColor(1, 2, 3)},
      {u"SelectionBorderBrush"_s, QColor(4, 5, 6)},
      {u"TabActiveBackgroundBrush"_s, QColor(7, 8, 9)},
      {u"ButtonFaceBrush"_s, QColor(10, 11, 12)},
      {u"WindowForegroundBrush"_s, QColor(13, 14, 15)}},
     QColor(1, 2, 3),
     QColor(4, 5, 6),
     QColor(7, 8, 9),
     QColor(10, 11, 12),
     QColor(13, 14, 15)},
};
INSTANTIATE_TEST_SUITE_P(Themes, ItemColours, ::testing::ValuesIn(itemThemes),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PlainItems, KeepInnerLineBreaksAndLoseTrailingWhiteSpace) {
    TranscriptTextBlock *block = nullptr;
    // The last argument hands back the text block inside the item. The item owns that block, so
    // the pointer is valid only while the item lives.
    const std::unique_ptr<QWidget> item(
        CreateAssistantMessageItem(u"You"_s, u"  line one\n\n  line two \t\n\n"_s, &block));
    ASSERT_TRUE(block);
    // The two leading spaces and the empty line in the middle survive. The space, tab and line
    // breaks after "two" are cut.
    EXPECT_EQ(block->text(), u"  line one\n\n  line two"_s);
    EXPECT_TRUE(block->wrapsText());
    EXPECT_TRUE(block->isReadOnly());
    EXPECT_TRUE(block->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(block->baseFormat().font().pixelSize(), 13);
    EXPECT_EQ(only<TranscriptTextBlock>(*item), block);
}

// The theme member is built before a test body runs and destroyed after it, so it outlives the
// content the test builds. The two colours repeat the brush values and must be changed together
// with them.
class MarkdownControls : public ::testing::Test {
protected:
    const Testing::TestThemeBrushes theme{{
        {u"WindowForegroundBrush"_s, QColor(0x10, 0x20, 0x30)},
        {u"SelectionBorderBrush"_s, QColor(0x40, 0x50, 0x60)},
    }};
    const QColor foreground{0x10, 0x20, 0x30};
    const QColor line{0x40, 0x50, 0x60};
};

TEST_F(MarkdownControls, EachBlockBecomesItsControl) {
    // Seven blocks give eight controls, because the python fence adds a label with its tag ahead
    // of its code box. The two list lines form one block and share one control.
    const std::unique_ptr<QWidget> content(BuildAssistantMarkdownContent(
        u"# Title\nSome **bold** and `code`.\n---\n> quoted\n- one\n- two\n"
        u"```python\nprint(1)\n```\n```\nDim x As Integer\n```"_s));
    EXPECT_EQ(content->layout()->spacing(), 6);
    const QList<QWidget *> controls = layoutWidgets(*content);
    ASSERT_EQ(controls.size(), 8);

    auto *heading = qobject_cast<TranscriptTextBlock *>(controls[0]);
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->text(), u"Title"_s);
    EXPECT_EQ(heading->baseFormat().font().pixelSize(), 20);
    EXPECT_EQ(heading->baseFormat().fontWeight(), 700);

    auto *paragraph = qobject_cast<TranscriptTextBlock *>(controls[1]);
    ASSERT_TRUE(paragraph);
    EXPECT_EQ(paragraph->text(), u"Some bold and code."_s);
    EXPECT_TRUE(paragraph->wrapsText());
    EXPECT_EQ(paragraph->baseFormat().font().pixelSize(), 13);
    // The markers are gone from the shown text, so offsets count in "Some bold and code.": 0 is in
    // "Some", 5 starts "bold", 10 starts "and" and 14 starts "code".
    EXPECT_EQ(formatAt(*paragraph, 0).fontWeight(), 400);
    EXPECT_EQ(formatAt(*paragraph, 5).fontWeight(), 700);
    EXPECT_EQ(formatAt(*paragraph, 10).fontWeight(), 400);
    const QTextCharFormat code = formatAt(*paragraph, 14);
    EXPECT_EQ(code.fontFamilies().toStringList().value(0), u"Consolas"_s);
    EXPECT_EQ(code.fontWeight(), 400);
    // Plain text sets no font family of its own, so the family found at offset 14 comes from the
    // code run and not from the block.
    EXPECT_TRUE(formatAt(*paragraph, 0).fontFamilies().toStringList().isEmpty());
    for (int offset : {0, 5, 14})
        EXPECT_EQ(formatAt(*paragraph, offset).foreground().color(), foreground) << offset;

    auto *rule = qobject_cast<TranscriptBorder *>(controls[2]);
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->style().Margin, QMargins(0, 4, 0, 4));
    // The height includes the margins: 4 above and 4 below leave 1 pixel for the line itself.
    EXPECT_EQ(rule->height(), 9);
    EXPECT_EQ(colorOf(rule->style().Background), line);

    auto *quote = qobject_cast<TranscriptBorder *>(controls[3]);
    ASSERT_TRUE(quote);
    EXPECT_EQ(quote->style().BorderThickness, QMargins(3, 0, 0, 0));
    EXPECT_EQ(quote->style().Padding, QMargins(8, 2, 0, 2));
    EXPECT_EQ(colorOf(quote->style().BorderBrush), line);
    // The quote is a bordered box around an ordinary text block. The bar belongs to the box and
    // the italics to the text.
    auto *quoted = only<TranscriptTextBlock>(*quote);
    EXPECT_EQ(quoted->text(), u"quoted"_s);
    EXPECT_TRUE(formatAt(*quoted, 0).fontItalic());

    // The list is a panel with a layout of its own, and its items sit closer together than the
    // blocks, 2 pixels against 6.
    const QList<QWidget *> items = layoutWidgets(*controls[4]);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(controls[4]->layout()->spacing(), 2);
    for (int i = 0; i < 2; ++i) {
        // The bullet is a separate label beside the text block, so it is not part of the item's
        // text.
        EXPECT_EQ(only<QLabel>(*items[i])->text(), u"• "_s);
        EXPECT_EQ(only<TranscriptTextBlock>(*items[i])->text(), i == 0 ? u"one"_s : u"two"_s);
    }

    auto *tag = qobject_cast<QLabel *>(controls[5]);
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->text(), u"python"_s);
    EXPECT_EQ(tag->font().pixelSize(), 11);
    // The tag is text in a partly transparent colour. The tolerance allows for rounding, as QColor
    // stores alpha as an integer.
    EXPECT_NEAR(tag->palette().color(QPalette::WindowText).alphaF(), 0.75, 0.01);

    // Both code boxes have the same frame, whether they hold plain text or the editor.
    for (int i : {6, 7}) {
        auto *border = qobject_cast<TranscriptBorder *>(controls[i]);
        ASSERT_TRUE(border) << i;
        EXPECT_EQ(border->style().BorderThickness, QMargins(1, 1, 1, 1));
        EXPECT_EQ(colorOf(border->style().BorderBrush), line);
    }
    auto *plainCode = only<TranscriptTextBlock>(*controls[6]);
    EXPECT_EQ(plainCode->text(), u"print(1)"_s);
    EXPECT_FALSE(plainCode->wrapsText());
    EXPECT_EQ(only<CodeBlockEditor>(*controls[7])->text(), u"Dim x As Integer"_s);
    // The untagged fence shows no tag.
    EXPECT_EQ(content->findChildren<QLabel *>(Qt::FindDirectChildrenOnly).size(), 1);
}

TEST_F(MarkdownControls, HeadingsAreBoldInSizesTwentyToThirteen) {
    const std::unique_ptr<QWidget> content(
        BuildAssistantMarkdownContent(u"# a\n## b\n### c\n#### d\n##### e\n###### f\n####### g"_s));
    const QList<QWidget *> controls = layoutWidgets(*content);
    ASSERT_EQ(controls.size(), 7);
    // Sizes by heading level, from one hash to six. The smallest equals the 13 pixels of body
    // text, so at that level only the weight sets a heading apart.
    const int sizes[] = {20, 18, 16, 15, 14, 13};
    for (int i = 0; i < 6; ++i) {
        auto *heading = qobject_cast<TranscriptTextBlock *>(controls[i]);
        ASSERT_TRUE(heading);
        EXPECT_EQ(heading->baseFormat().font().pixelSize(), sizes[i]) << i;
        EXPECT_EQ(heading->baseFormat().fontWeight(), 700) << i;
    }
    // Seven hashes are more than a heading can have, so the line stays a paragraph and keeps its
    // hashes.
    auto *text = qobject_cast<TranscriptTextBlock *>(controls[6]);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), u"####### g"_s);
    EXPECT_EQ(text->baseFormat().font().pixelSize(), 13);
    EXPECT_EQ(text->baseFormat().fontWeight(), 400);
}

TEST_F(MarkdownControls, ListItemsShowTheirOwnNumbers) {
    const std::unique_ptr<QWidget> content(
        BuildAssistantMarkdownContent(u"3. three\n3. again\n99999999999. next"_s));
    QStringList markers;
    for (const QLabel *label : content->findChildren<QLabel *>())
        markers.append(label->text());
    // The repeated 3 is shown as written and not counted up. 99999999999 is too large for a 32-bit
    // integer, and its item shows 4, one more than the marker before it.
    EXPECT_EQ(markers, (QStringList{u"3. "_s, u"3. "_s, u"4. "_s}));
    // The marker keeps its space before the text.
    const QLabel *marker = content->findChildren<QLabel *>().value(0);
    EXPECT_EQ(marker->width(), QFontMetrics(marker->font()).horizontalAdvance(u"3. "_s));
}

// The tag is the text right after the opening backticks, and editor tells whether the fence should
// show a CodeBlockEditor or a plain text block.
struct FenceCase {
    const char *name;
    QString tag;
    bool editor;
};

void PrintTo(const FenceCase &fence, std::ostream *out) {
    *out << fence.name;
}

class FenceControls : public ::testing::TestWithParam<FenceCase> {};

TEST_P(FenceControls, MorvaneTagsGetTheEditorOthersPlainText) {
    // Holds quotes, markup and an indented second line, which must come through unchanged in both
    // kinds of control.
    const QString code = u"x = \"<b>\" + Str(1)\n  y = 2"_s;
    // An empty line is added before the closing fence. The expected text is the code without it,
    // so blank lines at the end of a fence are dropped.
    const std::unique_ptr<QWidget> content(
        BuildAssistantMarkdownContent(u"```"_s + GetParam().tag + u'\n' + code + u"\n\n```"_s));
    const QList<CodeBlockEditor *> editors = content->findChildren<CodeBlockEditor *>();
    const QList<TranscriptTextBlock *> texts = content->findChildren<TranscriptTextBlock *>();
    const QList<QLabel *> tags = content->findChildren<QLabel *>();
    // One kind of control excludes the other, so both branches also check that the other kind is
    // absent.
    if (GetParam().editor) {
        ASSERT_EQ(editors.size(), 1);
        EXPECT_TRUE(texts.isEmpty());
        EXPECT_EQ(editors[0]->text(), code);
    } else {
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(editors.isEmpty());
        EXPECT_EQ(texts[0]->text(), code);
        EXPECT_FALSE(texts[0]->wrapsText());
        EXPECT_EQ(texts[0]->baseFormat().fontFamilies().toStringList().value(0), u"Consolas"_s);
        EXPECT_EQ(texts[0]->baseFormat().font().pixelSize(), 13);
        EXPECT_EQ(texts[0]->padding(), QMargins(8, 6, 8, 6));
    }
    // The label depends on the tag alone and not on the kind of control. It is trimmed but keeps
    // its case, so " basic " shows "basic" and "MV" stays "MV".
    if (GetParam().tag.trimmed().isEmpty()) {
        EXPECT_TRUE(tags.isEmpty());
    } else {
        ASSERT_EQ(tags.size(), 1);
        EXPECT_EQ(tags[0]->text(), GetParam().tag.trimmed());
    }
}

// Case is ignored when choosing the editor, and a tag of nothing but spaces counts as untagged,
// which also gets the editor. The name basic does not.
const FenceCase fenceCases[] = {
    {"Morvane", u"morvane"_s, true},   {"UpperCaseMv", u"MV"_s, true},
    {"MixedCase", u"MorVane"_s, true}, {"Untagged", QString(), true},
    {"SpacesOnly", u"   "_s, true},    {"Python", u"python"_s, false},
    {"Basic", u" basic "_s, false},
};
INSTANTIATE_TEST_SUITE_P(Tags, FenceControls, ::testing::ValuesIn(fenceCases),
                         [](const auto &info) { return std::string(info.param.name); });

class MorvaneCodeBlock : public ::testing::Test {
protected:
    // Appends the answer and waits until its editor is visible and has its final height. The
    // outcome of the wait is dropped, so a timeout shows up in the caller's own checks. Returns
    // null when the answer made no editor. findChild picks a single editor from the panel, so
    // tests that show several answers clear the transcript in between.
    CodeBlockEditor *showAnswer(Testing::TranscriptHost &host, const QString &answer) {
        host.transcript().AppendAssistantMessage(u"Assistant"_s, answer);
        auto *editor = host.panel().findChild<CodeBlockEditor *>();
        if (editor)
            (void)QTest::qWaitFor([&] { return editor->isVisible() && settled(*editor); });
        return editor;
    }

    // The code block is as tall as its layout makes it.
    static bool settled(const CodeBlockEditor &editor) {
        const QWidget &box = *editor.parentWidget();
        // The height follows the size hint within limits: a hint of 30 gives 48, 100 stays 100 and
        // 400 gives 260. Until the layout has caught up, the two sides differ.
        return box.height() == std::clamp(box.sizeHint().height(), 48, 260);
    }

    static int boxHeight(const CodeBlockEditor &editor) { return editor.parentWidget()->height(); }
};

TEST_F(MorvaneCodeBlock, IsAColouredReadOnlyEditorWithoutLineNumbers) {
    // Locals are destroyed in reverse order, so the theme is already gone when the restorer
    // refreshes the brushes. Swapping the two would refresh them while the test theme still
    // applies.
    const Testing::SyntaxBrushesRestorer restorer;
    const Testing::TestThemeBrushes theme{{
        {u"KeywordForegroundBrush"_s, QColor(0x12, 0x34, 0x56)},
        {u"NumberForegroundBrush"_s, QColor(0x65, 0x43, 0x21)},
        {u"EditorBackgroundBrush"_s, QColor(0xFA, 0xF0, 0xE6)},
        {u"WindowForegroundBrush"_s, QColor(0x22, 0x22, 0x22)},
    }};
    // Created after the theme, so the widgets are built with these brushes and destroyed before
    // the brushes go.
    Testing::TranscriptHost host;
    CodeBlockEditor *editor =
        showAnswer(host, u"Try this:\n```mv\nDim total As Integer\ntotal = 42\n```"_s);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->isReadOnly());
    EXPECT_FALSE(editor->showLineNumbers());
    auto *box = qobject_cast<TranscriptBorder *>(editor->parentWidget());
    ASSERT_TRUE(box);
    EXPECT_EQ(box->style().Padding, QMargins(8, 6, 8, 6));
    EXPECT_EQ(colorOf(box->style().Background), QColor(0xFA, 0xF0, 0xE6));
    EXPECT_EQ(editor->font().families().value(0), u"Consolas"_s);
    EXPECT_EQ(editor->font().pixelSize(), 13);
    // Where Consolas is missing the code is still set in a fixed-width font.
    EXPECT_TRUE(QFontInfo(editor->font()).fixedPitch())
        << QFontInfo(editor->font()).family().toStdString();
    EXPECT_EQ(editor->palette().color(QPalette::Base), QColor(0xFA, 0xF0, 0xE6));
    EXPECT_EQ(editor->palette().color(QPalette::Text), QColor(0x22, 0x22, 0x22));
    ASSERT_TRUE(qobject_cast<MorvaneSyntaxColorizer *>(editor->textView()->lineTransformer()));

    // Reads the formats laid over the text by the layout, where syntax colours are kept, and not
    // the character formats of the document. A range covers its start but not its end. A column
    // outside the ranges gives nullopt.
    const auto formatOf = [&](int line, int column) -> std::optional<QTextCharFormat> {
        const QTextBlock block = editor->document()->findBlockByNumber(line);
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            if (range.start <= column && column < range.start + range.length)
                return range.format;
        }
        return std::nullopt;
    };
    // In "Dim total As Integer" column 0 starts Dim and column 10 starts As.
    for (int column : {0, 10}) {
        const std::optional<QTextCharFormat> keyword = formatOf(0, column);
        ASSERT_TRUE(keyword) << column;
        EXPECT_EQ(keyword->foreground().color(), QColor(0x12, 0x34, 0x56)) << column;
        EXPECT_EQ(keyword->fontWeight(), QFont::Bold) << column;
    }
    // In "total = 42" the number starts at column 8.
    const std::optional<QTextCharFormat> number = formatOf(1, 8);
    ASSERT_TRUE(number);
    EXPECT_EQ(number->foreground().color(), QColor(0x65, 0x43, 0x21));

    // Typing changes nothing.
    editor->setFocus();
    // Tries an insertion and a deletion, as a read-only editor has to ignore both.
    QTest::keyClicks(editor->viewport(), u"abc"_s);
    QTest::keyClick(editor->viewport(), Qt::Key_Delete);
    EXPECT_EQ(editor->text(), u"Dim total As Integer\ntotal = 42"_s);
}

TEST_F(MorvaneCodeBlock, IsBetween48And260PixelsTall) {
    // The window is much taller than the 260 pixel limit, so a full-height block fits in it.
    Testing::TranscriptHost host(QSize(420, 800));
    CodeBlockEditor *one = showAnswer(host, u"```mv\nx = 1\n```"_s);
    ASSERT_TRUE(one);
    // A single line needs less than the minimum, so the lower limit decides the height.
    EXPECT_EQ(boxHeight(*one), 48);

    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines.append(u"n = "_s + QString::number(i));
    host.transcript().removeAllItems();
    CodeBlockEditor *many = showAnswer(host, u"```\n"_s + lines.join(u'\n') + u"\n```"_s);
    ASSERT_TRUE(many);
    EXPECT_EQ(boxHeight(*many), 260);
    // The lines that do not fit in 260 pixels are reached by scrolling inside the block.
    EXPECT_GT(many->verticalScrollBar()->maximum(), 0);

    host.transcript().removeAllItems();
    // Six lines, n = 0 to n = 5, fall between the two limits, so here the content decides the
    // height.
    CodeBlockEditor *six =
        showAnswer(host, u"```mv\n"_s + lines.mid(0, 6).join(u'\n') + u"\n```"_s);
    ASSERT_TRUE(six);
    EXPECT_GT(boxHeight(*six), 48);
    EXPECT_LT(boxHeight(*six), 260);
    // Every line is in view.
    EXPECT_EQ(six->verticalScrollBar()->maximum(), 0);

    // A line wider than the view scrolls sideways, and the block makes room for the bar.
    host.transcript().removeAllItems();
    CodeBlockEditor *wide =
        showAnswer(host, u"```mv\nx = 1\ny = \""_s + QString(200, u'w') + u"\"\n```"_s);
    ASSERT_TRUE(wide);
    EXPECT_GT(wide->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(wide->verticalScrollBar()->maximum(), 0);
}

} // namespace
} // namespace Morvane
