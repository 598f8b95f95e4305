/*
 * Checks the version text and the About dialog. Version strings are formatted directly, while the
 * dialog is opened through the main window's menu action and then examined by the object names of
 * its widgets. The command reports its status only once the dialog has closed, so the tests first
 * find the open dialog, then close it and wait for the status.
 */
#include "MainWindowTestSupport.h"

#include "app/AboutWindow.h"
#include "help/AppVersionText.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::MainWindowTest;

TEST(AppVersion, TrailingZeroNumbersAreDroppedButTheFirstStays) {
    const std::pair<QString, QString> versions[] = {
        {u"1.4.0.0"_s, u"1.4"_s},   {u"2.0.0.0"_s, u"2"_s},
        {u"1.0.3.0"_s, u"1.0.3"_s}, {u"3.2.0.1"_s, u"3.2.0.1"_s},
        {u"0.0.0.0"_s, u"0"_s},     {u"0.1.0"_s, u"0.1"_s},
        {u"7"_s, u"7"_s},           {u""_s, u"0.0.0"_s},
        {u"1.x"_s, u"0.0.0"_s},     {u"1.2.3.4.5"_s, u"0.0.0"_s},
        {u"1..2"_s, u"0.0.0"_s},    {u"-1.0"_s, u"0.0.0"_s}};
    for (const auto &[version, text] : versions)
        EXPECT_EQ(formatAppVersionText(version), text) << version.toStdString();
    // The macro is a plain string literal; joining it with its neighbours gives it the u prefix
    // and the _s suffix.
    EXPECT_EQ(GetAppVersionText(), formatAppVersionText(u"" MORVANE_PROJECT_VERSION ""_s));
    EXPECT_EQ(MainWindow::AppVersionText(), GetAppVersionText());
}

using AboutCommand = MainWindowTest;

TEST_F(AboutCommand, ShowsTheVersionAndTheLogoOverTheWindowAndReportsWhenClosed) {
    control<QAction>("aboutMenuItem")->trigger();
    auto *about = openedDialog<AboutWindow>();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), u"About Morvane IDE"_s);
    EXPECT_TRUE(about->isModal());
    EXPECT_EQ(about->width(), 420);
    EXPECT_EQ(about->findChild<QLabel *>(u"VersionTextBlock"_s)->text(),
              u"Version "_s + GetAppVersionText());
    const QLabel *logo = about->findChild<QLabel *>(u"LogoImage"_s);
    EXPECT_EQ(logo->pixmap().size(), QSize(160, 160));
    // The dialog is still open here, so the command has not reported yet.
    EXPECT_EQ(status(), u"Ready."_s);

    QTest::mouseClick(about->findChild<QPushButton *>(u"okButton"_s), Qt::LeftButton);
    ASSERT_TRUE(waitForStatus(u"About Morvane IDE."_s));
    EXPECT_TRUE(output().endsWith(u"\n\nDisplayed About Morvane IDE dialog."_s));
    EXPECT_TRUE(window().findChildren<AboutWindow *>().isEmpty());
}

TEST_F(AboutCommand, AMissingLogoLeavesTheImageEmptyAndABrokenOneFailsTheCommand) {
    QTemporaryDir folder;
    // The logo path points into a new, empty folder, so the file is missing when the dialog is
    // first opened.
    rebuildWindow({folder.filePath(u"MVLogo.png"_s), std::nullopt, nullptr, nullptr, nullptr});
    control<QAction>("aboutMenuItem")->trigger();
    auto *about = openedDialog<AboutWindow>();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->findChild<QLabel *>(u"LogoImage"_s)->pixmap().isNull());
    about->close();
    ASSERT_TRUE(waitForStatus(u"About Morvane IDE."_s));

    // The same window is used again, so this also shows that the logo is read each time the
    // command runs. The bytes begin like a PNG but cannot be decoded.
    Testing::writeBytes(folder.filePath(u"MVLogo.png"_s), "\x89PNG but not really");
    control<QAction>("aboutMenuItem")->trigger();
    ASSERT_TRUE(waitForStatus(u"Operation failed."_s));
    // The decoder's own reason is taken from the end of the actual output, so the test fixes the
    // message around it without depending on its wording.
    EXPECT_TRUE(output().endsWith(u"\nOperation failed: Cannot decode the logo '"_s +
                                  folder.filePath(u"MVLogo.png"_s) + u"': "_s +
                                  output().section(u"': "_s, -1)));
    EXPECT_TRUE(window().findChildren<AboutWindow *>().isEmpty());
}

} // namespace
} // namespace Morvane
