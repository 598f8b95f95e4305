#pragma once

#include <QByteArrayView>
#include <QDateTime>

#include <optional>

namespace Morvane {

// The wait a Retry-After header asks for, in seconds: a delay as it stands, or the time from
// now to an HTTP date (negative for a date in the past). None for an absent or unreadable value.
std::optional<double> retryAfterSeconds(QByteArrayView value, const QDateTime &now);

} // namespace Morvane
