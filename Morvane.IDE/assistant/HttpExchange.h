#pragma once

#include "assistant/CancellationToken.h"
#include "support/Errors.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>

class QNetworkAccessManager;

namespace Morvane {

// A request that got no answer: no connection, a refused address, an answer cut off.
class NetworkRequestError : public Error {
public:
    using Error::Error;
};

// The complete answer to one request, whatever its status.
struct HttpAnswer {
    int StatusCode = 0;
    QByteArray Body;
    QList<QNetworkReply::RawHeaderPair> Headers;

    bool isSuccess() const { return StatusCode >= 200 && StatusCode <= 299; }
    // The first header of that name (ignoring case), or nothing.
    QByteArray header(QByteArrayView name) const;
};

// Sets the standard Authorization header with the scheme "Bearer". Redirects of such a request
// stay on its origin: Qt would carry the header along to any other host.
void setBearerAuthorization(QNetworkRequest &request, const QString &credential);

// One exchange on the client, waiting for the whole answer; the reply is released when the
// exchange ends. Cancellation aborts the request and raises OperationCanceledError; a transport
// failure raises NetworkRequestError with the client's message.
QCoro::Task<HttpAnswer> httpGet(QNetworkAccessManager &client, QNetworkRequest request,
                                CancellationToken cancellation);
QCoro::Task<HttpAnswer> httpPost(QNetworkAccessManager &client, QNetworkRequest request,
                                 QByteArray body, CancellationToken cancellation);

} // namespace Morvane
