/*
 * Maps the palette of one flavour to a list of brush keys and colours. Most of the mapping is
 * shared by the flavours; Classic and Latte depart from it through conditions inside the list. The
 * list is built anew on each call and holds its own copies, so a caller may keep or change it
 * freely.
 */
#include "ThemeBrushColors.h"

#include "CatppuccinPalette.h"

namespace Morvane {

std::vector<ThemeBrushColor> themeBrushColors(CatppuccinThemeFlavor flavor) {
    const CatppuccinPalette palette = catppuccinPalette(flavor);
    const bool classic = flavor == CatppuccinThemeFlavor::Classic;
    const bool latte = flavor == CatppuccinThemeFlavor::Latte;
    // Classic's editor is darker than its window, and its guides are drawn in its text colour.
    const auto fixed = [](const char *text) { return QColor::fromString(QLatin1String(text)); };
    // Latte takes Base for the selected tab and for the selected completion's text, where the
    // others take Surface2 and Crust. Its scope guides are more opaque, 0x90 (about 56%) against
    // 0x78 (about 47%), while its selection is fainter, 0x30 (about 19%) against 0x40 (about 25%).
    // The keys must match the registry's spelling exactly, since its setColor refuses an unknown
    // one.
    return {
        {QStringLiteral("WindowBackgroundBrush"), palette.Base},
        {QStringLiteral("WindowForegroundBrush"), palette.Text},
        {QStringLiteral("ButtonFaceBrush"), palette.Mantle},
        {QStringLiteral("ButtonShadowBrush"), palette.Surface2},
        {QStringLiteral("ControlBackgroundBrush"), palette.Surface0},
        {QStringLiteral("ControlForegroundBrush"), palette.Text},
        {QStringLiteral("TabHoverBackgroundBrush"), palette.Surface1},
        {QStringLiteral("TabActiveBackgroundBrush"), palette.Surface2},
        {QStringLiteral("TabSelectedBackgroundBrush"), latte ? palette.Base : palette.Surface2},
        {QStringLiteral("CheckAccentBrush"), palette.Mauve},
        {QStringLiteral("RunAccentBrush"), palette.Green},
        {QStringLiteral("StopAccentBrush"), palette.Red},
        {QStringLiteral("EditorBackgroundBrush"), classic ? fixed("#2a4468") : palette.Base},
        {QStringLiteral("EditorForegroundBrush"), classic ? fixed("#dbe9ff") : palette.Text},
        {QStringLiteral("LineNumberForegroundBrush"), classic ? fixed("#fffffe") : palette.Text},
        {QStringLiteral("ScopeGuideBrush"),
         withAlpha(classic ? palette.Text : palette.Surface2, latte ? 0x90 : 0x78)},
        {QStringLiteral("OutputBackgroundBrush"), palette.Base},
        {QStringLiteral("OutputForegroundBrush"), palette.Text},
        {QStringLiteral("SelectionBackgroundBrush"), withAlpha(palette.Blue, latte ? 0x30 : 0x40)},
        {QStringLiteral("SelectionForegroundBrush"), palette.Text},
        {QStringLiteral("SelectionBorderBrush"), palette.Lavender},
        {QStringLiteral("CurrentLineBackgroundBrush"), palette.Mantle},
        {QStringLiteral("CurrentLineBorderBrush"), palette.Crust},
        {QStringLiteral("CommentForegroundBrush"), palette.Green},
        {QStringLiteral("KeywordForegroundBrush"), palette.Red},
        {QStringLiteral("StringForegroundBrush"), palette.Peach},
        {QStringLiteral("NumberForegroundBrush"), palette.Mauve},
        {QStringLiteral("BooleanForegroundBrush"), palette.Mauve},
        {QStringLiteral("SystemFunctionForegroundBrush"), palette.Blue},
        {QStringLiteral("RuntimeConstantForegroundBrush"), palette.Peach},
        {QStringLiteral("UserRoutineForegroundBrush"), palette.Lavender},
        {QStringLiteral("CompletionSelectedBackgroundBrush"), palette.Blue},
        {QStringLiteral("CompletionSelectedForegroundBrush"), latte ? palette.Base : palette.Crust},
        {QStringLiteral("HelpHeadingBackgroundBrush"), classic ? palette.Crust : palette.Surface2},
        {QStringLiteral("HelpHeadingForegroundBrush"), palette.Text},
        {QStringLiteral("ErrorBrush"), palette.Red},
    };
}

// Works on a copy because setAlpha changes a colour in place, so a palette member can be passed
// without being altered.
QColor withAlpha(const QColor &color, quint8 alpha) {
    QColor result = color;
    result.setAlpha(alpha);
    return result;
}

} // namespace Morvane
