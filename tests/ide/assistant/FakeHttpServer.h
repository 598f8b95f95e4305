#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace AssistantTests {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One scripted answer: status, headers and body, and how the body is cut into writes.
struct FakeHttpResponse {
    int status = 200;
    HeaderList headers;
    QByteArray body;
    // Offsets where the body is cut; each slice is written on its own, a little apart.
    QList<qsizetype> cuts;
    // Slices go out as chunks of a chunked body instead of behind a Content-Length (which the
    // headers may also give, wrongly, for an answer that is cut off).
    bool chunked = false;
    // The request is read and never answered, for tests that cancel.
    bool silent = false;

    static FakeHttpResponse json(int status, const QByteArray &body);
};

struct FakeHttpRequest {
    QByteArray method;
    QByteArray target;
    HeaderList headers;
    QByteArray body;

    // The first header of that name, ignoring case, or nothing.
    QByteArray header(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const;
};

// An HTTP/1.1 server on 127.0.0.1 (a free port) that answers each request with the next
// scripted response and records what it was sent. Every answer closes its connection.
class FakeHttpServer : public QObject {
public:
    FakeHttpServer();

    // The server's address followed by the path.
    QString url(const QString &path = QString()) const;
    void enqueue(FakeHttpResponse response);
    const QList<FakeHttpRequest> &requests() const { return m_requests; }

private:
    void acceptConnection();
    void readRequest(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const FakeHttpResponse &response);

    QTcpServer m_server;
    QList<FakeHttpResponse> m_responses;
    QList<FakeHttpRequest> m_requests;
};

} // namespace AssistantTests
