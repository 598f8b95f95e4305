/*
 * Folds, orders and suffix-tests names unit by unit through foldNameChar, so all three agree on
 * letter case.
 */
#include "NameComparison.h"

namespace Morvane {

QString foldName(QStringView name) {
    QString folded(name.size(), Qt::Uninitialized);
    QChar *out = folded.data();
    for (QChar c : name)
        *out++ = foldNameChar(c);
    return folded;
}

// A shorter name sorts before its extensions: "ab" against "ABC" gives -1.
int compareNames(QStringView a, QStringView b) {
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = foldNameChar(a[i]).unicode();
        const char16_t y = foldNameChar(b[i]).unicode();
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool nameEndsWith(QStringView name, QStringView suffix) {
    // The size test comes first because right() must not be asked for more units than the name
    // has.
    return name.size() >= suffix.size() && namesEqual(name.right(suffix.size()), suffix);
}

} // namespace Morvane
