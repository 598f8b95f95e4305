#pragma once

#include <QColor>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace Morvane {

// The application's named theme colours: a fixed set of keys, each holding one colour for
// the life of the process; a flavour change recolours them in place.
class ThemeBrushRegistry {
public:
    struct Entry {
        QString Key;
        QColor Color;
    };

    // Every key with its colour before any flavour is applied.
    ThemeBrushRegistry();

    // In the order the keys were defined.
    const std::vector<Entry> &entries() const { return m_entries; }

    std::optional<QColor> color(const QString &key) const;
    // False, changing nothing, when the key is not one of the registry's.
    bool setColor(const QString &key, const QColor &color);

private:
    std::vector<Entry> m_entries;
    QHash<QString, std::size_t> m_indexByKey;
};

} // namespace Morvane
