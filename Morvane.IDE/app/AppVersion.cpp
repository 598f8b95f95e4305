/*
 * Splits a version at its dots, reads the parts as numbers, cuts the zeros at the end and joins
 * the rest again.
 */
#include "AppVersion.h"

#include <QList>

namespace Morvane {

QString formatAppVersionText(QStringView version) {
    const QString noVersion = QStringLiteral("0.0.0");
    const QList<QStringView> parts = version.split(u'.');
    if (parts.size() > 4)
        return noVersion;
    QList<qulonglong> numbers;
    for (const QStringView part : parts) {
        bool valid = false;
        const qulonglong number = part.toULongLong(&valid);
        // The conversion accepts a leading plus sign, so that is refused separately. An empty
        // part, as in 1..2, already fails to convert.
        if (!valid || part.startsWith(u'+'))
            return noVersion;
        numbers.append(number);
    }
    while (numbers.size() > 1 && numbers.last() == 0)
        numbers.removeLast();
    QStringList text;
    for (const qulonglong number : numbers)
        text.append(QString::number(number));
    return text.join(u'.');
}

QString GetAppVersionText() {
    return formatAppVersionText(QStringLiteral(MORVANE_IDE_VERSION));
}

} // namespace Morvane
