#pragma once

#include <QString>

#include <optional>

namespace Morvane {

// The colour theme flavours: the program's own Classic and the four published palettes.
enum class CatppuccinThemeFlavor { Classic = 0, Latte = 1, Frappe = 2, Macchiato = 3, Mocha = 4 };

// The member name ("Mocha"), or the decimal value of a value outside the members.
QString toString(CatppuccinThemeFlavor flavor);

// The flavour whose name the text is, ignoring case and surrounding white space.
std::optional<CatppuccinThemeFlavor> parseCatppuccinThemeFlavor(const QString &text);

} // namespace Morvane
