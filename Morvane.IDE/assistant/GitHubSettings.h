#pragma once

#include <QString>
#include <QUrl>

namespace Morvane {

// Where the sign-in talks to: GitHub's public web and API hosts, unless MORVANE_GITHUB_WEB_URL
// or MORVANE_GITHUB_API_URL name others (a GitHub Enterprise server, a test server).
struct GitHubHosts {
    QUrl WebBaseUrl;
    QUrl ApiBaseUrl;

    static GitHubHosts fromEnvironment();
};

// The OAuth App's client id: MORVANE_GITHUB_CLIENT_ID from the environment when it is set,
// else the value the build was configured with (empty unless given).
QString gitHubOAuthClientId();

} // namespace Morvane
