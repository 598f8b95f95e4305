#pragma once

#include <QString>

namespace Morvane {

class ThemeBrushRegistry;

// The application's one style sheet: the shell's style rules with the registry's theme
// colours filled in. Style classes are the "class" property (see StyleClasses.h); a rule's
// drop shadows and dimming are graphics effects (see StyleEffects.h), and an icon in a
// toolbar button takes that button's text colour itself (see MaterialIconWidget.h). A
// widget names the theme colour of its background or border in the property
// themeBackground or themeBorderBrush.
QString applicationStyleSheet(const ThemeBrushRegistry &brushes);

} // namespace Morvane
