/*
 * Routes theme lookups through one installed provider pointer, which is not owned, with a null
 * provider standing in when none is set. Both lookup helpers ask it anew at each call, so a newly
 * installed provider takes effect at the next lookup.
 */
#include "ThemeBrushProvider.h"

namespace Morvane {

namespace {

const ThemeBrushProvider *installedProvider = nullptr;

} // namespace

std::optional<QBrush> NullThemeBrushProvider::findBrush(const QString &) const {
    return std::nullopt;
}

void installThemeBrushProvider(const ThemeBrushProvider *provider) {
    installedProvider = provider;
}

const ThemeBrushProvider &themeBrushProvider() {
    static const NullThemeBrushProvider nullProvider;
    return installedProvider ? *installedProvider : nullProvider;
}

QBrush GetThemeBrush(const QString &key, const QBrush &fallback) {
    const std::optional<QBrush> brush = themeBrushProvider().findBrush(key);
    if (!brush || brush->style() == Qt::NoBrush)
        return fallback;
    return *brush;
}

std::optional<QColor> findThemeSolidColor(const QString &key) {
    const std::optional<QBrush> brush = themeBrushProvider().findBrush(key);
    // Gradients, textures and empty brushes have no single colour to return.
    if (!brush || brush->style() != Qt::SolidPattern)
        return std::nullopt;
    return brush->color();
}

} // namespace Morvane
