/*
 * Converts theme flavours to names and back through one table, so both directions share the same
 * spelling.
 */
#include "CatppuccinThemeFlavor.h"

#include "support/EnumNames.h"

#include <array>

namespace Morvane {

namespace {

// The order must match the enum's values, because parsing casts the position straight to a
// flavour: "mocha" is found at index 4 and becomes Mocha.
constexpr std::array<const char *, 5> flavorNames = {"Classic", "Latte", "Frappe", "Macchiato",
                                                     "Mocha"};

} // namespace

QString toString(CatppuccinThemeFlavor flavor) {
    return enumName(flavor, flavorNames);
}

std::optional<CatppuccinThemeFlavor> parseCatppuccinThemeFlavor(const QString &text) {
    const QString name = text.trimmed();
    for (std::size_t index = 0; index < flavorNames.size(); ++index) {
        if (name.compare(QLatin1String(flavorNames[index]), Qt::CaseInsensitive) == 0)
            return static_cast<CatppuccinThemeFlavor>(index);
    }
    return std::nullopt;
}

} // namespace Morvane
