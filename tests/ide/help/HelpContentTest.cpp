/*
 * Opens the help pages that sit beside the test program and checks what a reader finds on them.
 * Each test goes through open, which reads a page into m_content and builds a shown view from it,
 * and then looks at the title, the label texts or the target of a clicked link. Clicks report
 * through m_followed, so a test can open the address it just followed as its next page.
 */
#include "HelpTestSupport.h"

#include "help/AppVersionText.h"
#include "help/HelpAddress.h"
#include "help/HelpPageContent.h"
#include "help/HelpPageView.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;

// The pages the build puts beside the program, opened in page views the way a help host
// opens them, read in DejaVu Sans.
class HelpContentTest : public ::testing::Test {
protected:
    // The font belongs to the whole application, so the old one is kept here and put back for
    // tests that run later in the same process.
    void SetUp() override {
        m_font = QApplication::font();
        QApplication::setFont(QFont(u"DejaVu Sans"_s, 10));
    }
    void TearDown() override { QApplication::setFont(m_font); }

    // Replaces m_content, so Title describes the page opened last even while an earlier view is
    // still on screen. The link action captures the fixture, so the views of one test share
    // m_followed and must not outlive the fixture.
    std::unique_ptr<HelpPageView> open(const QString &address, QSize size = QSize(900, 700)) {
        m_content = ReadHelpPageContent(m_folder, address);
        HelpPageOptions options;
        options.CodeFontFamily = u"DejaVu Sans Mono"_s;
        HelpPageActions actions;
        actions.OnLink = [this](const QString &target) { m_followed = target; };
        std::unique_ptr<HelpPageView> page(CreateHelpPageControl(
            m_folder, m_content.FilePath, m_content.Body.get(), options, actions));
        page->resize(size);
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        QCoreApplication::processEvents();
        return page;
    }

    // Clicks the link to the target, as a reader would; gives the target the page followed.
    QString follow(HelpPageView &page, const QString &target) {
        // Emptied first, so a click that reaches no link gives an empty string instead of the
        // target of the previous click.
        m_followed.clear();
        Testing::clickHelpLink(page, target);
        return m_followed;
    }

    static QStringList labelTexts(const QWidget &page) { return Testing::helpLabelTexts(page); }

    HelpFolder m_folder = HelpFolder::besideProgram();
    HelpPageContent m_content;
    QString m_followed;

private:
    QFont m_font;
};

TEST_F(HelpContentTest, WelcomeShowsTheVersionAndLeadsToTheThreeEntryPages) {
    const auto welcome = open(WelcomeHelpAddress.toString());
    EXPECT_EQ(m_content.Title, u"Welcome"_s);
    EXPECT_TRUE(labelTexts(*welcome).contains(u"Morvane IDE "_s + GetAppVersionText()))
        << labelTexts(*welcome).join(u" | ").toStdString();
    const std::pair<QString, QString> entries[] = {
        {u"help://getting-started"_s, u"Getting started"_s},
        {u"help://language-reference"_s, u"Language reference"_s},
        {u"help://system-functions"_s, u"System functions"_s},
    };
    for (const auto &[address, title] : entries) {
        // The welcome view stays open through the loop, while the view made for each entry page is
        // dropped at once: the title to check is already in m_content.
        EXPECT_EQ(follow(*welcome, address), address);
        open(address);
        EXPECT_EQ(m_content.Title, title);
    }
}

TEST_F(HelpContentTest, TheIndexLeadsToSignatureTablesAndTheConstantGroups) {
    const auto index = open(u"help://system-functions"_s);
    // A wrong target ends the test here, because m_followed is the address opened next.
    ASSERT_EQ(follow(*index, u"help://system-functions/draw-text"_s),
              u"help://system-functions/draw-text"_s);
    const auto drawText = open(m_followed);
    EXPECT_EQ(m_content.Title, u"DrawText"_s);
    const QStringList cells = labelTexts(*drawText);
    EXPECT_TRUE(cells.contains(u"Call"_s) && cells.contains(u"Result"_s));
    EXPECT_TRUE(cells.contains(
        u"DrawText(fontReference As Integer, x As Integer, y As Integer, text As String)"_s))
        << cells.join(u" | ").toStdString();

    ASSERT_EQ(follow(*index, u"help://system-functions/keyboard-constants"_s),
              u"help://system-functions/keyboard-constants"_s);
    const auto keys = open(m_followed);
    const QStringList texts = labelTexts(*keys);
    const qsizetype space = texts.indexOf(u"KEY_SPACE"_s);
    // indexOf gives -1 for a missing text, and the row check below needs a real start.
    ASSERT_GE(space, 0);
    // The four labels from KEY_SPACE on are one table row: name, decimal value, hexadecimal value
    // (32 is &H20) and meaning.
    EXPECT_EQ(texts.mid(space, 4),
              (QStringList{u"KEY_SPACE"_s, u"32"_s, u"&H20"_s, u"Space bar"_s}));
}

// The expressions page as a reader sees it, kept in the build's screenshot folder.
TEST_F(HelpContentTest, TheExpressionsPageIsDrawnWithItsTablesAndSamples) {
    const auto page = open(u"help://language-reference/expressions"_s, QSize(900, 1100));
    const QImage image = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString folder = QStringLiteral(MORVANE_BINARY_DIR "/test-screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(image.save(folder + u"/help-expressions.png"_s));
    EXPECT_EQ(m_content.Title, u"Expressions"_s);
    EXPECT_TRUE(labelTexts(*page).contains(u"Precedence"_s));
    EXPECT_TRUE(labelTexts(*page).contains(u"= <> < <= > >="_s));
}

} // namespace
} // namespace Morvane
