#pragma once

#include <QString>
#include <QStringView>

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

} // namespace Morvane
