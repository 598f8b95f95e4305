/*
 * Checks the main window's layout and colours from outside. A test changes the window or one of
 * its controls, waits a few milliseconds for the layout to follow, and then compares sizes,
 * positions or pixels of a picture. The last test also saves its pictures in the build folder.
 */
#include "MainWindowTestSupport.h"

#include "workbench/ElidingTextBlock.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::color;
using Testing::MainWindowTest;
using Testing::nearlyEqual;

using MainWindowGeometry = MainWindowTest;

// Where the window's pictures go for people to look at.
QString screenshotPath(const QString &flavor) {
    const QString folder = QStringLiteral(MORVANE_BINARY_DIR "/screenshots");
    // Saving does not create folders, so this one is made first; it does no harm if it exists. For
    // a dialog the flavor also carries the dialog's class name.
    QDir().mkpath(folder);
    return folder + u"/main-window-"_s + flavor + u".png"_s;
}

TEST_F(MainWindowGeometry, TheWindowNeverShrinksBelowItsMinimum) {
    // The request is below the minimum of 1080 by 720 on purpose, so the window has to stop there
    // and still leave the inner panes their share.
    window().resize(600, 400);
    QTest::qWait(20);
    EXPECT_GE(window().width(), 1080);
    EXPECT_GE(window().height(), 720);
    EXPECT_GE(control<QWidget>("EditorPaneGrid")->width(), 200);
    EXPECT_GE(control<QWidget>("messagesBorder")->height(), 80);
}

TEST_F(MainWindowGeometry, SwappingDebugForStopKeepsTheSegmentsWidth) {
    auto *segment = control<QFrame>("buildSegmentBar");
    auto *debug = control<QPushButton>("DebugProgramButton");
    auto *stop = control<QPushButton>("StopProgramButton");
    const QRect before = segment->geometry();
    EXPECT_EQ(debug->width(), 84);
    // The buttons are swapped by hand, without running a program. Both are 84 wide, so the bar
    // around them has no reason to resize.
    debug->hide();
    stop->show();
    QTest::qWait(20);
    EXPECT_EQ(stop->width(), 84);
    EXPECT_EQ(segment->geometry(), before);
}

TEST_F(MainWindowGeometry, ALongParameterHintEndsInAnEllipsisAndMovesNoOtherCell) {
    const char *cells[] = {"caretPositionCell", "documentStateCell", "insertModeCell"};
    QList<QRect> before;
    for (const char *cell : cells)
        before.append(control<QWidget>(cell)->geometry());
    auto *hint = control<ElidingTextBlock>("ParameterHintTextBlock");
    QList<TextRun> runs;
    // Forty runs are far more than the cell can show. The flag is set on run 3 alone, so the check
    // below can tell whether it survives the cut.
    for (int index = 0; index < 40; ++index)
        runs.append({u"Parameter%1, "_s.arg(index), index == 3});
    hint->setRuns(runs);
    QTest::qWait(20);
    for (int index = 0; index < int(std::size(cells)); ++index)
        EXPECT_EQ(control<QWidget>(cells[index])->geometry(), before[index]) << cells[index];
    const QList<TextRun> shown = hint->displayedRuns();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last().Text, u"\u2026"_s);
    EXPECT_LT(shown.size(), runs.size());
    // value gives an empty run when the list is too short, so that case fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(shown.value(3), runs[3]);
}

TEST_F(MainWindowGeometry, ScreenshotsInClassicAndMochaShowTheThemesBars) {
    for (const CatppuccinThemeFlavor flavor :
         {CatppuccinThemeFlavor::Classic, CatppuccinThemeFlavor::Mocha}) {
        SCOPED_TRACE(toString(flavor).toStdString());
        app().ApplyThemeFlavor(flavor, true);
        window().AppendOutput(u"Build succeeded: /tmp/example"_s);
        QTest::qWait(50);
        const QImage shot = window().grab().toImage();
        ASSERT_TRUE(shot.save(screenshotPath(toString(flavor).toLower())));

        const auto at = [&](const char *name, QPoint offset) {
            QWidget *part = control<QWidget>(name);
            // The position in the window is used directly as a pixel of the picture, which holds
            // at a device pixel ratio of 1.
            return shot.pixelColor(part->mapTo(&window(), offset));
        };
        EXPECT_TRUE(nearlyEqual(at("MainMenuBar", {2, 2}), brush(u"ButtonFaceBrush"_s)));
        EXPECT_TRUE(nearlyEqual(at("toolbarBorder", {1, 3}), brush(u"ButtonFaceBrush"_s)));
        EXPECT_TRUE(nearlyEqual(at("statusBarBorder", {3, 3}), brush(u"ButtonFaceBrush"_s)));
        for (const char *dialog : {"PreferencesMenuItem", "aboutMenuItem"}) {
            control<QAction>(dialog)->trigger();
            QDialog *shown = openedDialog<QDialog>();
            ASSERT_NE(shown, nullptr);
            QTest::qWait(20);
            // Keeps what follows the last pair of colons: Morvane::SomeDialog would give
            // somedialog.
            const QString name = QString::fromLatin1(shown->metaObject()->className())
                                     .section(u"::"_s, -1)
                                     .toLower();
            ASSERT_TRUE(
                shown->grab().save(screenshotPath(toString(flavor).toLower() + u'-' + name)));
            shown->reject();
            // findChild also finds hidden dialogs, so this waits until the old one is deleted and
            // cannot be taken for the next.
            ASSERT_TRUE(waitFor([&] { return !window().findChild<QDialog *>(); }));
        }
        const QWidget *output = control<QPlainTextEdit>("OutputTextBox")->viewport();
        // Near the bottom right corner, away from the short line of output. The picture was taken
        // before the dialogs opened.
        EXPECT_TRUE(nearlyEqual(shot.pixelColor(output->mapTo(
                                    &window(), QPoint(output->width() - 4, output->height() - 4))),
                                brush(u"OutputBackgroundBrush"_s)));
    }
}

} // namespace
} // namespace Morvane
