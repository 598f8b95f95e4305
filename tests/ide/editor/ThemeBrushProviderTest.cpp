/*
 * Checks that theme lookups by key return the brush of the installed theme, and the caller's
 * fallback or no value when there is no theme or no usable brush.
 */
#include "TestThemeBrushes.h"

#include "editor/ThemeBrushProvider.h"

#include <QLinearGradient>

#include <gtest/gtest.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;

TEST(ThemeBrushes, WithoutAnApplicationThemeEveryLookupGivesItsFallback) {
    const QBrush fallback(QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(GetThemeBrush(u"KeywordForegroundBrush"_s, fallback), fallback);
    EXPECT_FALSE(findThemeSolidColor(u"StopAccentBrush"_s));
    EXPECT_FALSE(NullThemeBrushProvider().findBrush(u"ErrorBrush"_s));
}

TEST(ThemeBrushes, TheInstalledThemeAnswersItsKeysAndFallsBackForTheRest) {
    QLinearGradient gradient(0, 0, 1, 1);
    gradient.setColorAt(0, Qt::red);
    gradient.setColorAt(1, Qt::blue);
    const QBrush fallback(Qt::black);
    const QBrush stop(QColor(0xD1, 0x34, 0x38));
    {
        // The theme is in force for the lifetime of this object. The inner block ends it, so the
        // last check can see the same key fall back again.
        Testing::TestThemeBrushes theme({{u"StopAccentBrush"_s, stop},
                                         {u"GradientBrush"_s, QBrush(gradient)},
                                         {u"EmptyBrush"_s, QBrush()}});
        EXPECT_EQ(GetThemeBrush(u"StopAccentBrush"_s, fallback), stop);
        EXPECT_EQ(GetThemeBrush(u"MissingBrush"_s, fallback), fallback);
        // A default QBrush has the style Qt::NoBrush, and a key that holds one is treated like a
        // missing key.
        EXPECT_EQ(GetThemeBrush(u"EmptyBrush"_s, fallback), fallback);
        EXPECT_EQ(GetThemeBrush(u"GradientBrush"_s, fallback).style(), Qt::LinearGradientPattern);

        EXPECT_EQ(findThemeSolidColor(u"StopAccentBrush"_s), stop.color());
        // A colour is taken only from a solid colour brush.
        EXPECT_FALSE(findThemeSolidColor(u"GradientBrush"_s));
        // There is no fallback argument here, so a missing key gives an empty result that the
        // caller must test.
        EXPECT_FALSE(findThemeSolidColor(u"MissingBrush"_s));
    }
    EXPECT_EQ(GetThemeBrush(u"StopAccentBrush"_s, fallback), fallback);
}

} // namespace
} // namespace Morvane
