/*
 * Runs httpGet against a local fake server to pin how an exchange ends: cancelled or cut off, it
 * throws; complete, it gives its answer even if the client dies with the coroutine that awaited
 * it. Responses are queued before the request starts, and finish drives the task to its end.
 */
#include "AssistantTestSupport.h"
#include "FakeHttpServer.h"

#include "assistant/HttpExchange.h"

#include "assistant/OperationCanceledError.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include <gtest/gtest.h>

using namespace Morvane;
using namespace AssistantTests;
using namespace Qt::Literals::StringLiterals;

namespace {

// A caller whose client lives only as long as the caller itself.
QCoro::Task<int> statusWithOwnClient(QString url) {
    QNetworkAccessManager client;
    const HttpAnswer answer =
        co_await httpGet(client, QNetworkRequest(QUrl(url)), CancellationToken());
    co_return answer.StatusCode;
}

} // namespace

TEST(HttpExchangeTest, CancellingARequestAbortsIt) {
    FakeHttpServer server;
    FakeHttpResponse silent;
    silent.silent = true;
    server.enqueue(silent);
    QNetworkAccessManager client;
    CancellationSource source;
    QNetworkRequest request{QUrl(server.url(u"/slow"_s))};
    auto exchange = httpGet(client, request, source.token());
    // The silent server sends no answer, so only this cancellation can end the wait.
    QTimer::singleShot(50, [&source] { source.cancel(); });

    EXPECT_THROW(finish(std::move(exchange)), OperationCanceledError);
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(HttpExchangeTest, AnAnswerCutOffIsATransportFailure) {
    FakeHttpServer server;
    FakeHttpResponse cutOff = FakeHttpResponse::json(200, "{\"choices\":");
    // The header promises 100 bytes but the body has 11, so the status 200 alone must not count as
    // success.
    cutOff.headers.append(qMakePair(QByteArray("Content-Length"), QByteArray("100")));
    server.enqueue(cutOff);
    QNetworkAccessManager client;
    EXPECT_THROW(finish(httpGet(client, QNetworkRequest(QUrl(server.url())), CancellationToken())),
                 NetworkRequestError);
}

TEST(HttpExchangeTest, AClientMayEndWithItsCaller) {
    FakeHttpServer server;
    server.enqueue(FakeHttpResponse::json(200, "{}"));
    EXPECT_EQ(finish(statusWithOwnClient(server.url())), 200);
    // Deferred deletions left by the exchange run here, after the client is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
