#include "AssistantTestSupport.h"
#include "FakeHttpServer.h"

#include "assistant/HttpExchange.h"

#include "assistant/OperationCanceledError.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include <gtest/gtest.h>

using namespace Morvane;
using namespace AssistantTests;
using namespace Qt::Literals::StringLiterals;

TEST(CancellationTest, ATokenReportsTheRequestOfItsSource) {
    CancellationSource source;
    const CancellationToken token = source.token();
    EXPECT_FALSE(token.isCancellationRequested());
    EXPECT_NO_THROW(token.throwIfCancellationRequested());
    source.cancel();
    source.cancel();
    EXPECT_TRUE(token.isCancellationRequested());
    EXPECT_THROW(token.throwIfCancellationRequested(), OperationCanceledError);
    EXPECT_FALSE(CancellationToken().isCancellationRequested());
}

TEST(CancellationTest, ADelayEndsEarlyWithACancellationError) {
    CancellationSource source;
    QTimer::singleShot(0, [&source] { source.cancel(); });
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(
        errorOf<OperationCanceledError>(cancellableDelay(std::chrono::hours(1), source.token())),
        u"The operation was canceled.");
    EXPECT_LT(elapsed.elapsed(), 10'000);

    EXPECT_THROW(finish(cancellableDelay(std::chrono::milliseconds(1), source.token())),
                 OperationCanceledError);
    EXPECT_NO_THROW(finish(cancellableDelay(std::chrono::milliseconds(1), CancellationToken())));
}

TEST(CancellationTest, CancellingARequestAbortsIt) {
    FakeHttpServer server;
    FakeHttpResponse silent;
    silent.silent = true;
    server.enqueue(silent);
    QNetworkAccessManager client;
    CancellationSource source;
    QNetworkRequest request{QUrl(server.url(u"/slow"_s))};
    auto exchange = httpGet(client, request, source.token());
    QTimer::singleShot(50, [&source] { source.cancel(); });

    EXPECT_THROW(finish(std::move(exchange)), OperationCanceledError);
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(CancellationTest, AnAnswerCutOffIsATransportFailure) {
    FakeHttpServer server;
    FakeHttpResponse cutOff = FakeHttpResponse::json(200, "{\"choices\":");
    cutOff.headers.append(qMakePair(QByteArray("Content-Length"), QByteArray("100")));
    server.enqueue(cutOff);
    QNetworkAccessManager client;
    EXPECT_THROW(finish(httpGet(client, QNetworkRequest(QUrl(server.url())), CancellationToken())),
                 NetworkRequestError);
}
