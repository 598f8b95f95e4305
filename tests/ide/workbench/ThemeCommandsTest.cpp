#include "MainWindowTestSupport.h"

#include "app/UserPreferencesStore.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::MainWindowTest;
using Testing::nearlyEqual;

using ThemeCommands = MainWindowTest;

// Chooses a menu item the way a click does: from the event loop, outside any caller.
void chooseLater(QAction *item) {
    QMetaObject::invokeMethod(item, &QAction::trigger, Qt::QueuedConnection);
}

QColor barColour(MainWindow &window, const char *bar) {
    QWidget *part = window.findChild<QWidget *>(QLatin1String(bar));
    return part->grab().toImage().pixelColor(2, 2);
}

TEST_F(ThemeCommands, FrappeRecoloursTheBarsAndNamesTheFlavourWithoutItsAccent) {
    const QColor classic = brush(u"ButtonFaceBrush"_s);
    chooseLater(control<QAction>("frappeThemeMenuItem"));
    ASSERT_TRUE(waitForStatus(u"Theme changed to Frappe."_s));
    EXPECT_EQ(app().CurrentThemeFlavor(), CatppuccinThemeFlavor::Frappe);
    EXPECT_EQ(UserPreferencesStore::Load().ThemeFlavor, CatppuccinThemeFlavor::Frappe);
    const QColor frappe = brush(u"ButtonFaceBrush"_s);
    ASSERT_NE(frappe, classic);
    for (const char *bar : {"MainMenuBar", "toolbarBorder", "statusBarBorder"})
        EXPECT_TRUE(nearlyEqual(barColour(window(), bar), frappe)) << bar;
    EXPECT_TRUE(nearlyEqual(barColour(window(), "AssistantTranscriptScrollViewer"),
                            brush(u"WindowBackgroundBrush"_s)));

    const std::pair<const char *, QString> others[] = {{"latteThemeMenuItem", u"Latte"_s},
                                                       {"macchiatoThemeMenuItem", u"Macchiato"_s},
                                                       {"mochaThemeMenuItem", u"Mocha"_s},
                                                       {"classicThemeMenuItem", u"Classic"_s}};
    for (const auto &[item, name] : others) {
        chooseLater(control<QAction>(item));
        EXPECT_TRUE(waitForStatus(u"Theme changed to "_s + name + u'.')) << item;
    }
}

TEST_F(ThemeCommands, AThemeWhoseSaveFailsIsReportedOnceAndTheWindowStays) {
    // A folder where the file should be makes every save fail.
    QFile::remove(dataHome.preferencesFile());
    ASSERT_TRUE(QDir().mkpath(dataHome.preferencesFile()));
    const QString before = output();
    chooseLater(control<QAction>("mochaThemeMenuItem"));
    ASSERT_TRUE(waitForStatus(u"Operation failed."_s));
    QTest::qWait(20);
    const QString added = output().mid(before.size());
    EXPECT_TRUE(added.startsWith(u"\nOperation failed: "_s)) << added.toStdString();
    EXPECT_EQ(added.count(u"Operation failed"_s), 1);
    EXPECT_EQ(Testing::crashRecordCount(dataHome.crashLogFile()), 1);
    EXPECT_TRUE(window().isVisible());
    // The colours changed before the save failed.
    EXPECT_EQ(app().CurrentThemeFlavor(), CatppuccinThemeFlavor::Mocha);
    QDir().rmdir(dataHome.preferencesFile());
}

} // namespace
} // namespace Morvane
