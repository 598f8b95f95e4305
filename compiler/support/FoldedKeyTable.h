#pragma once

#include "FoldedNameKey.h"

#include <QHash>

#include <cstddef>
#include <utility>
#include <vector>

namespace Morvane {

// A table keyed by folded names for the usual handful of entries. A hash table allocates a
// large block on its first insertion; most tables here hold a few names, so they are a
// list searched by hash, and only a table that grows past a few dozen entries gets an index.
// Pointers to values stay valid until the next insertion.
template <typename Value>
class FoldedKeyTable {
public:
    const Value *find(const FoldedNameKey &key) const {
        const qsizetype position = indexOf(key);
        return position < 0 ? nullptr : &m_entries[std::size_t(position)].second;
    }

    // Adds the entry unless the key is present; returns whether it was added.
    bool insert(const FoldedNameKey &key, Value value) {
        if (indexOf(key) >= 0)
            return false;
        append(key, std::move(value));
        return true;
    }

    // Replaces the value of a present key, else adds the entry.
    void insertOrAssign(const FoldedNameKey &key, Value value) {
        const qsizetype position = indexOf(key);
        if (position >= 0)
            m_entries[std::size_t(position)].second = std::move(value);
        else
            append(key, std::move(value));
    }

private:
    static constexpr std::size_t IndexedSize = 32;

    qsizetype indexOf(const FoldedNameKey &key) const {
        if (!m_index.isEmpty())
            return m_index.value(key, -1);
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].first == key)
                return qsizetype(i);
        }
        return -1;
    }

    void append(const FoldedNameKey &key, Value value) {
        m_entries.emplace_back(key, std::move(value));
        if (m_entries.size() < IndexedSize)
            return;
        if (m_index.isEmpty()) {
            for (std::size_t i = 0; i < m_entries.size(); ++i)
                m_index.insert(m_entries[i].first, qsizetype(i));
        } else {
            m_index.insert(key, qsizetype(m_entries.size() - 1));
        }
    }

    std::vector<std::pair<FoldedNameKey, Value>> m_entries;
    QHash<FoldedNameKey, qsizetype> m_index;
};

} // namespace Morvane
