/*
 * Checks the preferences record by itself, without file or secret store: its defaults, comparison
 * by value, and its text form. It also covers turning theme flavour names into text and back.
 */
#include "app/UserPreferences.h"

#include <gtest/gtest.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;

// The settings expected to be false here, apart from UseTabs, are optionals, so false means that
// no value is set.
TEST(UserPreferences, TheDefaultRecordHoldsTheStandardSettings) {
    const UserPreferences defaults;
    EXPECT_FALSE(defaults.ToolchainPath);
    EXPECT_TRUE(defaults.SaveOnRun);
    EXPECT_TRUE(defaults.TrimTrailingSpacesOnSave);
    EXPECT_FALSE(defaults.ThemeFlavor);
    EXPECT_FALSE(defaults.EditorFontFamily);
    EXPECT_FALSE(defaults.EditorFontSize);
    EXPECT_TRUE(defaults.ShowLineNumbers && defaults.ShowScopeGuides &&
                defaults.ShowRoutineSeparators && defaults.AutoIndent &&
                defaults.AutoCloseControlBlocks);
    EXPECT_FALSE(defaults.UseTabs);
    EXPECT_EQ(defaults.IndentSize, 4);
    EXPECT_TRUE(defaults.AssistantAgentMode && defaults.AssistantAllowEdits &&
                defaults.AssistantAllowCommands);
    EXPECT_FALSE(defaults.AssistantCachedToken);
    EXPECT_FALSE(defaults.AssistantCachedLogin);
}

TEST(UserPreferences, ACopyWithAChangeDiffersOnlyThereAndLeavesTheOriginal) {
    const UserPreferences original;
    UserPreferences changed = original;
    changed.ThemeFlavor = CatppuccinThemeFlavor::Mocha;
    EXPECT_NE(changed, original);
    EXPECT_FALSE(original.ThemeFlavor);
    // Clearing the optional must make the copy equal again, so unset is a state of its own and not
    // a flavour.
    changed.ThemeFlavor.reset();
    EXPECT_EQ(changed, original);

    // Two sizes set separately compare by value.
    UserPreferences sized = original;
    sized.EditorFontSize = 14.0;
    UserPreferences sameSize = original;
    sameSize.EditorFontSize = 14.0;
    EXPECT_EQ(sized, sameSize);
}

// The text form can end up in logs or test output, so a token that is set appears as ***.
TEST(UserPreferences, TheTextFormNamesEveryFieldButNeverShowsTheToken) {
    UserPreferences preferences;
    preferences.ThemeFlavor = CatppuccinThemeFlavor::Latte;
    preferences.AssistantCachedToken = u"gho_secret123"_s;
    preferences.AssistantCachedLogin = u"octo"_s;
    const QString text = preferences.toString();
    EXPECT_TRUE(text.startsWith(u"UserPreferences { ToolchainPath = , SaveOnRun = True"_s))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"ThemeFlavor = Latte"_s));
    EXPECT_TRUE(text.contains(u"AssistantCachedToken = ***, AssistantCachedLogin = octo }"_s));
    EXPECT_FALSE(text.contains(u"gho_secret123"_s));
    // An unset token prints as nothing, which keeps it distinct from a hidden one.
    EXPECT_TRUE(UserPreferences().toString().contains(u"AssistantCachedToken = ,"_s));
}

TEST(CatppuccinThemeFlavor, NamesParseIgnoringCaseAndSurroundingSpace) {
    EXPECT_EQ(toString(CatppuccinThemeFlavor::Macchiato), u"Macchiato"_s);
    // A value without a name prints as its number, but parsing does not take numbers back: "4" is
    // refused below.
    EXPECT_EQ(toString(static_cast<CatppuccinThemeFlavor>(9)), u"9"_s);
    EXPECT_EQ(parseCatppuccinThemeFlavor(u" mocha "_s), CatppuccinThemeFlavor::Mocha);
    EXPECT_EQ(parseCatppuccinThemeFlavor(u"FRAPPE"_s), CatppuccinThemeFlavor::Frappe);
    EXPECT_FALSE(parseCatppuccinThemeFlavor(u"4"_s));
    EXPECT_FALSE(parseCatppuccinThemeFlavor(u"Purple"_s));
    EXPECT_FALSE(parseCatppuccinThemeFlavor(QString()));
}

} // namespace
} // namespace Morvane
