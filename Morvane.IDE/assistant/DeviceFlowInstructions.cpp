/*
 * Splits a sign-in status text line by line into the user code and the remaining text.
 */
#include "DeviceFlowInstructions.h"

#include <QStringList>

#include <optional>

namespace Morvane {

namespace {

constexpr QStringView codePrefix = u"Code: ";

bool isCodeLine(const QString &line) {
    qsizetype start = 0;
    while (start < line.size() && line.at(start).isSpace())
        ++start;
    return QStringView(line).mid(start).startsWith(codePrefix);
}

} // namespace

DeviceFlowInstructions splitDeviceFlowStatus(const QString &status) {
    std::optional<QString> code;
    QStringList infoLines;
    for (const QString &line : status.split(u'\n')) {
        if (!isCodeLine(line)) {
            infoLines.append(line);
            continue;
        }
        // The first code line wins, and later ones reach neither part. "  Code: AB-12 " is trimmed
        // first, so cutting the six prefix characters leaves "AB-12".
        if (!code)
            code = line.trimmed().mid(codePrefix.size()).trimmed();
    }
    if (!code)
        return {status, QString()};
    return {infoLines.join(u'\n'), *code};
}

} // namespace Morvane
