/*
 * Judges a URL by its scheme and host text alone, so no name lookup or connection is made.
 */
#include "SecureAddress.h"

#include <QHostAddress>

namespace Morvane {

namespace {

bool isLoopbackHost(const QString &host) {
    // QHostAddress parses only literal addresses, so the name is compared as text.
    return host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 ||
           QHostAddress(host).isLoopback();
}

} // namespace

bool isSecureAddress(const QUrl &url) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == u"https" || (scheme == u"http" && isLoopbackHost(url.host()));
}

} // namespace Morvane
