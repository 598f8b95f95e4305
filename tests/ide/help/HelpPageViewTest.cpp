/*
 * Builds help pages from small bodies, shows them in a real window and checks them as a user meets
 * them: drawn colours, tool tips, scrolling, clicks and the clipboard. Tests on the fixture make a
 * page with createPage, giving it options and actions, and then call show, which waits for the
 * window and runs pending events so that layout is finished. Actions write into local variables of
 * the test, which therefore have to be declared before the page. Page actions arrive through the
 * event loop, so a click is followed by processEvents before its result is checked.
 */
#include "../editor/TestThemeBrushes.h"
#include "HelpTestSupport.h"

#include "help/HelpCodeWidgets.h"
#include "help/HelpDocumentReader.h"
#include "help/HelpImageView.h"
#include "help/HelpInlineLineView.h"
#include "help/HelpPageView.h"
#include "help/HelpText.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::HelpFixture;

// Set on every page by createPage, and looked up again in the format of a code sample.
const QString CodeFamily = u"DejaVu Sans Mono"_s;

// Pages are measured and drawn in DejaVu Sans.
class HelpPageViewTest : public ::testing::Test {
protected:
    // The font is shared by the whole application, so the previous one is saved and later put
    // back.
    void SetUp() override {
        m_font = QApplication::font();
        QApplication::setFont(QFont(u"DejaVu Sans"_s, 10));
    }
    void TearDown() override { QApplication::setFont(m_font); }

    // The body is wrapped in a body element here, so tests pass just its content. The parsed
    // document is gone when this returns, so whatever a page does later, such as a rebuild for a
    // new theme, has to work without that tree.
    std::unique_ptr<HelpPageView> createPage(const QByteArray &body, HelpPageOptions options = {},
                                             HelpPageActions actions = {}) {
        const HelpDocument document = parseHelpDocument("<body>" + body + "</body>");
        options.CodeFontFamily = CodeFamily;
        return std::unique_ptr<HelpPageView>(
            CreateHelpPageControl(m_fixture.folder(), m_fixture.path(u"welcome.html"_s),
                                  document.Root.get(), std::move(options), std::move(actions)));
    }

    // ASSERT_TRUE needs a void function and leaves just this one: when the window does not appear,
    // the failure is recorded but the calling test goes on.
    static void show(QWidget &page, QSize size = QSize(640, 480)) {
        page.resize(size);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        QCoreApplication::processEvents();
    }

    HelpFixture m_fixture;

private:
    QFont m_font;
};

// Creates the folder on first use, because saving an image does not create missing folders.
QString screenshotPath(const QString &name) {
    const QString folder = QStringLiteral(MORVANE_BINARY_DIR "/test-screenshots");
    QDir().mkpath(folder);
    return folder + u'/' + name;
}

// Counts exact matches. Pixels blended at the edges of letters have other values and are left out,
// so the tests ask for a minimum rather than an exact number.
int countPixels(const QImage &image, QColor color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == color;
    return count;
}

TEST_F(HelpPageViewTest, CodeSamplesAreColouredWithBoldKeywordsAndItalicComments) {
    const auto page = createPage(
        "<h2>Sample</h2><p>Call <code>KeyHit</code> or read <a href=\"x.html\">more</a>.</p>"
        "<p>A <b>long</b> paragraph that has to wrap onto a second line, because the page is "
        "far too narrow for all of its words and <i>one line</i> cannot hold them.</p>"
        "<ul><li>First item</li><li>Second item with a nested list<ol><li>one</li><li>two</li>"
        "</ol></li></ul><hr/><p align=\"center\">Centred <u>text</u></p>"
        "<pre><code>Rem\n  a block comment\nEnd Rem\nDim count = 42 ' the answer\n"
        "If KeyHit(KEY_ESC) Then Print \"bye\", True</code></pre>"
        "<table><tr><th>Name</th><th>Value</th></tr><tr><td>x</td><td>1</td></tr></table>");
    show(*page);
    const QImage image = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(image.save(screenshotPath(u"help-code-sample.png"_s)));

    // The sample's code block is the QTextEdit looked for here; the paragraphs and the inline code
    // of the page are drawn by other widgets.
    auto *code = page->findChild<QTextEdit *>();
    ASSERT_TRUE(code);
    EXPECT_EQ(code->toPlainText(), u"Rem\n  a block comment\nEnd Rem\nDim count = 42 ' the answer\n"
                                   u"If KeyHit(KEY_ESC) Then Print \"bye\", True"_s);
    // Keyword bold, comment italic, each in its colour.
    const auto formatAt = [&](int line, int column) {
        const QTextBlock block = code->document()->findBlockByNumber(line);
        for (const QTextLayout::FormatRange &range : block.textFormats()) {
            if (column >= range.start && column < range.start + range.length)
                return range.format;
        }
        return QTextCharFormat();
    };
    EXPECT_EQ(formatAt(3, 0).fontWeight(), QFont::Bold);
    EXPECT_FALSE(formatAt(3, 0).fontItalic());
    EXPECT_TRUE(formatAt(3, 17).fontItalic());
    EXPECT_EQ(formatAt(3, 17).foreground().color(), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(formatAt(1, 3).foreground().color(), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(formatAt(4, 3).foreground().color(), QColor(0x00, 0x00, 0xFF));
    EXPECT_EQ(formatAt(4, 10).foreground().color(), QColor(0xB8, 0x86, 0x0B));
    EXPECT_EQ(formatAt(3, 13).foreground().color(), QColor(0x80, 0x00, 0x00));
    EXPECT_EQ(formatAt(4, 30).foreground().color(), QColor(0xA5, 0x2A, 0x2A));
    EXPECT_EQ(formatAt(4, 37).foreground().color(), QColor(0x80, 0x00, 0x80));
    EXPECT_EQ(formatAt(4, 0).fontFamilies().toStringList().value(0), CodeFamily);
    // The colours reach the screen.
    EXPECT_GT(countPixels(image, QColor(0x00, 0x80, 0x00)), 20);
    EXPECT_GT(countPixels(image, QColor(0x00, 0x00, 0xFF)), 20);
}

// Lists the buttons in the order findChildren gives them and marks the disabled ones. The pages it
// is used on have empty bodies, so no button from a code sample gets into the list.
QStringList toolTips(const QWidget &page) {
    QStringList tips;
    for (const QToolButton *button : page.findChildren<QToolButton *>())
        tips.append(button->toolTip() + (button->isEnabled() ? u""_s : u" (disabled)"_s));
    return tips;
}

TEST_F(HelpPageViewTest, ToolbarShowsNavigationAndTheHostsButtonsAndRunsActionsAfterTheClick) {
    int homes = 0;
    HelpPageActions actions;
    actions.OnHome = [&] { ++homes; };
    HelpPageOptions tabOptions;
    tabOptions.CanGoHome = true;
    tabOptions.CanGoForward = true;
    // The three flags stand for moving back to a tab, docking left and detaching, in that order. A
    // false flag leaves its button out, whereas Back, Home and Forward are there in both pages and
    // are merely disabled when they cannot be used.
    tabOptions.HostButtons = {false, true, true};
    const auto tab = createPage("", tabOptions, actions);
    EXPECT_EQ(toolTips(*tab),
              (QStringList{plainToolTip(u"Back"_s) + u" (disabled)"_s, plainToolTip(u"Home"_s),
                           plainToolTip(u"Forward"_s), plainToolTip(u"Dock help viewer left"_s),
                           plainToolTip(u"Detach help viewer"_s)}));
    show(*tab);
    // Index 1 is Home, as the list of tool tips above has just shown.
    QToolButton *home = tab->findChildren<QToolButton *>().at(1);
    QTest::mouseClick(home, Qt::LeftButton);
    EXPECT_EQ(homes, 0) << "the action waits until the click has been handled";
    QCoreApplication::processEvents();
    EXPECT_EQ(homes, 1);

    HelpPageOptions detachedOptions;
    detachedOptions.CanGoBack = true;
    detachedOptions.HostButtons = {true, true, false};
    const auto detached = createPage("", detachedOptions);
    EXPECT_EQ(toolTips(*detached),
              (QStringList{plainToolTip(u"Back"_s), plainToolTip(u"Home"_s) + u" (disabled)"_s,
                           plainToolTip(u"Forward"_s) + u" (disabled)"_s,
                           plainToolTip(u"Move help viewer back to tab"_s),
                           plainToolTip(u"Dock help viewer left"_s)}));
}

// Sixty paragraphs are taller than the 480 pixels a page is shown with, so the scroll bar has a
// range to move in.
QByteArray longBody() {
    QByteArray body;
    for (int i = 0; i < 60; ++i)
        body += "<p>Paragraph " + QByteArray::number(i) + "</p>";
    return body;
}

TEST_F(HelpPageViewTest, ScrollOffsetIsRestoredOnceAfterTheFirstLayoutAndThenFollowed) {
    std::vector<double> reported;
    HelpPageActions actions;
    actions.OnScrollChanged = [&](double offset) { reported.push_back(offset); };
    HelpPageOptions options;
    options.ScrollOffset = 300;
    const auto page = createPage(longBody(), options, actions);
    // Before the page is laid out there is no range to scroll in, so nothing may be reported yet.
    EXPECT_TRUE(reported.empty());
    show(*page);
    QScrollBar &bar = *page->scrollArea().verticalScrollBar();
    EXPECT_EQ(bar.value(), 300);
    // The restored offset is itself reported, and once: values passed through during layout must
    // not reach the host, which might store them.
    EXPECT_EQ(reported, std::vector<double>{300});
    bar.setValue(120);
    EXPECT_EQ(reported.back(), 120);
    // Showing the page again must leave the reader's 120 alone instead of going back to the 300
    // from the options.
    page->hide();
    show(*page);
    EXPECT_EQ(bar.value(), 120) << "restored only once";

    reported.clear();
    // An offset far past the end lands on the scroll bar's maximum, and that clamped value is the
    // one reported.
    options.ScrollOffset = 1e6;
    const auto beyond = createPage(longBody(), options, actions);
    show(*beyond);
    const int maximum = beyond->scrollArea().verticalScrollBar()->maximum();
    EXPECT_GT(maximum, 0);
    EXPECT_EQ(reported, std::vector<double>{double(maximum)});
}

TEST_F(HelpPageViewTest, ThemeChangeRebuildsThePageWithTheNewBrushesAtItsOffset) {
    // Red and green are pure colours that nothing else on the page uses, so counting their pixels
    // tells which brush the heading was drawn with.
    Testing::TestThemeBrushes theme({{u"HelpHeadingBackgroundBrush"_s, QBrush(Qt::red)}});
    HelpPageOptions options;
    options.ScrollOffset = 40;
    const auto page = createPage("<h2>Heading</h2>" + longBody(), options);
    show(*page);
    EXPECT_GT(countPixels(page->grab().toImage(), Qt::red), 100);
    // 10 differs from the 40 given in the options, so the last check shows that a rebuild keeps
    // the current offset and does not return to the starting one.
    page->scrollArea().verticalScrollBar()->setValue(10);
    theme.set(u"HelpHeadingBackgroundBrush"_s, QBrush(Qt::green));
    page->refreshTheme();
    // Lets pending layout and scroll events run before the page is drawn again.
    QCoreApplication::processEvents();
    const QImage image = page->grab().toImage();
    EXPECT_EQ(countPixels(image, Qt::red), 0);
    EXPECT_GT(countPixels(image, Qt::green), 100);
    EXPECT_EQ(page->scrollArea().verticalScrollBar()->value(), 10);
}

TEST_F(HelpPageViewTest, LinksFollowTheLeftButtonOnlyAndShowTheirTarget) {
    std::vector<QString> followed;
    HelpPageActions actions;
    actions.OnLink = [&](const QString &target) { followed.push_back(target); };
    const auto page =
        createPage("<p>Go <a href=\"language-reference/enums.html\">to enums</a> now</p>",
                   HelpPageOptions(), actions);
    show(*page);
    auto *line = page->findChild<HelpInlineLineView *>();
    ASSERT_TRUE(line);
    const std::vector<HelpLinkArea> areas = line->linkAreas();
    ASSERT_EQ(areas.size(), 2u) << "one area per word";
    // The link text "to enums" gives two areas; the second one is the word "enums".
    const QPoint inside = areas[1].Rect.center();

    QTest::mouseClick(line, Qt::MiddleButton, {}, inside);
    QTest::mouseClick(line, Qt::RightButton, {}, inside);
    QCoreApplication::processEvents();
    EXPECT_TRUE(followed.empty());
    // One pixel from the left edge at the same height lies on "Go", which is on the same line but
    // outside the link.
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(1, inside.y()));
    QCoreApplication::processEvents();
    EXPECT_TRUE(followed.empty()) << "plain words are no link";
    QTest::mouseClick(line, Qt::LeftButton, {}, inside);
    QCoreApplication::processEvents();
    // The relative target was resolved against welcome.html in the root folder and turned into an
    // address without its extension.
    EXPECT_EQ(followed, std::vector<QString>{u"help://language-reference/enums"_s});

    QTest::mouseMove(line, inside);
    EXPECT_EQ(line->cursor().shape(), Qt::PointingHandCursor);
    // The tool tip event is sent by hand, which avoids waiting for the delay a resting mouse would
    // need.
    QHelpEvent tip(QEvent::ToolTip, inside, line->mapToGlobal(inside));
    QApplication::sendEvent(line, &tip);
    EXPECT_EQ(QToolTip::text(), plainToolTip(u"help://language-reference/enums"_s));
    // QToolTip is shared by the whole application, so its text is hidden before other tests run.
    QToolTip::hideText();
}

TEST_F(HelpPageViewTest, PageTextIsPlainAndMissingImagesShowTheirPlaceholder) {
    // Four cases in one body: escaped markup that must stay text, a missing file whose name is
    // trimmed in the placeholder, a file that exists but is no readable image, and a good image
    // with just a width.
    const auto page =
        createPage("<p>&lt;b&gt;not bold&lt;/b&gt;</p><p><img src=\" nothere.png \"/></p>"
                   "<img src=\"images/broken.png\"/><img src=\"images/badge.png\" width=\"20\"/>");
    show(*page);
    QStringList texts;
    // Searches inside the scrolled content, so labels elsewhere in the page view are not counted.
    for (const QLabel *label : page->scrollArea().widget()->findChildren<QLabel *>()) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        texts.append(label->text());
    }
    EXPECT_EQ(texts, (QStringList{u"<b>not bold</b>"_s, u"[Missing image: nothere.png]"_s}));
    const QList<HelpImageView *> images = page->findChildren<HelpImageView *>();
    ASSERT_EQ(images.size(), 1) << "an image that cannot be decoded shows nothing";
    // The page gives a width of 20 and no height; a height of 10 follows from the image being
    // twice as wide as high.
    EXPECT_EQ(images.front()->contentsRect().size(), QSize(20, 10)) << "the width keeps the ratio";
}

TEST_F(HelpPageViewTest, CopyPutsTheCodeWithoutCarriageReturnsOnTheClipboard) {
    QClipboard *clipboard = QGuiApplication::clipboard();
    ASSERT_TRUE(clipboard);
    // A known text is put there first, so the final check cannot pass on something left from
    // earlier.
    clipboard->setText(u"before"_s);
    const std::unique_ptr<QToolButton> copy(CreateHelpCodeCopyButton(u"Dim x\r\nx = 1\r\n"_s));
    EXPECT_EQ(copy->toolTip(), plainToolTip(u"Copy code"_s));
    copy->show();
    QTest::mouseClick(copy.get(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(clipboard->text(), u"Dim x\nx = 1\n"_s);
}

} // namespace
} // namespace Morvane
