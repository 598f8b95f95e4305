#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

namespace Morvane {

// Language names compare "ordinal, ignoring case": each UTF-16 unit is folded with the
// simple upper-case mapping, never the full mapping of QString::toUpper().
inline QChar foldNameChar(QChar c) {
    const char16_t unit = c.unicode();
    if (unit < 0x80)
        return QChar(unit >= u'a' && unit <= u'z' ? char16_t(unit - 0x20) : unit);
    return c.toUpper();
}

QString foldName(QStringView name);

// Inline: the lookups of every name table compare with it in their hot loops.
inline bool namesEqual(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && foldNameChar(a[i]) != foldNameChar(b[i]))
            return false;
    }
    return true;
}

int compareNames(QStringView a, QStringView b);
bool nameEndsWith(QStringView name, QStringView suffix);

// A folded name for lookups in tables keyed by foldName, without a heap allocation for
// names of usual length.
class FoldedName {
public:
    explicit FoldedName(QStringView name) {
        m_units.resize(name.size());
        for (qsizetype i = 0; i < name.size(); ++i)
            m_units[i] = foldNameChar(name[i]);
    }

    // Shares this object's storage: valid while it lives and stays unchanged.
    QString key() const { return QString::fromRawData(m_units.constData(), m_units.size()); }

private:
    QVarLengthArray<QChar, 48> m_units;
};

} // namespace Morvane
