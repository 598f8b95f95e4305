#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <utility>

namespace Morvane {

// A hash-table key for a name already folded with foldName(). The hash is taken once, when
// the key is made, so a lookup that probes several tables with one name hashes it once.
class FoldedNameKey {
public:
    explicit FoldedNameKey(QString folded)
        : m_text(std::move(folded))
        , m_hash(hashOf(m_text)) {}

    const QString &text() const { return m_text; }

    friend bool operator==(const FoldedNameKey &a, const FoldedNameKey &b) {
        return a.m_hash == b.m_hash && a.m_text.size() == b.m_text.size() &&
               std::equal(a.m_text.cbegin(), a.m_text.cend(), b.m_text.cbegin());
    }

    friend size_t qHash(const FoldedNameKey &key, size_t seed = 0) { return key.m_hash ^ seed; }

    // FNV-1a over the UTF-16 units, then a final mix so that the low bits, which pick the
    // bucket, depend on every unit.
    static size_t hashOf(QStringView folded) {
        quint64 hash = 0xcbf29ce484222325ULL;
        for (QChar c : folded)
            hash = (hash ^ c.unicode()) * 0x100000001b3ULL;
        hash ^= hash >> 33;
        hash *= 0xff51afd7ed558ccdULL;
        hash ^= hash >> 33;
        return size_t(hash);
    }

private:
    QString m_text;
    size_t m_hash;
};

} // namespace Morvane
