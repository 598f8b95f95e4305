#pragma once

#include <QPalette>

namespace Morvane {

// The light or dark look of the controls the style sheet leaves to the widget style.
enum class ThemeVariant { Default, Light, Dark };

// Fusion's light palette with the light accent, or a dark palette; Default follows the
// style's own palette.
QPalette themeVariantPalette(ThemeVariant variant);

} // namespace Morvane
