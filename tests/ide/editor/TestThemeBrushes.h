/*
 * Acts as the theme for tests by serving brushes from a map. Creating one installs it and
 * destroying it leaves no theme at all, not the previous one, so two lifetimes must not overlap.
 */
#pragma once

#include "editor/ThemeBrushProvider.h"

#include <QHash>

namespace Morvane::Testing {

// A theme of the given brushes, installed for the lifetime of the object.
class TestThemeBrushes : public ThemeBrushProvider {
public:
    explicit TestThemeBrushes(QHash<QString, QBrush> brushes = {})
        : m_brushes(std::move(brushes)) {
        installThemeBrushProvider(this);
    }
    ~TestThemeBrushes() override { installThemeBrushProvider(nullptr); }

    // Replaces a brush already stored under the key.
    void set(const QString &key, const QBrush &brush) { m_brushes.insert(key, brush); }

    std::optional<QBrush> findBrush(const QString &key) const override {
        const auto found = m_brushes.find(key);
        if (found == m_brushes.end())
            return std::nullopt;
        return *found;
    }

private:
    QHash<QString, QBrush> m_brushes;
};

} // namespace Morvane::Testing
