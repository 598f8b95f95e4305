#include "HttpExchange.h"

#include <qcoro/qcoronetworkreply.h>

#include <QNetworkAccessManager>
#include <QPointer>

#include <utility>

namespace Morvane {

namespace {

// Releases a reply later: the coroutine resumes inside the reply's finished signal, and its frame
// may go only after its caller has finished, perhaps with the client that owns the reply.
class ReplyHandle {
public:
    explicit ReplyHandle(QNetworkReply *reply)
        : m_reply(reply) {}
    ReplyHandle(ReplyHandle &&other) noexcept
        : m_reply(std::exchange(other.m_reply, nullptr)) {}
    ReplyHandle(const ReplyHandle &) = delete;
    ReplyHandle &operator=(const ReplyHandle &) = delete;
    ~ReplyHandle() {
        if (m_reply)
            m_reply->deleteLater();
    }

    QNetworkReply *get() const { return m_reply; }

private:
    QPointer<QNetworkReply> m_reply;
};

// Errors below the content and server ranges come from the connection itself, also when a
// status line had already arrived (a body cut off).
bool isTransportError(QNetworkReply::NetworkError error) {
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

QCoro::Task<HttpAnswer> finishExchange(ReplyHandle reply, CancellationToken cancellation) {
    QNetworkReply *pending = reply.get();
    cancellation.onCancellation(pending, [pending] { pending->abort(); });
    if (!pending->isFinished())
        co_await pending;
    cancellation.throwIfCancellationRequested();
    const QVariant status = pending->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || isTransportError(pending->error()))
        throw NetworkRequestError(pending->errorString());
    co_return HttpAnswer{status.toInt(), pending->readAll(), pending->rawHeaderPairs()};
}

} // namespace

QByteArray HttpAnswer::header(QByteArrayView name) const {
    for (const auto &[headerName, value] : Headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

void setBearerAuthorization(QNetworkRequest &request, const QString &credential) {
    request.setRawHeader("Authorization", QByteArrayLiteral("Bearer ") + credential.toUtf8());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);
}

QCoro::Task<HttpAnswer> httpGet(QNetworkAccessManager &client, QNetworkRequest request,
                                CancellationToken cancellation) {
    cancellation.throwIfCancellationRequested();
    ReplyHandle reply(client.get(request));
    co_return co_await finishExchange(std::move(reply), std::move(cancellation));
}

QCoro::Task<HttpAnswer> httpPost(QNetworkAccessManager &client, QNetworkRequest request,
                                 QByteArray body, CancellationToken cancellation) {
    cancellation.throwIfCancellationRequested();
    ReplyHandle reply(client.post(request, body));
    co_return co_await finishExchange(std::move(reply), std::move(cancellation));
}

} // namespace Morvane
