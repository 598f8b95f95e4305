/*
 * Drives the GitHub sign-in service against a local scripted HTTP server with a fake clock and
 * delay, so polling runs without real waiting. Tests queue the responses in the order the service
 * will ask for them, run a task to its end, and then compare the result, the recorded requests,
 * the waits and the addresses handed to the browser callback. The fixture owns the server, the
 * time and the list of opened addresses, which the services it builds refer to. The last test
 * stands apart and checks the settings read from the environment.
 */
#include "AssistantTestSupport.h"
#include "FakeHttpServer.h"

#include "assistant/GitHubSignInService.h"

#include "assistant/OperationCanceledError.h"

#include <gtest/gtest.h>

using namespace Morvane;
using namespace AssistantTests;
using namespace Qt::Literals::StringLiterals;

namespace {

using DeviceCodeResponse = GitHubSignInService::DeviceCodeResponse;

// The extra text goes in just before the closing brace, so it must begin with a comma.
QByteArray deviceCodeBody(int interval = 5, int expiresIn = 900,
                          const QByteArray &extra = QByteArray()) {
    return R"({"device_code":"dev-123","user_code":"WDJB-MJHT",)"
           R"("verification_uri":"https://github.com/login/device","interval":)" +
           QByteArray::number(interval) + R"(,"expires_in":)" + QByteArray::number(expiresIn) +
           extra + "}";
}

FakeHttpResponse tokenAnswer(const QByteArray &body) {
    return FakeHttpResponse::json(200, body);
}

const QByteArray pending = R"({"error":"authorization_pending"})";

class GitHubSignInServiceTest : public ::testing::Test {
protected:
    // One server plays both hosts: web requests go to its root and API requests below /api, so the
    // recorded targets show which base address was used. The callback captures the fixture, so a
    // service must not outlive it.
    GitHubSignInService service(const QString &webUrl = QString()) {
        return GitHubSignInService(GitHubHosts{QUrl(webUrl.isEmpty() ? server.url() : webUrl),
                                               QUrl(server.url(u"/api"_s))},
                                   time.clock(), time.delay(),
                                   [this](const QString &url) { opened.append(url); });
    }

    DeviceCodeResponse deviceCode(int interval = 5, int expiresIn = 900) {
        return DeviceCodeResponse{
            u"dev-123"_s, u"WDJB-MJHT"_s, u"https://github.com/login/device"_s,
            std::nullopt, interval,       expiresIn};
    }

    // The service is a local that stays alive until finish has run the task to its end.
    QString poll(const DeviceCodeResponse &code) {
        auto signIn = service();
        return finish(signIn.PollForAccessTokenAsync(u"client"_s, code, CancellationToken()));
    }

    // Builds a new service for each call, so no state of one failed poll can reach the next.
    QString pollFailure(const DeviceCodeResponse &code) {
        auto signIn = service();
        return errorOf<InvalidOperationError>(
            signIn.PollForAccessTokenAsync(u"client"_s, code, CancellationToken()));
    }

    QList<QByteArray> targets() const {
        QList<QByteArray> result;
        for (const FakeHttpRequest &request : server.requests())
            result.append(request.target);
        return result;
    }

    FakeHttpServer server;
    FakeTime time;
    QStringList opened;
};

} // namespace

TEST_F(GitHubSignInServiceTest, ASignInRunsTheDeviceFlowAndLooksUpTheLogin) {
    // The queue follows the order of the requests: the device code, three token polls, then the
    // user's profile.
    server.enqueue(FakeHttpResponse::json(200, deviceCodeBody()));
    server.enqueue(tokenAnswer(pending));
    server.enqueue(tokenAnswer(R"({"error":"slow_down","error_description":"Too fast."})"));
    server.enqueue(tokenAnswer(R"({"access_token":"gho_token","token_type":"bearer"})"));
    server.enqueue(FakeHttpResponse::json(200, R"({"login":"octocat","id":1})"));
    QStringList statuses;
    auto signIn = service();

    const GitHubAuthSession session =
        finish(signIn.SignInAsync(u"Iv1.client+id"_s, CancellationToken(),
                                  [&statuses](const QString &status) { statuses.append(status); }));

    EXPECT_EQ(session, (GitHubAuthSession{u"gho_token"_s, u"octocat"_s}));
    // The first wait of 5 seconds comes before the first poll. The pending answer keeps the pace
    // at 5, and slow_down adds 5, so the third poll waits 10.
    EXPECT_EQ(time.waits(), (QList<double>{5, 5, 10}));
    EXPECT_EQ(opened, QStringList{u"https://github.com/login/device"_s});
    EXPECT_EQ(statuses, QStringList{u"GitHub device verification started.\n"
                                    u"Open: https://github.com/login/device\n"
                                    u"Code: WDJB-MJHT\n"
                                    u"After authorizing in the browser, return to the IDE and wait "
                                    u"for sign-in to complete."_s});
    EXPECT_EQ(targets(), (QList<QByteArray>{"/login/device/code", "/login/oauth/access_token",
                                            "/login/oauth/access_token",
                                            "/login/oauth/access_token", "/api/user"}));

    // These references point into the server's own list; they stay valid because the sign-in has
    // finished and no further request is added.
    const FakeHttpRequest &device = server.requests()[0];
    EXPECT_EQ(device.method, "POST");
    // The '+' in the client ID must be sent as %2B, since a form decoder reads a bare '+' as a
    // space.
    EXPECT_EQ(device.body, "client_id=Iv1.client%2Bid&scope=read%3Auser");
    const FakeHttpRequest &token = server.requests()[1];
    EXPECT_EQ(token.body, "client_id=Iv1.client%2Bid&device_code=dev-123&grant_type=urn%3Aietf%3A"
                          "params%3Aoauth%3Agrant-type%3Adevice_code");
    // Both form requests come before there is an access token, so neither may carry an
    // Authorization header.
    for (const FakeHttpRequest &form : {device, token}) {
        EXPECT_EQ(form.header("Accept"), "application/json");
        EXPECT_EQ(form.header("Content-Type"), "application/x-www-form-urlencoded");
        EXPECT_FALSE(form.hasHeader("Authorization"));
    }
    const FakeHttpRequest &user = server.requests()[4];
    EXPECT_EQ(user.method, "GET");
    // The token from the last poll is what authorizes the profile request.
    EXPECT_EQ(user.header("Authorization"), "Bearer gho_token");
    EXPECT_EQ(user.header("Accept"), "application/vnd.github+json");
    EXPECT_EQ(user.header("X-GitHub-Api-Version"), "2022-11-28");
    EXPECT_EQ(user.header("User-Agent"), "Morvane-IDE");
}

TEST_F(GitHubSignInServiceTest, TheCompleteAddressIsOpenedButTheShortOneIsShown) {
    server.enqueue(FakeHttpResponse::json(
        200,
        deviceCodeBody(
            5, 900,
            R"(,"verification_uri_complete":"https://github.com/login/device?user_code=WDJB-MJHT")")));
    server.enqueue(tokenAnswer(R"({"access_token":"gho_token"})"));
    server.enqueue(FakeHttpResponse::json(200, R"({"login":"octocat"})"));
    QString status;
    auto signIn = service();
    finish(signIn.SignInAsync(u"client"_s, CancellationToken(),
                              [&status](const QString &text) { status = text; }));
    // The browser gets the address that already contains the user code, while the status text
    // keeps the short one.
    EXPECT_EQ(opened, QStringList{u"https://github.com/login/device?user_code=WDJB-MJHT"_s});
    // The newline straight after "device" matters: without it the longer address would match too.
    EXPECT_TRUE(status.contains(u"\nOpen: https://github.com/login/device\n"))
        << status.toStdString();
}

TEST_F(GitHubSignInServiceTest, AVerificationAddressInClearIsRefused) {
    // A refused address must end the sign-in before the browser callback is called and before any
    // polling.
    for (const char *address : {"http://github.example/login/device", "javascript:alert(1)", ""}) {
        server.enqueue(FakeHttpResponse::json(
            200, R"({"device_code":"d","user_code":"u","verification_uri":")" +
                     QByteArray(address) + R"(","interval":5,"expires_in":900})"));
        auto signIn = service();
        const QString error = errorOf<InvalidOperationError>(
            signIn.SignInAsync(u"client"_s, CancellationToken(), nullptr));
        // Only the start of the message is compared, as the same check serves several addresses.
        EXPECT_TRUE(error.startsWith(u"GitHub sent a verification address that does not use https"))
            << error.toStdString();
    }
    EXPECT_TRUE(opened.isEmpty());
    // One request for each address: the device code was fetched, and no token request followed.
    EXPECT_EQ(server.requests().size(), 3);

    // Plain http is accepted when the host is the local machine, which is also what lets the fake
    // server stand in for GitHub.
    server.enqueue(FakeHttpResponse::json(
        200,
        R"({"device_code":"d","user_code":"u","verification_uri":"http://127.0.0.1:9/device","interval":5,"expires_in":900})"));
    server.enqueue(tokenAnswer(R"({"access_token":"t"})"));
    server.enqueue(FakeHttpResponse::json(200, R"({"login":"me"})"));
    auto signIn = service();
    finish(signIn.SignInAsync(u"client"_s, CancellationToken(), nullptr));
    EXPECT_EQ(opened, QStringList{u"http://127.0.0.1:9/device"_s});
}

TEST_F(GitHubSignInServiceTest, NothingIsSentWithoutAClientIdOrToAHostInClear) {
    auto signIn = service();
    // A client ID of nothing but spaces is refused like a missing one.
    for (const QString &clientId : {QString(), u"  "_s}) {
        EXPECT_EQ(errorOf<InvalidOperationError>(
                      signIn.SignInAsync(clientId, CancellationToken(), nullptr)),
                  u"GitHub OAuth client ID is required.");
    }
    // The web address is checked before the first request, so no name lookup or connection to this
    // host is needed for the test.
    auto remote = service(u"http://github.example"_s);
    EXPECT_EQ(errorOf<InvalidOperationError>(
                  remote.SignInAsync(u"client"_s, CancellationToken(), nullptr)),
              u"GitHub sign-in needs an https address: http://github.example");
    // Here the web address is acceptable and only the API address is not, which shows that the two
    // are checked separately. Looking up the login opens no browser, so the callback can be null.
    GitHubSignInService remoteApi(GitHubHosts{QUrl(server.url()), QUrl(u"http://api.example"_s)},
                                  time.clock(), time.delay(), nullptr);
    EXPECT_THROW(finish(remoteApi.ResolveUserLoginAsync(u"gho_token"_s, CancellationToken())),
                 InvalidOperationError);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(GitHubSignInServiceTest, TheDeviceCodeIsReadAndItsTimesRaised) {
    // The interval is raised to at least 1 second and the lifetime to at least 30: 0 and -3 become
    // 1, and 10 becomes 30, while 5, 7, 60 and 900 stay. A complete address that is absent reads
    // as nullopt, but an explicit null reads as a QString that is present. A null device code is
    // accepted too.
    const struct {
        QByteArray body;
        DeviceCodeResponse expected;
    } cases[] = {
        {deviceCodeBody(0, 10),
         {u"dev-123"_s, u"WDJB-MJHT"_s, u"https://github.com/login/device"_s, std::nullopt, 1, 30}},
        {deviceCodeBody(5, 10),
         {u"dev-123"_s, u"WDJB-MJHT"_s, u"https://github.com/login/device"_s, std::nullopt, 5, 30}},
        {deviceCodeBody(-3, 900, R"(,"verification_uri_complete":null)"),
         {u"dev-123"_s, u"WDJB-MJHT"_s, u"https://github.com/login/device"_s, QString(), 1, 900}},
        {R"({"device_code":null,"user_code":"u","verification_uri":"v","interval":7,"expires_in":60})",
         {QString(), u"u"_s, u"v"_s, std::nullopt, 7, 60}},
    };
    auto signIn = service();
    for (const auto &c : cases) {
        server.enqueue(FakeHttpResponse::json(200, c.body));
        // The address "v" passes here, so the https rule is not applied when the answer is read,
        // but later in the sign-in.
        EXPECT_EQ(finish(signIn.RequestDeviceCodeAsync(u"client"_s, CancellationToken())),
                  c.expected)
            << c.body.toStdString();
    }
}

TEST_F(GitHubSignInServiceTest, ABadDeviceCodeAnswerFails) {
    const QString payload = u"GitHub device authorization failed: unexpected response payload."_s;
    // An HTTP error reports its status and body. A successful answer that lacks a required member,
    // such as expires_in in the second case, gives the general payload message instead.
    const struct {
        FakeHttpResponse response;
        QString error;
    } cases[] = {
        {FakeHttpResponse::json(404, "Not Found"),
         u"GitHub device authorization failed (404): Not Found"_s},
        {FakeHttpResponse::json(
             200, R"({"device_code":"d","user_code":"u","verification_uri":"v","interval":5})"),
         payload},
        {FakeHttpResponse::json(200, "{}"), payload},
    };
    auto signIn = service();
    for (const auto &c : cases) {
        server.enqueue(c.response);
        EXPECT_EQ(errorOf<InvalidOperationError>(
                      signIn.RequestDeviceCodeAsync(u"client"_s, CancellationToken())),
                  c.error);
    }
    // A member that is present but not a fitting whole number is another kind of error than a
    // missing one. The last value is 2 to the power 32, which would become 0 if it were cut to 32
    // bits.
    for (const QByteArray &interval :
         {QByteArray("\"5\""), QByteArray("5.5"), QByteArray("4294967296")}) {
        server.enqueue(FakeHttpResponse::json(
            200, R"({"device_code":"d","user_code":"u","verification_uri":"v","interval":)" +
                     interval + R"(,"expires_in":900})"));
        EXPECT_THROW(finish(signIn.RequestDeviceCodeAsync(u"client"_s, CancellationToken())),
                     InvalidDataError)
            << interval.toStdString();
    }
}

// Starting at 1 second, the first pending answer keeps 1, slow_down makes it 6, pending keeps 6,
// the second slow_down makes it 11, and the blank token keeps 11. The slower pace is never taken
// back, and error names match in any case.
TEST_F(GitHubSignInServiceTest, PollingWaitsFirstAndKeepsTheSlowerPace) {
    server.enqueue(tokenAnswer(R"({"error":"AUTHORIZATION_PENDING"})"));
    server.enqueue(tokenAnswer(R"({"error":"slow_down"})"));
    server.enqueue(tokenAnswer(pending));
    server.enqueue(tokenAnswer(R"({"error":"Slow_Down"})"));
    // A token made of spaces counts as no answer, so polling goes on instead of returning it.
    server.enqueue(tokenAnswer(R"({"access_token":"  "})"));
    server.enqueue(tokenAnswer(R"({"access_token":"gho_token"})"));
    EXPECT_EQ(poll(deviceCode(1)), u"gho_token");
    EXPECT_EQ(time.waits(), (QList<double>{1, 1, 6, 6, 11, 11}));
}

TEST_F(GitHubSignInServiceTest, PollingWithoutAnAnswerEndsAtTheDeadline) {
    // Alternates answers with no known member and answers with an empty token. Neither is an
    // error, so both lead to another poll.
    for (int request = 0; request < 6; ++request)
        server.enqueue(tokenAnswer(request % 2 ? R"({"access_token":""})" : R"({"note":"none"})"));
    auto signIn = service();
    EXPECT_EQ(errorOf<OperationCanceledError>(signIn.PollForAccessTokenAsync(
                  u"client"_s, deviceCode(5, 30), CancellationToken())),
              u"GitHub sign-in expired before authorization completed.");
    // Six waits of 5 seconds use up the 30 second lifetime. The poll after the sixth wait is still
    // sent, and then the sign-in expires without a seventh wait.
    EXPECT_EQ(time.waits(), (QList<double>{5, 5, 5, 5, 5, 5}));
    EXPECT_EQ(server.requests().size(), 6);
}

TEST_F(GitHubSignInServiceTest, OAuthErrorsEndTheSignIn) {
    // The description is optional: absent it becomes "Unknown OAuth error.", while an explicit
    // null leaves the parentheses empty. A null error still ends the sign-in, with an empty name.
    // Error names are shown in lower case, and wrong client credentials get advice in place of the
    // server's description.
    const struct {
        FakeHttpResponse response;
        const char *error;
    } cases[] = {
        {tokenAnswer(R"({"error":"access_denied"})"),
         "GitHub token exchange failed: access_denied (Unknown OAuth error.)"},
        {tokenAnswer(R"({"error":"expired_token","error_description":"The code has expired."})"),
         "GitHub token exchange failed: expired_token (The code has expired.)"},
        {tokenAnswer(R"({"error":"unsupported_grant_type","error_description":null})"),
         "GitHub token exchange failed: unsupported_grant_type ()"},
        {tokenAnswer(R"({"error":null})"), "GitHub token exchange failed:  (Unknown OAuth error.)"},
        {tokenAnswer(R"({"error":"Incorrect_Client_Credentials","error_description":"x"})"),
         "GitHub token exchange failed: incorrect_client_credentials. Confirm this is an OAuth App "
         "client ID and enable Device Flow in the OAuth App settings."},
        {FakeHttpResponse::json(500, "down"), "GitHub token exchange failed (500): down"},
    };
    // One response is queued for each case, so a service that polled again would run into the
    // server's own 500 answer and report a different error.
    for (const auto &c : cases) {
        server.enqueue(c.response);
        EXPECT_EQ(pollFailure(deviceCode()), QString::fromUtf8(c.error));
    }
}

TEST_F(GitHubSignInServiceTest, TheLoginFallsBackWhenGitHubGivesNone) {
    // A login that is null, blank or missing gives the fallback name, so a profile without a
    // usable login does not fail the sign-in.
    const struct {
        FakeHttpResponse response;
        const char *login;
    } cases[] = {
        {FakeHttpResponse::json(200, R"({"login":"octocat"})"), "octocat"},
        {FakeHttpResponse::json(200, R"({"login":null})"), "github-user"},
        {FakeHttpResponse::json(200, R"({"login":"  "})"), "github-user"},
        {FakeHttpResponse::json(200, R"({"id":1})"), "github-user"},
    };
    auto signIn = service();
    for (const auto &c : cases) {
        server.enqueue(c.response);
        EXPECT_EQ(finish(signIn.ResolveUserLoginAsync(u"gho_token"_s, CancellationToken())),
                  QString::fromUtf8(c.login));
    }
    // The fallback covers successful answers only; a refused token is reported as an error with
    // the status and the body.
    server.enqueue(FakeHttpResponse::json(401, R"({"message":"Bad credentials"})"));
    EXPECT_EQ(errorOf<InvalidOperationError>(
                  signIn.ResolveUserLoginAsync(u"gho_token"_s, CancellationToken())),
              u"GitHub profile request failed (401): {\"message\":\"Bad credentials\"}");
}

TEST_F(GitHubSignInServiceTest, CancellingAPollWaitEndsTheSignIn) {
    CancellationSource source;
    // Waits are counted from 1. The first passes and its poll gets the pending answer; cancelling
    // in the second ends the task before another poll is sent, which is why exactly one request is
    // recorded.
    time.onWait = [&source](int wait) {
        if (wait == 2)
            source.cancel();
    };
    server.enqueue(tokenAnswer(pending));
    auto signIn = service();
    // The error type is the same as for an expired sign-in, so only the message tells the two
    // apart.
    EXPECT_EQ(errorOf<OperationCanceledError>(
                  signIn.PollForAccessTokenAsync(u"client"_s, deviceCode(), source.token())),
              u"The operation was canceled.");
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(GitHubSettingsTest, TheEnvironmentNamesTheClientIdAndTheHosts) {
    // Values inherited from the surrounding environment would hide the defaults, so they are
    // removed first.
    qunsetenv("MORVANE_GITHUB_WEB_URL");
    qunsetenv("MORVANE_GITHUB_API_URL");
    const GitHubHosts defaults = GitHubHosts::fromEnvironment();
    EXPECT_EQ(defaults.WebBaseUrl, QUrl(u"https://github.com"_s));
    EXPECT_EQ(defaults.ApiBaseUrl, QUrl(u"https://api.github.com"_s));

    // The spaces around the address must be trimmed away. The API address below keeps its path, as
    // it need not be the root of a host.
    qputenv("MORVANE_GITHUB_WEB_URL", " https://ghe.example ");
    qputenv("MORVANE_GITHUB_API_URL", "https://ghe.example/api/v3");
    qputenv("MORVANE_GITHUB_CLIENT_ID", "Iv1.0123456789abcdef");
    const GitHubHosts configured = GitHubHosts::fromEnvironment();
    EXPECT_EQ(configured.WebBaseUrl, QUrl(u"https://ghe.example"_s));
    EXPECT_EQ(configured.ApiBaseUrl, QUrl(u"https://ghe.example/api/v3"_s));
    EXPECT_EQ(gitHubOAuthClientId(), u"Iv1.0123456789abcdef");
    // The variables are shared by the whole process, so the configured hosts must not remain for
    // tests that run later.
    qunsetenv("MORVANE_GITHUB_WEB_URL");
    qunsetenv("MORVANE_GITHUB_API_URL");
    qunsetenv("MORVANE_GITHUB_CLIENT_ID");
}
