/*
 * Runs the OAuth device flow as a chain of coroutines over one network client. A form post to the
 * web host yields a device code, whose verification address is opened in the browser; the token
 * endpoint is then polled until it gives a token, reports a final error or the deadline passes.
 * The token finally fetches the login from the API host. Each step needs the result of the one
 * before, and a failure in one ends the sign-in with an exception.
 */
#include "GitHubSignInService.h"

#include "HttpExchange.h"
#include "SecureAddress.h"

#include "assistant/AssistantJson.h"
#include "assistant/OperationCanceledError.h"
#include "support/NameComparison.h"
#include "support/RecordText.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QProcess>

#include <algorithm>
#include <array>
#include <utility>

namespace Morvane {

namespace {

using nlohmann::json;

// Floor for the polling interval: an answer of 0 would otherwise make the loop poll without pause.
constexpr int minimumIntervalSeconds = 1;
// Floor for the code's lifetime, so that a zero or negative value still leaves time for polling.
constexpr int minimumExpirySeconds = 30;
constexpr int slowDownStepSeconds = 5;

// Every key and value percent-encoded, "+" included, which a form decoder would read as a blank.
QByteArray formBody(std::initializer_list<std::pair<const char *, QString>> fields) {
    // The pair scope and "read:user" becomes scope=read%3Auser, and pairs are joined by an
    // ampersand.
    QByteArray body;
    for (const auto &[key, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(QString::fromLatin1(key));
        body += '=';
        body += QUrl::toPercentEncoding(value);
    }
    return body;
}

// A path on one of the hosts; a host that does not pass isSecureAddress gets nothing sent.
QUrl gitHubAddress(const QUrl &base, QStringView path) {
    // Checked before any request is built, so both the web and the API host must pass it.
    if (!isSecureAddress(base))
        throw InvalidOperationError(QStringLiteral("GitHub sign-in needs an https address: ") +
                                    base.toString());
    QUrl address = base;
    QString basePath = base.path();
    // Without this, a base path of "/api/v3/" joined with "/user" would give "/api/v3//user"; now
    // it gives "/api/v3/user".
    while (basePath.endsWith(u'/'))
        basePath.chop(1);
    address.setPath(basePath.append(path));
    return address;
}

// The Accept header matters: GitHub's device flow endpoints answer form-encoded text by default,
// which parseBody could not read.
QNetworkRequest formRequest(const QUrl &address) {
    QNetworkRequest request(address);
    request.setRawHeader("Accept", "application/json");
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    return request;
}

// Gives text such as "GitHub profile request failed (401): " followed by the whole response body.
QString failureText(const QString &what, const HttpAnswer &answer) {
    return what + QStringLiteral(" (") + QString::number(answer.StatusCode) +
           QStringLiteral("): ") + QString::fromUtf8(answer.Body);
}

// The view borrows the body's bytes without copying, so the answer must outlive the parse.
json parseBody(const HttpAnswer &answer) {
    return parseJson(std::string_view(answer.Body.constData(), std::size_t(answer.Body.size())));
}

// Presence of all required members is tested first, so a missing one gives a single
// GitHub-specific message instead of the reader's own error.
GitHubSignInService::DeviceCodeResponse deviceCodeFromJson(const json &root) {
    constexpr std::array required{"device_code", "user_code", "verification_uri", "interval",
                                  "expires_in"};
    for (const char *name : required) {
        if (!findJsonMember(root, name))
            throw InvalidOperationError(
                QStringLiteral("GitHub device authorization failed: unexpected response payload."));
    }
    // Stays without a value when the member is absent; SignInAsync then falls back to the plain
    // address.
    std::optional<QString> complete;
    if (const json *member = findJsonMember(root, "verification_uri_complete"))
        complete = jsonTextOrEmpty(*member, "verification_uri_complete");
    // The two numbers are raised to their floors here, so polling can rely on them: an interval of
    // 0 becomes 1, an expiry of 10 becomes 30.
    return GitHubSignInService::DeviceCodeResponse{
        jsonTextOrEmpty(requireJsonMember(root, "device_code"), "device_code"),
        jsonTextOrEmpty(requireJsonMember(root, "user_code"), "user_code"),
        jsonTextOrEmpty(requireJsonMember(root, "verification_uri"), "verification_uri"),
        complete,
        std::max(jsonInt32(requireJsonMember(root, "interval"), "interval"),
                 minimumIntervalSeconds),
        std::max(jsonInt32(requireJsonMember(root, "expires_in"), "expires_in"),
                 minimumExpirySeconds)};
}

// The code must stay on a line of its own beginning with "Code: ", because splitDeviceFlowStatus
// finds it by that prefix.
QString statusText(const GitHubSignInService::DeviceCodeResponse &deviceCode) {
    return QStringLiteral("GitHub device verification started.\nOpen: ") +
           deviceCode.VerificationUri + QStringLiteral("\nCode: ") + deviceCode.UserCode +
           QStringLiteral("\nAfter authorizing in the browser, return to the IDE and wait for "
                          "sign-in to complete.");
}

// Ends the polling for any error code the loop does not wait on; it never returns.
[[noreturn]] void throwOAuthError(const json &root, const QString &errorCode) {
    if (namesEqual(errorCode, u"incorrect_client_credentials"))
        throw InvalidOperationError(QStringLiteral(
            "GitHub token exchange failed: incorrect_client_credentials. Confirm this is an OAuth "
            "App client ID and enable Device Flow in the OAuth App settings."));
    const json *description = findJsonMember(root, "error_description");
    throw InvalidOperationError(QStringLiteral("GitHub token exchange failed: ") + errorCode +
                                QStringLiteral(" (") +
                                (description ? jsonTextOrEmpty(*description, "error_description")
                                             : QStringLiteral("Unknown OAuth error.")) +
                                u')');
}

} // namespace

QString GitHubSignInService::DeviceCodeResponse::toString() const {
    return RecordText(QStringLiteral("DeviceCodeResponse"))
        .field(u"DeviceCode", DeviceCode)
        .field(u"UserCode", UserCode)
        .field(u"VerificationUri", VerificationUri)
        .field(u"VerificationUriComplete", VerificationUriComplete)
        .field(u"IntervalSeconds", IntervalSeconds)
        .field(u"ExpiresInSeconds", ExpiresInSeconds)
        .toString();
}

GitHubSignInService::GitHubSignInService(GitHubHosts hosts, AssistantClock clock,
                                         AssistantDelay delay, BrowserOpener openBrowser)
    : m_client(std::make_unique<QNetworkAccessManager>())
    , m_hosts(std::move(hosts))
    , m_clock(std::move(clock))
    , m_delay(std::move(delay))
    , m_openBrowser(std::move(openBrowser)) {}

// Defined here because the header only forward-declares QNetworkAccessManager, and the unique_ptr
// needs the complete type to delete it.
GitHubSignInService::~GitHubSignInService() = default;

// Parameters are taken by value because the coroutine goes on using them after it suspends, when a
// caller's temporaries may be gone. Errors surface where the task is awaited.
QCoro::Task<GitHubAuthSession> GitHubSignInService::SignInAsync(QString clientId,
                                                                CancellationToken cancellation,
                                                                StatusCallback onStatus) {
    if (clientId.trimmed().isEmpty())
        throw InvalidOperationError(QStringLiteral("GitHub OAuth client ID is required."));
    const DeviceCodeResponse deviceCode = co_await RequestDeviceCodeAsync(clientId, cancellation);
    // The complete address normally carries the user code already, which spares the user typing
    // it; a missing or blank one gives way to the plain address.
    const QString verificationAddress =
        deviceCode.VerificationUriComplete &&
                !deviceCode.VerificationUriComplete->trimmed().isEmpty()
            ? *deviceCode.VerificationUriComplete
            : deviceCode.VerificationUri;
    // The address comes from the response, so it is checked before the browser gets it.
    if (!isSecureAddress(QUrl(verificationAddress, QUrl::StrictMode)))
        throw InvalidOperationError(
            QStringLiteral("GitHub sent a verification address that does not use https: ") +
            verificationAddress);
    // If the opener throws, the status callback is not called and polling does not start.
    m_openBrowser(verificationAddress);
    if (onStatus)
        onStatus(statusText(deviceCode));
    const QString accessToken =
        co_await PollForAccessTokenAsync(clientId, deviceCode, cancellation);
    // The token is returned only together with a login, so a failed profile request fails the
    // whole sign-in.
    const QString login = co_await ResolveUserLoginAsync(accessToken, cancellation);
    co_return GitHubAuthSession{accessToken, login};
}

QCoro::Task<GitHubSignInService::DeviceCodeResponse>
GitHubSignInService::RequestDeviceCodeAsync(QString clientId, CancellationToken cancellation) {
    const QNetworkRequest request =
        formRequest(gitHubAddress(m_hosts.WebBaseUrl, u"/login/device/code"));
    const QByteArray body =
        formBody({{"client_id", clientId}, {"scope", QStringLiteral("read:user")}});
    const HttpAnswer answer = co_await httpPost(*m_client, request, body, cancellation);
    if (!answer.isSuccess())
        throw InvalidOperationError(
            failureText(QStringLiteral("GitHub device authorization failed"), answer));
    co_return deviceCodeFromJson(parseBody(answer));
}

QCoro::Task<QString> GitHubSignInService::PollForAccessTokenAsync(QString clientId,
                                                                  DeviceCodeResponse deviceCode,
                                                                  CancellationToken cancellation) {
    // Request and body are the same in every round, so they are built once before the loop.
    const QNetworkRequest request =
        formRequest(gitHubAddress(m_hosts.WebBaseUrl, u"/login/oauth/access_token"));
    const QByteArray body =
        formBody({{"client_id", clientId},
                  {"device_code", deviceCode.DeviceCode},
                  {"grant_type", QStringLiteral("urn:ietf:params:oauth:grant-type:device_code")}});
    // Held in 64 bits so that repeated slow-down steps cannot overflow a large 32-bit interval.
    qint64 intervalSeconds = deviceCode.IntervalSeconds;
    // The lifetime counts from the start of polling, not from the moment the code was issued.
    const QDateTime deadline = m_clock().toUTC().addSecs(deviceCode.ExpiresInSeconds);
    // The deadline is tested before each wait, not after it. With an expiry of 30 and an interval
    // of 20, polls happen at about 20 and 40 seconds, and then the loop ends.
    while (m_clock().toUTC() < deadline) {
        // The wait comes before the first poll too, since the user needs time to authorize;
        // cancellation is passed on so the delay can observe it.
        co_await m_delay(std::chrono::seconds(intervalSeconds), cancellation);
        const HttpAnswer answer = co_await httpPost(*m_client, request, body, cancellation);
        // Pending and slow-down codes are read only from a success status; any other status ends
        // the flow.
        if (!answer.isSuccess())
            throw InvalidOperationError(
                failureText(QStringLiteral("GitHub token exchange failed"), answer));
        const json root = parseBody(answer);
        if (const json *token = findJsonMember(root, "access_token")) {
            const QString accessToken = jsonTextOrEmpty(*token, "access_token");
            // A blank token is not accepted; the same answer is then searched for an error code.
            if (!accessToken.trimmed().isEmpty())
                co_return accessToken;
        }
        const json *error = findJsonMember(root, "error");
        // An answer with neither a usable token nor an error is treated like a pending one.
        if (!error)
            continue;
        const QString errorCode = jsonTextOrEmpty(*error, "error");
        if (namesEqual(errorCode, u"authorization_pending"))
            continue;
        if (namesEqual(errorCode, u"slow_down")) {
            // The longer interval holds for all later rounds: starting at 5, two such answers make
            // it 15.
            intervalSeconds += slowDownStepSeconds;
            continue;
        }
        throwOAuthError(root, errorCode);
    }
    // Expiry raises the type that cancellation also raises, not InvalidOperationError, so handlers
    // for failures must not expect it.
    throw OperationCanceledError(
        QStringLiteral("GitHub sign-in expired before authorization completed."));
}

QCoro::Task<QString> GitHubSignInService::ResolveUserLoginAsync(QString accessToken,
                                                                CancellationToken cancellation) {
    QNetworkRequest request(gitHubAddress(m_hosts.ApiBaseUrl, u"/user"));
    // This also keeps redirects on the API host's origin, so the token does not follow one
    // elsewhere.
    setBearerAuthorization(request, accessToken);
    request.setRawHeader("Accept", "application/vnd.github+json");
    request.setRawHeader("X-GitHub-Api-Version", "2022-11-28");
    request.setRawHeader("User-Agent", "Morvane-IDE");
    const HttpAnswer answer = co_await httpGet(*m_client, request, cancellation);
    if (!answer.isSuccess())
        throw InvalidOperationError(
            failureText(QStringLiteral("GitHub profile request failed"), answer));
    const json root = parseBody(answer);
    const json *login = findJsonMember(root, "login");
    const QString text = login ? jsonTextOrEmpty(*login, "login") : QString();
    // A profile without a usable login still completes the sign-in, under a placeholder name.
    co_return text.trimmed().isEmpty() ? QStringLiteral("github-user") : text;
}

void GitHubSignInService::OpenBrowser(const QString &url) {
    // Success means only that xdg-open was started, not that a page opened. The address goes as
    // one argument, with no shell to interpret it.
    if (!QProcess::startDetached(QStringLiteral("xdg-open"), {url}))
        throw InvalidOperationError(QStringLiteral("The browser could not be started for ") + url +
                                    u'.');
}

} // namespace Morvane
