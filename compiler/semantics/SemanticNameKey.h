#pragma once

#include "support/NameComparison.h"

namespace Morvane {

// A name with the hash of its folded form, taken once, so that one identifier probes every
// scope and name table of the analysis without hashing it again. Refers to the name's text.
class SemanticNameKey {
public:
    explicit SemanticNameKey(QStringView name)
        : m_name(name) {
        // FNV-1a over the folded units, then a final mix so that every bit depends on every unit.
        quint64 hash = 0xcbf29ce484222325ULL;
        for (const QChar c : name)
            hash = (hash ^ foldNameChar(c).unicode()) * 0x100000001b3ULL;
        hash ^= hash >> 33;
        hash *= 0xff51afd7ed558ccdULL;
        hash ^= hash >> 33;
        m_hash = size_t(hash);
    }

    QStringView name() const { return m_name; }
    size_t hash() const { return m_hash; }

    // Whether a name equals this one ignoring case; called once the hashes agree, when the
    // names are mostly written alike.
    bool matches(QStringView name) const {
        if (name.size() != m_name.size())
            return false;
        for (qsizetype i = 0; i < name.size(); ++i) {
            if (name[i] != m_name[i] && foldNameChar(name[i]) != foldNameChar(m_name[i]))
                return false;
        }
        return true;
    }

private:
    QStringView m_name;
    size_t m_hash = 0;
};

} // namespace Morvane
