#pragma once

#include "support/NameComparison.h"

#include <QVarLengthArray>

namespace Morvane {

// A name folded and hashed once, so that one identifier probes every scope and name table of
// the analysis without folding it again. Built on the stack for names of usual length.
class SemanticNameKey {
public:
    explicit SemanticNameKey(QStringView name)
        : m_name(name) {
        m_folded.resize(name.size());
        // FNV-1a over the folded units, then a final mix so that every bit depends on every unit.
        quint64 hash = 0xcbf29ce484222325ULL;
        for (qsizetype i = 0; i < name.size(); ++i) {
            const char16_t unit = foldNameChar(name[i]).unicode();
            m_folded[i] = unit;
            hash = (hash ^ unit) * 0x100000001b3ULL;
        }
        hash ^= hash >> 33;
        hash *= 0xff51afd7ed558ccdULL;
        hash ^= hash >> 33;
        m_hash = size_t(hash);
    }

    SemanticNameKey(const SemanticNameKey &) = delete;
    SemanticNameKey &operator=(const SemanticNameKey &) = delete;

    QStringView name() const { return m_name; }
    QStringView folded() const { return QStringView(m_folded.constData(), m_folded.size()); }
    size_t hash() const { return m_hash; }

    // Whether a name of any case folds to this key's text.
    bool matches(QStringView name) const {
        if (name.size() != m_folded.size())
            return false;
        for (qsizetype i = 0; i < name.size(); ++i) {
            if (foldNameChar(name[i]).unicode() != m_folded[i])
                return false;
        }
        return true;
    }

private:
    QStringView m_name;
    QVarLengthArray<char16_t, 32> m_folded;
    size_t m_hash = 0;
};

} // namespace Morvane
