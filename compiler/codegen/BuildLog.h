#pragma once

#include <QString>
#include <QTextStream>

namespace Morvane {

// Writes one whole line of a build log, when there is a log.
inline void writeLogLine(QTextStream *log, const QString &line) {
    if (log)
        *log << line << Qt::endl;
}

} // namespace Morvane
