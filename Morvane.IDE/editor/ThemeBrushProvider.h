#pragma once

#include <QBrush>
#include <QColor>
#include <QString>

#include <optional>

namespace Morvane {

// The named brushes of the application's current theme variant. The application object
// implements it; drawing add-ons look brushes up by key and keep a fallback of their own.
class ThemeBrushProvider {
public:
    virtual ~ThemeBrushProvider() = default;

    // The brush under the key, or none when the theme has no brush of that name.
    virtual std::optional<QBrush> findBrush(const QString &key) const = 0;
};

// Knows no brush, so every lookup gives its fallback: stands in while no application
// object is running.
class NullThemeBrushProvider final : public ThemeBrushProvider {
public:
    std::optional<QBrush> findBrush(const QString &key) const override;
};

// Makes the provider the one every lookup asks (none restores the null provider). It
// must outlive its installation; UI thread only.
void installThemeBrushProvider(const ThemeBrushProvider *provider);
const ThemeBrushProvider &themeBrushProvider();

// The theme's brush under the key, or the fallback when the key is missing or its value
// paints nothing.
QBrush GetThemeBrush(const QString &key, const QBrush &fallback);

// The colour of the theme's brush under the key when that brush is a solid colour.
std::optional<QColor> findThemeSolidColor(const QString &key);

} // namespace Morvane
