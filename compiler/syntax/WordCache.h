#pragma once

#include "Token.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace Morvane {

// What the words of earlier lines meant, by exact spelling: a load classifies each spelling
// once, and the tokens of an identifier repeated across lines share one string.
class WordCache {
public:
    struct Entry {
        QString Word;
        eTokenType Type = eTokenType::Identifier;
        // For an identifier, Word itself.
        TokenValue Value;
        // Set for a system-function base name: the word fails when "(" follows it.
        QString RequiredSuffix;
    };

    // The hash of a spelling, one UTF-16 unit at a time (FNV-1a), so that the tokenizer
    // can take it while it scans the word.
    static constexpr size_t HashSeed = 0xcbf29ce484222325ULL;
    static size_t hashStep(size_t hash, char16_t unit) { return (hash ^ unit) * 0x100000001b3ULL; }

    const Entry *find(QStringView word, size_t hash) const {
        if (m_slots.empty())
            return nullptr;
        const size_t mask = m_slots.size() - 1;
        for (size_t i = slotOf(hash) & mask;; i = (i + 1) & mask) {
            const Slot &slot = m_slots[i];
            if (slot.Entry < 0)
                return nullptr;
            if (slot.Hash != hash)
                continue;
            const Entry &entry = m_entries[std::size_t(slot.Entry)];
            if (entry.Word.size() == word.size() &&
                sameUnits(entry.Word.constData(), word.data(), word.size()))
                return &entry;
        }
    }

    // The entry must not be in the cache yet.
    const Entry &insert(Entry entry, size_t hash) {
        if ((m_entries.size() + 1) * 2 > m_slots.size())
            grow();
        place(hash, qint32(m_entries.size()));
        m_entries.push_back(std::move(entry));
        return m_entries.back();
    }

private:
    struct Slot {
        size_t Hash = 0;
        qint32 Entry = -1;
    };

    // Words are short: a plain loop beats a call to memcmp.
    static bool sameUnits(const QChar *a, const QChar *b, qsizetype size) {
        for (qsizetype i = 0; i < size; ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }

    // FNV's high bits are its best mixed; fold them into the bits that pick the slot.
    static size_t slotOf(size_t hash) { return hash ^ (hash >> 29); }

    void place(size_t hash, qint32 entry) {
        const size_t mask = m_slots.size() - 1;
        size_t i = slotOf(hash) & mask;
        while (m_slots[i].Entry >= 0)
            i = (i + 1) & mask;
        m_slots[i] = Slot{hash, entry};
    }

    void grow() {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 256 : old.size() * 2, Slot());
        for (const Slot &slot : old) {
            if (slot.Entry >= 0)
                place(slot.Hash, slot.Entry);
        }
    }

    std::vector<Slot> m_slots;
    std::vector<Entry> m_entries;
};

} // namespace Morvane
