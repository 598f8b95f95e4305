/*
 * Shortens a dotted version number for display by parsing each part and dropping zeros from the
 * end.
 */
#include "AppVersionText.h"

#include <QStringList>

namespace Morvane {

const QString &GetAppVersionText() {
    static const QString text = formatAppVersionText(QStringLiteral(MORVANE_APP_VERSION));
    return text;
}

QString formatAppVersionText(QStringView version) {
    const QList<QStringView> parts = version.trimmed().split(u'.');
    if (version.trimmed().isEmpty() || parts.size() > 4)
        return QStringLiteral("0.0.0");
    QStringList numbers;
    for (QStringView part : parts) {
        bool ok = false;
        const uint number = part.toUInt(&ok);
        if (!ok)
            return QStringLiteral("0.0.0");
        // Printing the parsed number also drops leading zeros: "1.02.0" becomes "1", "2", "0" and
        // then "1.2".
        numbers.append(QString::number(number));
    }
    while (numbers.size() > 1 && numbers.back() == u"0")
        numbers.removeLast();
    return numbers.join(u'.');
}

} // namespace Morvane
