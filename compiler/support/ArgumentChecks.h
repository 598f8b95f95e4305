#pragma once

#include "Errors.h"

#include <QString>

namespace Morvane {

// An argument error naming the parameter when the value is empty or only white space.
inline void requireNotBlank(const QString &value, const QString &parameterName) {
    if (value.trimmed().isEmpty())
        throw ArgumentError(parameterName, QStringLiteral("The value cannot be an empty string or "
                                                          "composed entirely of whitespace."));
}

} // namespace Morvane
