/*
 * Renders the session as record text, with a fixed marker standing in for a token that is present.
 */
#include "GitHubAuthSession.h"

#include "support/RecordText.h"

namespace Morvane {

QString GitHubAuthSession::toString() const {
    return RecordText(QStringLiteral("GitHubAuthSession"))
        .field(u"AccessToken", AccessToken.isEmpty() ? QString() : QStringLiteral("(hidden)"))
        .field(u"Login", Login)
        .toString();
}

} // namespace Morvane
