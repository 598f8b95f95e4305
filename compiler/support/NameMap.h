#pragma once

#include "FoldedKeyTable.h"
#include "NameComparison.h"

#include <utility>
#include <vector>

namespace Morvane {

// A map keyed by language names (ordinal, ignoring case) that keeps insertion order,
// since symbol lists and error order reach the output.
template <typename Value>
class NameMap {
public:
    using Entry = std::pair<QString, Value>;

    bool contains(QStringView name) const { return m_index.find(FoldedName(name).lookupKey()); }

    const Value *find(QStringView name) const { return findFolded(FoldedName(name).lookupKey()); }

    // Lookup by a name already folded with foldName(), so one fold serves several maps.
    const Value *findFolded(const QString &foldedName) const {
        return findFolded(FoldedNameKey(foldedName));
    }

    // The same with the hash taken already, so one hash serves several maps.
    const Value *findFolded(const FoldedNameKey &key) const {
        const qsizetype *position = m_index.find(key);
        return position ? &m_entries[std::size_t(*position)].second : nullptr;
    }

    Value *find(QStringView name) {
        const qsizetype *position = m_index.find(FoldedName(name).lookupKey());
        return position ? &m_entries[std::size_t(*position)].second : nullptr;
    }

    // Adds the entry unless the name is already present; returns whether it was added.
    bool insert(const QString &name, Value value) {
        if (!m_index.insert(FoldedNameKey(foldName(name)), qsizetype(m_entries.size())))
            return false;
        m_entries.emplace_back(name, std::move(value));
        return true;
    }

    // Replaces the value of a present name in its place, else appends.
    void insertOrAssign(const QString &name, Value value) {
        if (Value *existing = find(name))
            *existing = std::move(value);
        else
            insert(name, std::move(value));
    }

    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    const std::vector<Entry> &entries() const { return m_entries; }
    auto begin() const { return m_entries.cbegin(); }
    auto end() const { return m_entries.cend(); }

private:
    std::vector<Entry> m_entries;
    FoldedKeyTable<qsizetype> m_index;
};

// A set of language names that keeps insertion order.
class NameSet {
public:
    bool contains(QStringView name) const { return m_names.contains(name); }
    bool insert(const QString &name) { return m_names.insert(name, true); }
    qsizetype size() const { return m_names.size(); }
    bool isEmpty() const { return m_names.isEmpty(); }

    template <typename Visit>
    void forEach(Visit visit) const {
        for (const auto &entry : m_names)
            visit(entry.first);
    }

private:
    NameMap<bool> m_names;
};

} // namespace Morvane
