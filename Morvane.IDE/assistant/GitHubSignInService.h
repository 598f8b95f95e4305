#pragma once

#include "AssistantDelay.h"
#include "GitHubAuthSession.h"
#include "GitHubSettings.h"

#include "assistant/AssistantClock.h"
#include "assistant/CancellationToken.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace Morvane {

// Signs the user in to GitHub with the OAuth device flow: a device code from the web host, the
// verification page in the browser, polling until the user has authorized the application,
// then the login from the API host. Holds no state between sign-ins.
class GitHubSignInService {
public:
    struct DeviceCodeResponse {
        QString DeviceCode;
        QString UserCode;
        QString VerificationUri;
        std::optional<QString> VerificationUriComplete;
        qint32 IntervalSeconds = 0;
        qint32 ExpiresInSeconds = 0;

        bool operator==(const DeviceCodeResponse &) const = default;

        QString toString() const;
    };

    using BrowserOpener = std::function<void(const QString &url)>;
    using StatusCallback = std::function<void(const QString &status)>;

    explicit GitHubSignInService(GitHubHosts hosts = GitHubHosts::fromEnvironment(),
                                 AssistantClock clock = systemUtcNow,
                                 AssistantDelay delay = cancellableDelay,
                                 BrowserOpener openBrowser = OpenBrowser);
    ~GitHubSignInService();

    // The whole flow; onStatus, when given, hears once how to authorize, before polling starts.
    QCoro::Task<GitHubAuthSession> SignInAsync(QString clientId, CancellationToken cancellation,
                                               StatusCallback onStatus = {});
    QCoro::Task<DeviceCodeResponse> RequestDeviceCodeAsync(QString clientId,
                                                           CancellationToken cancellation);
    QCoro::Task<QString> PollForAccessTokenAsync(QString clientId, DeviceCodeResponse deviceCode,
                                                 CancellationToken cancellation);
    QCoro::Task<QString> ResolveUserLoginAsync(QString accessToken, CancellationToken cancellation);

    // Hands the address to the desktop's default handler and does not watch it.
    static void OpenBrowser(const QString &url);

private:
    const std::unique_ptr<QNetworkAccessManager> m_client;
    const GitHubHosts m_hosts;
    const AssistantClock m_clock;
    const AssistantDelay m_delay;
    const BrowserOpener m_openBrowser;
};

} // namespace Morvane
