#include "RetryAfterHeader.h"

#include <QString>

#include <algorithm>
#include <array>

namespace Morvane {

namespace {

// The three forms of an HTTP date: the fixed form, the obsolete RFC 850 form and asctime's
// (whose day is padded with a blank, which simplification removes).
constexpr std::array httpDateFormats{"ddd, dd MMM yyyy HH:mm:ss 'GMT'",
                                     "dddd, dd-MMM-yy HH:mm:ss 'GMT'", "ddd MMM d HH:mm:ss yyyy"};

std::optional<QDateTime> parseHttpDate(const QString &text) {
    for (const char *format : httpDateFormats) {
        QDateTime date = QDateTime::fromString(text, QString::fromLatin1(format));
        if (date.isValid()) {
            date.setTimeSpec(Qt::UTC);
            return date;
        }
    }
    return std::nullopt;
}

bool isDelay(const QString &text) {
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

std::optional<double> retryAfterSeconds(QByteArrayView value, const QDateTime &now) {
    const QString text = QString::fromLatin1(value).simplified();
    if (isDelay(text))
        return text.toDouble();
    if (const auto date = parseHttpDate(text))
        return double(now.msecsTo(*date)) / 1000.0;
    return std::nullopt;
}

} // namespace Morvane
