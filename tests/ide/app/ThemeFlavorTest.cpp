/*
 * Checks how a flavour becomes named brushes, a widget palette, a stored preference and a change
 * signal. The tests call ApplyThemeFlavor, whose second argument asks for the signal, and compare
 * the brushes with hex colours or palette fields. The ThemeTest fixture starts each test in
 * Classic with default preferences, so Classic's colours hold until the first change. The repeat
 * and failure cases pin down the steps of a change: the brushes and the preferences in memory
 * change even if the save throws, while the signal is sent only when no save fails.
 */
#include "ThemeTestSupport.h"

#include "app/ThemeBrushColors.h"
#include "app/UserPreferencesStore.h"

#include "support/Errors.h"

#include <QFile>
#include <QFrame>
#include <QSignalSpy>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::color;
using Testing::ThemeTest;

// The last entry is a number outside the listed flavours. It takes Mocha's colours, and the tests
// run it beside the real ones to cover that fallback.
constexpr CatppuccinThemeFlavor allFlavors[] = {
    CatppuccinThemeFlavor::Classic, CatppuccinThemeFlavor::Latte,
    CatppuccinThemeFlavor::Frappe,  CatppuccinThemeFlavor::Macchiato,
    CatppuccinThemeFlavor::Mocha,   static_cast<CatppuccinThemeFlavor>(9)};

using ThemeFlavors = ThemeTest;

TEST_F(ThemeFlavors, MochaGivesEveryBrushItsColour) {
    app().ApplyThemeFlavor(CatppuccinThemeFlavor::Mocha, false);
    // The rows stand in the order of entries(), so a new brush needs its row at the same position.
    // Eight digits put alpha first: #78585b70 is #585b70 at alpha 0x78, or 120 of 255.
    const std::pair<const char *, const char *> expected[] = {
        {"WindowBackgroundBrush", "#1e1e2e"},
        {"WindowForegroundBrush", "#cdd6f4"},
        {"ButtonFaceBrush", "#181825"},
        {"ButtonShadowBrush", "#585b70"},
        {"ControlBackgroundBrush", "#313244"},
        {"ControlForegroundBrush", "#cdd6f4"},
        {"TabHoverBackgroundBrush", "#45475a"},
        {"TabActiveBackgroundBrush", "#585b70"},
        {"TabSelectedBackgroundBrush", "#585b70"},
        {"CheckAccentBrush", "#cba6f7"},
        {"RunAccentBrush", "#a6e3a1"},
        {"StopAccentBrush", "#f38ba8"},
        {"Overlay0Brush", "#9ca0b0"},
        {"EditorBackgroundBrush", "#1e1e2e"},
        {"EditorForegroundBrush", "#cdd6f4"},
        {"LineNumberForegroundBrush", "#cdd6f4"},
        {"ScopeGuideBrush", "#78585b70"},
        {"OutputBackgroundBrush", "#1e1e2e"},
        {"OutputForegroundBrush", "#cdd6f4"},
        {"SelectionBackgroundBrush", "#4089b4fa"},
        {"SelectionForegroundBrush", "#cdd6f4"},
        {"SelectionBorderBrush", "#b4befe"},
        {"CurrentLineBackgroundBrush", "#181825"},
        {"CurrentLineBorderBrush", "#11111b"},
        {"CommentForegroundBrush", "#a6e3a1"},
        {"KeywordForegroundBrush", "#f38ba8"},
        {"StringForegroundBrush", "#fab387"},
        {"NumberForegroundBrush", "#cba6f7"},
        {"BooleanForegroundBrush", "#cba6f7"},
        {"SystemFunctionForegroundBrush", "#89b4fa"},
        {"RuntimeConstantForegroundBrush", "#fab387"},
        {"UserRoutineForegroundBrush", "#b4befe"},
        {"CompletionSelectedBackgroundBrush", "#89b4fa"},
        {"CompletionSelectedForegroundBrush", "#11111b"},
        {"HelpHeadingBackgroundBrush", "#585b70"},
        {"HelpHeadingForegroundBrush", "#cdd6f4"},
        {"ErrorBrush", "#f38ba8"},
    };
    // Equal sizes are required before the loop, which would otherwise index past the end of
    // entries() if a brush were missing.
    ASSERT_EQ(app().brushes().entries().size(), std::size(expected));
    for (std::size_t index = 0; index < std::size(expected); ++index) {
        const auto &[key, text] = expected[index];
        // The entry at this position checks the order, and the lookup by key on the next line
        // checks the colour.
        EXPECT_EQ(app().brushes().entries()[index].Key, QLatin1String(key));
        EXPECT_EQ(brush(QLatin1String(key)), color(text)) << key;
    }
}

TEST_F(ThemeFlavors, EachFlavourTakesItsPaletteWithItsOwnSpecialRows) {
    using Field = QColor CatppuccinPalette::*;
    // Pairs a brush key with the palette member it must equal in all flavours. Brushes whose
    // source changes with the flavour, such as EditorBackgroundBrush, are left out and checked by
    // hex value in the next test.
    const std::pair<const char *, Field> paletteRows[] = {
        {"WindowBackgroundBrush", &CatppuccinPalette::Base},
        {"WindowForegroundBrush", &CatppuccinPalette::Text},
        {"ButtonFaceBrush", &CatppuccinPalette::Mantle},
        {"ButtonShadowBrush", &CatppuccinPalette::Surface2},
        {"ControlBackgroundBrush", &CatppuccinPalette::Surface0},
        {"ControlForegroundBrush", &CatppuccinPalette::Text},
        {"TabHoverBackgroundBrush", &CatppuccinPalette::Surface1},
        {"TabActiveBackgroundBrush", &CatppuccinPalette::Surface2},
        {"CheckAccentBrush", &CatppuccinPalette::Mauve},
        {"RunAccentBrush", &CatppuccinPalette::Green},
        {"StopAccentBrush", &CatppuccinPalette::Red},
        {"OutputBackgroundBrush", &CatppuccinPalette::Base},
        {"OutputForegroundBrush", &CatppuccinPalette::Text},
        {"SelectionForegroundBrush", &CatppuccinPalette::Text},
        {"SelectionBorderBrush", &CatppuccinPalette::Lavender},
        {"CurrentLineBackgroundBrush", &CatppuccinPalette::Mantle},
        {"CurrentLineBorderBrush", &CatppuccinPalette::Crust},
        {"CommentForegroundBrush", &CatppuccinPalette::Green},
        {"KeywordForegroundBrush", &CatppuccinPalette::Red},
        {"StringForegroundBrush", &CatppuccinPalette::Peach},
        {"NumberForegroundBrush", &CatppuccinPalette::Mauve},
        {"BooleanForegroundBrush", &CatppuccinPalette::Mauve},
        {"SystemFunctionForegroundBrush", &CatppuccinPalette::Blue},
        {"RuntimeConstantForegroundBrush", &CatppuccinPalette::Peach},
        {"UserRoutineForegroundBrush", &CatppuccinPalette::Lavender},
        {"CompletionSelectedBackgroundBrush", &CatppuccinPalette::Blue},
        {"HelpHeadingForegroundBrush", &CatppuccinPalette::Text},
        {"ErrorBrush", &CatppuccinPalette::Red},
    };
    for (const CatppuccinThemeFlavor flavor : allFlavors) {
        SCOPED_TRACE(toString(flavor).toStdString());
        app().ApplyThemeFlavor(flavor, false);
        // The expected colours come straight from the palette function and not from the App's
        // brushes, so the two sides of the comparison are separate.
        const CatppuccinPalette palette = App::GetPalette(flavor);
        for (const auto &[key, field] : paletteRows)
            EXPECT_EQ(brush(QLatin1String(key)), palette.*field) << key;
        // This brush has the same colour in all flavours and no palette member behind it, so it
        // cannot be a row of the table.
        EXPECT_EQ(brush(u"Overlay0Brush"_s), color("#9ca0b0"));
        // The number 9 is kept as given here and in the preferences. It is not turned into Mocha,
        // although its colours are Mocha's.
        EXPECT_EQ(app().CurrentThemeFlavor(), flavor);
        EXPECT_EQ(app().Preferences().ThemeFlavor, flavor);
        // Latte is the one light flavour; the unknown number counts as dark.
        EXPECT_EQ(app().RequestedThemeVariant(), flavor == CatppuccinThemeFlavor::Latte
                                                     ? ThemeVariant::Light
                                                     : ThemeVariant::Dark);
    }
}

TEST_F(ThemeFlavors, ClassicAndLatteHaveColoursOfTheirOwn) {
    struct Special {
        CatppuccinThemeFlavor flavor;
        const char *key;
        const char *color;
    };
    // Brushes that do not follow one palette member everywhere. Classic's scope guide, for
    // example, is its Text colour #dbe9ff at alpha 0x78, where Mocha uses Surface2, and Latte's
    // has the stronger alpha 0x90. The rows for the number 9 repeat Mocha's values.
    const Special specials[] = {
        {CatppuccinThemeFlavor::Classic, "EditorBackgroundBrush", "#2a4468"},
        {CatppuccinThemeFlavor::Classic, "EditorForegroundBrush", "#dbe9ff"},
        {CatppuccinThemeFlavor::Classic, "LineNumberForegroundBrush", "#fffffe"},
        {CatppuccinThemeFlavor::Classic, "ScopeGuideBrush", "#78dbe9ff"},
        {CatppuccinThemeFlavor::Classic, "HelpHeadingBackgroundBrush", "#233955"},
        {CatppuccinThemeFlavor::Classic, "TabSelectedBackgroundBrush", "#6c86a6"},
        {CatppuccinThemeFlavor::Classic, "SelectionBackgroundBrush", "#408eb8e8"},
        {CatppuccinThemeFlavor::Classic, "CompletionSelectedForegroundBrush", "#233955"},
        {CatppuccinThemeFlavor::Latte, "EditorBackgroundBrush", "#eff1f5"},
        {CatppuccinThemeFlavor::Latte, "ScopeGuideBrush", "#90acb0be"},
        {CatppuccinThemeFlavor::Latte, "SelectionBackgroundBrush", "#301e66f5"},
        {CatppuccinThemeFlavor::Latte, "TabSelectedBackgroundBrush", "#eff1f5"},
        {CatppuccinThemeFlavor::Latte, "CompletionSelectedForegroundBrush", "#eff1f5"},
        {CatppuccinThemeFlavor::Latte, "HelpHeadingBackgroundBrush", "#acb0be"},
        {CatppuccinThemeFlavor::Frappe, "EditorBackgroundBrush", "#303446"},
        {CatppuccinThemeFlavor::Frappe, "ScopeGuideBrush", "#78626880"},
        {CatppuccinThemeFlavor::Macchiato, "TabSelectedBackgroundBrush", "#5b6078"},
        {CatppuccinThemeFlavor::Macchiato, "HelpHeadingBackgroundBrush", "#5b6078"},
        {static_cast<CatppuccinThemeFlavor>(9), "EditorBackgroundBrush", "#1e1e2e"},
        {static_cast<CatppuccinThemeFlavor>(9), "ScopeGuideBrush", "#78585b70"},
    };
    for (const Special &special : specials) {
        // Each row applies its own flavour first, so the rows can stand in any order.
        app().ApplyThemeFlavor(special.flavor, false);
        EXPECT_EQ(brush(QLatin1String(special.key)), color(special.color))
            << toString(special.flavor).toStdString() << " " << special.key;
    }
}

TEST_F(ThemeFlavors, LatteLightensTheWidgetPaletteWithItsAccent) {
    app().ApplyThemeFlavor(CatppuccinThemeFlavor::Latte, false);
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), color("#7287fd"));
    // Lightness runs from 0 to 255, so the bounds 160 and 96 only tell a light window from a dark
    // one and leave the exact shade open. Going back to Classic shows that the palette is also
    // darkened again.
    EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 160);
    app().ApplyThemeFlavor(CatppuccinThemeFlavor::Classic, false);
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 96);
}

TEST_F(ThemeFlavors, ANewFlavourIsStoredOnceAndSignalledOnlyWhenAsked) {
    QSignalSpy changed(&app(), &App::ThemeFlavorChanged);
    app().ApplyThemeFlavor(CatppuccinThemeFlavor::Latte, false);
    EXPECT_EQ(changed.count(), 0);
    // The flag governs the signal alone: with false the flavour is stored all the same.
    EXPECT_EQ(UserPreferencesStore::Load().ThemeFlavor, CatppuccinThemeFlavor::Latte);
    app().ApplyThemeFlavor(CatppuccinThemeFlavor::Frappe, true);
    // The count goes from 0 to 1, so the change made with true gives one signal and the earlier
    // one adds none later.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(UserPreferencesStore::Load().ThemeFlavor, CatppuccinThemeFlavor::Frappe);
}

TEST_F(ThemeFlavors, TheStoredFlavourAgainRecoloursAndSignalsWithoutWriting) {
    app().ApplyThemeFlavor(CatppuccinThemeFlavor::Mocha, false);
    // With the file gone, a second save would show by bringing it back. The red brush set next
    // shows in the same way whether the colours are really applied again.
    ASSERT_TRUE(QFile::remove(dataHome.preferencesFile()));
    app().SetBrushColor(u"WindowBackgroundBrush"_s, Qt::red);
    ASSERT_EQ(brush(u"WindowBackgroundBrush"_s), QColor(Qt::red));

    QSignalSpy changed(&app(), &App::ThemeFlavorChanged);
    // The flavour equals the one in the preferences, so there is nothing to save, but the brushes
    // are set anew and the signal is sent.
    app().ApplyThemeFlavor(CatppuccinThemeFlavor::Mocha, true);
    EXPECT_EQ(brush(u"WindowBackgroundBrush"_s), color("#1e1e2e"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(QFile::exists(dataHome.preferencesFile()));
}

TEST_F(ThemeFlavors, AFailedSaveRecoloursButDoesNotSignal) {
    // While this second data home exists, the preferences go to its folder, where a folder in the
    // place of the file makes the save throw.
    Testing::TemporaryDataHome unwritable;
    QDir().mkpath(unwritable.preferencesFile());
    QSignalSpy changed(&app(), &App::ThemeFlavorChanged);
    EXPECT_THROW(app().ApplyThemeFlavor(CatppuccinThemeFlavor::Frappe, true), IoError);
    // By the time the exception leaves, the colours, the current flavour, the preferences in
    // memory and the theme variant have all changed. Only the signal is missing, so its listeners
    // hear nothing of a flavour that was not stored.
    EXPECT_EQ(brush(u"WindowBackgroundBrush"_s), color("#303446"));
    EXPECT_EQ(app().CurrentThemeFlavor(), CatppuccinThemeFlavor::Frappe);
    EXPECT_EQ(app().Preferences().ThemeFlavor, CatppuccinThemeFlavor::Frappe);
    EXPECT_EQ(app().RequestedThemeVariant(), ThemeVariant::Dark);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(ThemeFlavors, AWidgetPaintedBeforeAChangeShowsTheNewColourUntouched) {
    QFrame panel;
    panel.setProperty("class", u"shell-panel"_s);
    panel.resize(40, 40);
    // This first grab matters, because a colour kept from an earlier painting could only show up
    // as stale after it. The value is Classic's Mantle, the source of ButtonFaceBrush. The point
    // is the middle of the 40 by 40 panel, away from its edges.
    EXPECT_EQ(Testing::pixelAt(panel, {20, 20}), color("#304b70"));
    app().ApplyThemeFlavor(CatppuccinThemeFlavor::Mocha, true);
    EXPECT_EQ(Testing::pixelAt(panel, {20, 20}), color("#181825"));
    // Changing a single brush has to reach the painted widget too, without a change of flavour.
    app().SetBrushColor(u"ButtonFaceBrush"_s, color("#123456"));
    EXPECT_EQ(Testing::pixelAt(panel, {20, 20}), color("#123456"));
}

TEST_F(ThemeFlavors, DrawingAddOnsFindTheApplicationsBrushes) {
    app().ApplyThemeFlavor(CatppuccinThemeFlavor::Latte, false);
    // Magenta differs from the colours expected of the known keys, so a lookup that wrongly falls
    // back cannot pass by chance.
    const QBrush fallback(Qt::magenta);
    EXPECT_EQ(GetThemeBrush(u"StopAccentBrush"_s, fallback).color(), color("#d20f39"));
    EXPECT_EQ(findThemeSolidColor(u"ScopeGuideBrush"_s), color("#90acb0be"));
    EXPECT_EQ(GetThemeBrush(u"NoSuchBrush"_s, fallback), fallback);
}

TEST_F(ThemeFlavors, AnUnknownKeyRecoloursNothing) {
    app().SetBrushColor(u"NoSuchBrush"_s, Qt::red);
    // Setting an unknown key does not create it, so the lookup stays empty. ErrorBrush stands for
    // the known brushes and still has Classic's red.
    EXPECT_FALSE(app().brushes().color(u"NoSuchBrush"_s));
    EXPECT_EQ(brush(u"ErrorBrush"_s), color("#d78c8c"));
}

// rgba() packs the channels as 0xAARRGGBB. In the second case the old alpha 0x40 gives way to 0xff
// and is not multiplied with it, while aabbcc stays the same.
TEST(ThemeColours, WithAlphaReplacesOnlyTheAlpha) {
    EXPECT_EQ(App::WithAlpha(color("#112233"), 0x80).rgba(), 0x80112233u);
    EXPECT_EQ(App::WithAlpha(color("#40aabbcc"), 0xff).rgba(), 0xffaabbccu);
}

TEST(ThemeColours, APaletteHasValueEqualityATextFormAndMochaForUnknownFlavours) {
    const auto classic = App::GetPalette(CatppuccinThemeFlavor::Classic);
    EXPECT_EQ(classic, App::GetPalette(CatppuccinThemeFlavor::Classic));
    // Palettes that compare equal must hash equal, or they could not serve as keys in a QHash.
    EXPECT_EQ(qHash(classic), qHash(App::GetPalette(CatppuccinThemeFlavor::Classic)));
    EXPECT_NE(classic, App::GetPalette(CatppuccinThemeFlavor::Latte));
    EXPECT_EQ(App::GetPalette(static_cast<CatppuccinThemeFlavor>(9)),
              App::GetPalette(CatppuccinThemeFlavor::Mocha));
    // The text fixes the order of the members and writes each colour with its alpha first, so
    // adding or moving a member changes this string.
    EXPECT_EQ(classic.toString(),
              u"CatppuccinPalette { Blue = #ff8eb8e8, Green = #ff8fcf92, Lavender = #ffb2bdf1, "
              "Mauve = #ffc5a5d9, Peach = #ffd9b37f, Red = #ffd78c8c, Surface0 = #ff486382, "
              "Surface1 = #ff597393, Surface2 = #ff6c86a6, Text = #ffdbe9ff, Base = #ff355377, "
              "Mantle = #ff304b70, Crust = #ff233955 }"_s);
    const auto latte = App::GetPalette(CatppuccinThemeFlavor::Latte);
    // Single members of the other palettes are spot-checked here.
    EXPECT_EQ(latte.Lavender, color("#7287fd"));
    EXPECT_EQ(App::GetPalette(CatppuccinThemeFlavor::Macchiato).Crust, color("#181926"));
    EXPECT_EQ(App::GetPalette(CatppuccinThemeFlavor::Frappe).Peach, color("#ef9f76"));
}

} // namespace
} // namespace Morvane
