/*
 * Keeps the colours in a vector, which preserves definition order, and a hash from key to vector
 * position, which serves the lookups. The constructor fills both together, and afterwards only the
 * colour of an entry changes, so the stored positions stay valid for the registry's whole life.
 */
#include "ThemeBrushRegistry.h"

namespace Morvane {

ThemeBrushRegistry::ThemeBrushRegistry() {
    // Eight-digit values put the alpha first: "#90acb0be" is the colour "#acb0be" with alpha 0x90.
    // Six-digit values are opaque. Each key must appear once, because a repeat would leave the
    // earlier entry in the vector while the hash pointed at the later one.
    static const std::pair<const char *, const char *> initialColors[] = {
        {"WindowBackgroundBrush", "#eff1f5"},
        {"WindowForegroundBrush", "#4c4f69"},
        {"ButtonFaceBrush", "#e6e9ef"},
        {"ButtonShadowBrush", "#acb0be"},
        {"ControlBackgroundBrush", "#4c4f69"},
        {"ControlForegroundBrush", "#ffffff"},
        {"TabHoverBackgroundBrush", "#bcc0cc"},
        {"TabActiveBackgroundBrush", "#acb0be"},
        {"TabSelectedBackgroundBrush", "#eff1f5"},
        {"CheckAccentBrush", "#8839ef"},
        {"RunAccentBrush", "#40a02b"},
        {"StopAccentBrush", "#d20f39"},
        {"Overlay0Brush", "#9ca0b0"},
        {"EditorBackgroundBrush", "#eff1f5"},
        {"EditorForegroundBrush", "#4c4f69"},
        {"LineNumberForegroundBrush", "#4c4f69"},
        {"ScopeGuideBrush", "#90acb0be"},
        {"OutputBackgroundBrush", "#eff1f5"},
        {"OutputForegroundBrush", "#4c4f69"},
        {"SelectionBackgroundBrush", "#401e66f5"},
        {"SelectionForegroundBrush", "#4c4f69"},
        {"SelectionBorderBrush", "#7287fd"},
        {"CurrentLineBackgroundBrush", "#e6e9ef"},
        {"CurrentLineBorderBrush", "#dce0e8"},
        {"CommentForegroundBrush", "#40a02b"},
        {"KeywordForegroundBrush", "#d20f39"},
        {"StringForegroundBrush", "#fe640b"},
        {"NumberForegroundBrush", "#8839ef"},
        {"BooleanForegroundBrush", "#8839ef"},
        {"SystemFunctionForegroundBrush", "#1e66f5"},
        {"RuntimeConstantForegroundBrush", "#fe640b"},
        {"UserRoutineForegroundBrush", "#7287fd"},
        {"CompletionSelectedBackgroundBrush", "#1e66f5"},
        {"CompletionSelectedForegroundBrush", "#eff1f5"},
        {"HelpHeadingBackgroundBrush", "#acb0be"},
        {"HelpHeadingForegroundBrush", "#4c4f69"},
        {"ErrorBrush", "#d20f39"},
    };
    m_entries.reserve(std::size(initialColors));
    for (const auto &[key, color] : initialColors) {
        // The size before the append is the position the new entry will take: 0 for the first key,
        // 1 for the second. Swapping these two lines would shift every index by one.
        m_indexByKey.insert(QLatin1String(key), m_entries.size());
        m_entries.push_back({QLatin1String(key), QColor::fromString(QLatin1String(color))});
    }
}

std::optional<QColor> ThemeBrushRegistry::color(const QString &key) const {
    const auto found = m_indexByKey.constFind(key);
    if (found == m_indexByKey.cend())
        return std::nullopt;
    // The colour is returned by value, so a later setColor does not alter what the caller holds.
    return m_entries[*found].Color;
}

bool ThemeBrushRegistry::setColor(const QString &key, const QColor &color) {
    const auto found = m_indexByKey.constFind(key);
    if (found == m_indexByKey.cend())
        return false;
    m_entries[*found].Color = color;
    return true;
}

} // namespace Morvane
