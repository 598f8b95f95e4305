#pragma once

#include "NameComparison.h"

namespace Morvane {

// A language name with a hash that ignores letter case, taken once, so that one name probes
// several name maps without hashing it again. Refers to the name's text.
class NameKey {
public:
    explicit NameKey(QStringView name)
        : m_name(name)
        , m_hash(hashOf(name)) {}

    QStringView name() const { return m_name; }
    size_t hash() const { return m_hash; }

    // Whether a name equals this one ignoring case; called once the hashes agree, when the
    // names are mostly written alike.
    bool matches(QStringView name) const { return namesEqual(name, m_name); }

private:
    // A hash that names equal ignoring case share: FNV-1a over each unit's fold, with the ASCII
    // letters lowered again, which for an ASCII unit is a plain OR; then a final mix.
    static size_t hashOf(QStringView name) {
        quint64 hash = 0xcbf29ce484222325ULL;
        for (const QChar c : name)
            hash = (hash ^ hashUnit(c.unicode())) * 0x100000001b3ULL;
        hash ^= hash >> 33;
        hash *= 0xff51afd7ed558ccdULL;
        hash ^= hash >> 33;
        return size_t(hash);
    }

    static char16_t hashUnit(char16_t unit) {
        const char16_t folded = unit < 0x80 ? unit : foldNameChar(QChar(unit)).unicode();
        return folded < 0x80 ? char16_t(folded | 0x20) : folded;
    }

    QStringView m_name;
    size_t m_hash = 0;
};

} // namespace Morvane
