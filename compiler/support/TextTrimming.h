#pragma once

#include <QStringView>

namespace Morvane {

// The text without its leading or trailing white space (QChar::isSpace), as trimmed() counts it.
QStringView trimmedStart(QStringView text);
QStringView trimmedEnd(QStringView text);

} // namespace Morvane
