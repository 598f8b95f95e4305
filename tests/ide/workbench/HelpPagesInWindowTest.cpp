/*
 * Reads the help pages that come with the program in the main window and checks titles, links,
 * sample colours, copying and page backgrounds, saving pictures on the way. Unlike tests over
 * made-up pages, these depend on the real wording: a renamed page, title or first sample line has
 * to be changed here too. The helpers work on the page in the selected tab, so a test first opens
 * or follows to a page and then checks it. Colours are judged twice, from the text formats and
 * from the pixels drawn.
 */
#include "HelpWindowTestSupport.h"

#include "help/AppVersionText.h"
#include "help/HelpCodeWidgets.h"
#include "help/HelpPageView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollArea>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::followHelpLink;
using Testing::helpButton;
using Testing::helpLabelTexts;
using Testing::helpScreenshotPath;
using Testing::MainWindowTest;
using Testing::selectedHelpPage;
using Testing::settleHelp;

// The pages the build puts beside the program, read in the main window as a user reads
// them. Run under xvfb-run, the pictures are of a real window.
class HelpPagesInWindow : public MainWindowTest {
protected:
    // A fixed size gives the pictures the same dimensions and the pages the same width to wrap in.
    // Settling lets the layout finish first.
    HelpPagesInWindow() {
        window().resize(1440, 960);
        settleHelp();
    }

    HelpPageView &page() {
        HelpPageView *shown = selectedHelpPage(window());
        EXPECT_TRUE(shown);
        return *shown;
    }
    QString selectedTitle() {
        const auto *tabs = control<QTabWidget>("EditorTabControl");
        return tabs->tabText(tabs->currentIndex());
    }
    QString labels() { return helpLabelTexts(page()).join(u" | "_s); }

    // Follows a link of the page shown, checks where it led and keeps a picture of it.
    void follow(const QString &target, const QString &title) {
        ASSERT_TRUE(followHelpLink(page(), target)) << target.toStdString();
        EXPECT_EQ(window().openHelpPages().front()->Uri, target);
        EXPECT_EQ(selectedTitle(), title);
        const QString picture = u"help-"_s + target.section(u'/', -1) + u"-window.png"_s;
        ASSERT_TRUE(window().grab().save(helpScreenshotPath(picture)));
    }
    void back() {
        QToolButton *button = helpButton(page(), u"Back"_s);
        ASSERT_TRUE(button && button->isEnabled());
        button->click();
        settleHelp();
    }

    // Opens the page in a tab, as a Ctrl+click on a function does, with its first sample in
    // view, and keeps a picture of the window.
    void openAndPicture(const QString &address, const QString &picture) {
        window().OpenHelpPage(address, std::nullopt, std::nullopt, 0);
        settleHelp();
        HelpCodeText *code = firstSample();
        ASSERT_TRUE(code);
        // Scrolls to the frame around the sample and not just to its text, which brings the Copy
        // code button into view too, with a vertical margin of 40 pixels.
        page().scrollArea().ensureWidgetVisible(code->parentWidget(), 0, 40);
        settleHelp();
        ASSERT_TRUE(window().grab().save(helpScreenshotPath(picture)));
    }
    HelpCodeText *firstSample() { return page().findChild<HelpCodeText *>(); }

    // The samples of the page show bold keywords among at least three colours, and each
    // colour given to a few characters of a sample reaches the screen.
    void expectColouredSamples() {
        // Works in two passes for each sample: it first counts characters by the colour of their
        // text format, then collects the colours of all pixels in a picture of the sample and
        // looks for the first set in the second.
        const QList<HelpCodeText *> samples = page().findChildren<HelpCodeText *>();
        ASSERT_FALSE(samples.isEmpty());
        QSet<QRgb> pageColours;
        QSet<QRgb> boldColours;
        for (HelpCodeText *code : samples) {
            SCOPED_TRACE(code->toPlainText().toStdString());
            QHash<QRgb, int> characters;
            for (QTextBlock block = code->document()->begin(); block.isValid();
                 block = block.next()) {
                for (const QTextLayout::FormatRange &range : block.textFormats()) {
                    const QString text = block.text().mid(range.start, range.length);
                    const QRgb colour = range.format.foreground().color().rgb();
                    // Spaces are left out because they show no foreground colour; "If x" counts as
                    // 3.
                    characters[colour] += int(text.size() - text.count(u' '));
                    if (range.format.fontWeight() == QFont::Bold)
                        boldColours.insert(colour);
                }
            }
            // Format_RGB32 makes each pixel fully opaque, so its value can equal the one
            // QColor::rgb() gives for an opaque colour.
            const QImage image =
                code->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QSet<QRgb> drawn;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    drawn.insert(image.pixel(x, y));
            for (auto colour = characters.cbegin(); colour != characters.cend(); ++colour) {
                // A colour given to nothing but spaces can't be seen, so it counts neither for the
                // page nor for the drawing check.
                if (colour.value() == 0)
                    continue;
                pageColours.insert(colour.key());
                // Smoothed letters have the exact text colour just where a stroke fills a whole
                // pixel. One to three characters may have no such pixel, so those colours count
                // for the page but aren't looked for in the picture.
                if (colour.value() >= 4) {
                    EXPECT_TRUE(drawn.contains(colour.key()))
                        << QColor(colour.key()).name().toStdString();
                }
            }
        }
        // These two checks cover all samples of the page together, so a single short sample may
        // have fewer colours or no keyword.
        EXPECT_GE(pageColours.size(), 3);
        EXPECT_FALSE(boldColours.isEmpty()) << "keywords are bold";
    }

    // Copy code of the first sample puts its text, without carriage returns, on the
    // clipboard.
    void expectCopyFillsTheClipboard(const QString &firstLine) {
        HelpCodeText *code = firstSample();
        ASSERT_TRUE(code);
        QClipboard *clipboard = QGuiApplication::clipboard();
        // A known text replaces whatever an earlier copy left, so a button that does nothing can't
        // pass.
        clipboard->setText(u"before"_s);
        QToolButton *copy = helpButton(*code->parentWidget(), u"Copy code"_s);
        ASSERT_TRUE(copy);
        QTest::mouseClick(copy, Qt::LeftButton);
        settleHelp();
        const QString copied = clipboard->text();
        EXPECT_TRUE(copied.startsWith(firstLine + u'\n')) << copied.toStdString();
        EXPECT_FALSE(copied.contains(u'\r'));
        // Both sides are trimmed, so blank space or a newline at either end makes no difference;
        // everything between must match.
        EXPECT_EQ(copied.trimmed(), code->toPlainText().trimmed());
    }
};

TEST_F(HelpPagesInWindow, WelcomeShowsTheVersionAndLeadsToTheTopicsAndTheFunctionIndex) {
    EXPECT_EQ(selectedTitle(), u"Welcome"_s);
    EXPECT_TRUE(labels().contains(u"Morvane IDE "_s + GetAppVersionText()))
        << labels().toStdString();
    ASSERT_TRUE(window().grab().save(helpScreenshotPath(u"help-welcome-window.png"_s)));

    follow(u"help://getting-started"_s, u"Getting started"_s);
    back();
    follow(u"help://language-reference"_s, u"Language reference"_s);
    back();
    // There is no way back after this one, because the function pages that follow are reached by
    // links on the index page.
    follow(u"help://system-functions"_s, u"System functions"_s);

    follow(u"help://system-functions/draw-text"_s, u"DrawText"_s);
    EXPECT_TRUE(labels().contains(
        u"DrawText(fontReference As Integer, x As Integer, y As Integer, text As String)"_s))
        << labels().toStdString();
    back();
    follow(u"help://system-functions/keyboard-constants"_s, u"Keyboard constants"_s);
    const QStringList texts = helpLabelTexts(page());
    // A constant's name, decimal value and hexadecimal value are neighbouring labels, so three
    // entries from the name make up its row: 32 is 2 * 16, or &H20. The check for a found name has
    // to come first, since indexOf() gives -1 for a missing one.
    const qsizetype space = texts.indexOf(u"KEY_SPACE"_s);
    ASSERT_GE(space, 0);
    EXPECT_EQ(texts.mid(space, 3), (QStringList{u"KEY_SPACE"_s, u"32"_s, u"&H20"_s}));
}

TEST_F(HelpPagesInWindow, TheExpressionsPageIsPicturedInTheWindow) {
    window().OpenHelpPage(u"help://language-reference/expressions"_s, std::nullopt, std::nullopt,
                          0);
    settleHelp();
    EXPECT_EQ(selectedTitle(), u"Expressions"_s);
    ASSERT_TRUE(window().grab().save(helpScreenshotPath(u"help-expressions-window.png"_s)));
    page().scrollArea().ensureWidgetVisible(firstSample()->parentWidget(), 0, 40);
    settleHelp();
    ASSERT_TRUE(window().grab().save(helpScreenshotPath(u"help-expressions-sample-window.png"_s)));
    expectColouredSamples();
}

// The colour a window shows behind the top left corner of the page's text.
std::string pageBackground(HelpPageView &page) {
    // The picture is taken of the whole window and not of the viewport alone, so a page that
    // leaves its background to its host shows the host's colour. The point 4 pixels in from the
    // corner is converted to window coordinates to match.
    QWidget *viewport = page.scrollArea().viewport();
    QWidget *frame = viewport->window();
    return frame->grab()
        .toImage()
        .pixelColor(viewport->mapTo(frame, QPoint(4, 4)))
        .name()
        .toStdString();
}

TEST_F(HelpPagesInWindow, PagesLieOnTheColourOfTheirHost) {
    const std::string editor = brush(u"EditorBackgroundBrush"_s).name().toStdString();
    EXPECT_EQ(pageBackground(page()), editor) << "the page of the start";
    window().OpenHelpPage(u"help://system-functions"_s, std::nullopt, std::nullopt, 0);
    settleHelp();
    EXPECT_EQ(pageBackground(page()), editor) << "a page opened later";

    // Opens a page in each of the other two hosts. A page must take the colour of its
    // surroundings: the editor brush in a tab, the button face brush in the dock and the window
    // background brush in the detached window.
    window().DockHelpViewerLeft(u"help://system-functions/mid"_s);
    QCoro::waitFor(window().DetachHelpViewerAsync(u"help://system-functions/open-file"_s));
    settleHelp();
    HelpPageView *docked = Testing::shownHelpPage(*control<QWidget>("HelpDockContentHost"));
    QWidget *detached = window().activeDetachedHelpViewer()->Window;
    HelpPageView *inWindow = Testing::shownHelpPage(*detached);
    ASSERT_TRUE(docked && inWindow);
    EXPECT_EQ(pageBackground(*docked), brush(u"ButtonFaceBrush"_s).name().toStdString());
    EXPECT_EQ(pageBackground(*inWindow), brush(u"WindowBackgroundBrush"_s).name().toStdString());
    ASSERT_TRUE(window().grab().save(helpScreenshotPath(u"help-dock-window.png"_s)));
    ASSERT_TRUE(detached->grab().save(helpScreenshotPath(u"help-detached-window.png"_s)));
}

TEST_F(HelpPagesInWindow, FunctionPagesShowColouredSamplesThatCopy) {
    // The first line is compared with what Copy code puts on the clipboard, so it has to match the
    // page's first sample to the character, without its newline.
    const struct {
        const char *address;
        const char *title;
        const char *firstLine;
    } pages[] = {
        {"help://system-functions/mid", "Mid$", "name$ = \"Morvane\""},
        {"help://system-functions/open-file", "OpenFile", "h% = OpenFile(\"scores.txt\", True)"},
        {"help://system-functions/draw-image-ex", "DrawImageEx", "Graphics 320, 240"},
        {"help://system-functions/create-physics-box", "CreatePhysicsBox",
         "world% = CreatePhysicsWorld(0, 600)"},
    };
    for (const auto &shown : pages) {
        const QString address = QString::fromLatin1(shown.address);
        SCOPED_TRACE(shown.address);
        openAndPicture(address, u"help-"_s + address.section(u'/', -1) + u"-window.png"_s);
        EXPECT_EQ(selectedTitle(), QString::fromLatin1(shown.title));
        expectColouredSamples();
        expectCopyFillsTheClipboard(QString::fromLatin1(shown.firstLine));
    }
}

} // namespace
} // namespace Morvane
