#pragma once

#include "NameKey.h"

#include <QVarLengthArray>

#include <cstddef>
#include <utility>
#include <vector>

namespace Morvane {

// A map keyed by language names (ordinal, ignoring case) that keeps insertion order, since
// symbol lists and error order reach the output. Probed with a NameKey, so that one hash serves
// several maps. Most maps hold a handful of names, kept inline and searched as a list; a large
// one gets an open-addressing index. Pointers to values stay valid until the next insertion.
template <typename T>
class NameMap {
public:
    // The name as declared; the key covers its first keyLength units (all of them,
    // or all but the type suffix for a scope's suffix variants).
    struct Entry {
        size_t hash = 0;
        QString name;
        qsizetype keyLength = 0;
        T value;
    };

    const T *find(const NameKey &key) const {
        const Entry *entry = findEntry(key);
        return entry ? &entry->value : nullptr;
    }
    T *find(const NameKey &key) {
        const Entry *entry = findEntry(key);
        return entry ? const_cast<T *>(&entry->value) : nullptr;
    }
    const T *find(QStringView name) const { return find(NameKey(name)); }
    T *find(QStringView name) { return find(NameKey(name)); }
    bool contains(const NameKey &key) const { return findEntry(key); }
    bool contains(QStringView name) const { return findEntry(NameKey(name)); }

    // Adds the entry unless the name is present; returns whether it was added.
    bool insert(const QString &name, T value) {
        const NameKey key(name);
        if (findEntry(key))
            return false;
        append(key.hash(), name, name.size(), std::move(value));
        return true;
    }

    // Replaces the value of a present name in its place, else appends.
    void insertOrAssign(const QString &name, T value) {
        const NameKey key(name);
        if (T *existing = find(key))
            *existing = std::move(value);
        else
            append(key.hash(), name, name.size(), std::move(value));
    }

    // Adds an entry whose key, already looked up and absent, is the first keyLength units of
    // the name.
    void append(size_t hash, const QString &name, qsizetype keyLength, T value) {
        m_filter |= filterBit(hash);
        m_entries.push_back(Entry{hash, name, keyLength, std::move(value)});
        if (std::size_t(m_entries.size()) < IndexedSize)
            return;
        if (m_slots.size() < std::size_t(m_entries.size()) * 2)
            reindex();
        else
            placeInIndex(std::size_t(m_entries.size()) - 1);
    }

    qsizetype size() const { return qsizetype(m_entries.size()); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const Entry &operator[](std::size_t position) const { return m_entries[qsizetype(position)]; }
    auto begin() const { return m_entries.cbegin(); }
    auto end() const { return m_entries.cend(); }

private:
    static constexpr std::size_t IndexedSize = 16;

    // The top bits of the hash pick one of 64 bits: a probe for an absent name usually ends
    // here, which matters for the many near-empty scopes a lookup walks through.
    static quint64 filterBit(size_t hash) { return quint64(1) << (hash >> 58); }

    static bool matches(const Entry &entry, const NameKey &key) {
        return entry.hash == key.hash() &&
               key.matches(QStringView(entry.name).first(entry.keyLength));
    }

    // The filter test inline, the search out of line: most probes end at the filter.
    const Entry *findEntry(const NameKey &key) const {
        return m_filter & filterBit(key.hash()) ? searchEntry(key) : nullptr;
    }

    const Entry *searchEntry(const NameKey &key) const {
        if (m_slots.empty()) {
            for (const Entry &entry : m_entries) {
                if (matches(entry, key))
                    return &entry;
            }
            return nullptr;
        }
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = key.hash() & mask;; slot = (slot + 1) & mask) {
            const qint32 position = m_slots[slot];
            if (position < 0)
                return nullptr;
            if (matches(m_entries[position], key))
                return &m_entries[position];
        }
    }

    void placeInIndex(std::size_t position) {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t slot = m_entries[qsizetype(position)].hash & mask;
        while (m_slots[slot] >= 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = qint32(position);
    }

    void reindex() {
        std::size_t size = 64;
        while (size < std::size_t(m_entries.size()) * 4)
            size *= 2;
        m_slots.assign(size, -1);
        for (std::size_t position = 0; position < std::size_t(m_entries.size()); ++position)
            placeInIndex(position);
    }

    QVarLengthArray<Entry, 4> m_entries; // most tables stay within the inline room
    std::vector<qint32> m_slots;         // positions in m_entries by hash, -1 when free
    quint64 m_filter = 0;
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
            visit(entry.name);
    }

private:
    NameMap<bool> m_names;
};

} // namespace Morvane
