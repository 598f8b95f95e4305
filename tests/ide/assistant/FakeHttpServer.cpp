/*
 * Serves scripted HTTP answers from the Qt event loop, which must run for anything to happen.
 * Bytes collect on each socket until a whole request can be cut off; the request is recorded, the
 * next queued response is taken, and its body goes out in timed slices before the connection
 * closes. A request that finds the queue empty gets a 500 that says so.
 */
#include "FakeHttpServer.h"

#include <QTcpSocket>
#include <QTimer>

namespace AssistantTests {

namespace {

constexpr int writeSpacingMs = 5;

const char *reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// A missing header and one with an empty value both give an empty result; hasHeader tells them
// apart.
QByteArray headerValue(const HeaderList &headers, QByteArrayView name) {
    for (const auto &[headerName, value] : headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

// Cuts are offsets from the start of the body and must ascend: "abcdef" with cuts 2 and 4 gives
// "ab", "cd" and "ef". Without cuts the whole body is one slice.
QList<QByteArray> bodySlices(const FakeHttpResponse &response) {
    QList<QByteArray> slices;
    qsizetype start = 0;
    for (qsizetype cut : response.cuts) {
        slices.append(response.body.mid(start, cut - start));
        start = cut;
    }
    slices.append(response.body.mid(start));
    return slices;
}

// A request whose headers and body have fully arrived, taken from the front of the buffer.
std::optional<FakeHttpRequest> takeRequest(QByteArray &buffer) {
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return std::nullopt;
    // Splitting at '\n' leaves a '\r' on the lines, which the trimmed() calls below remove.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    FakeHttpRequest request;
    const QList<QByteArray> requestLine = lines.front().trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype index = 1; index < lines.size(); ++index) {
        const qsizetype colon = lines[index].indexOf(':');
        if (colon > 0)
            request.headers.append(
                {lines[index].left(colon).trimmed(), lines[index].mid(colon + 1).trimmed()});
    }
    // Without a Content-Length the conversion of the empty value gives 0, and the request is taken
    // to have no body.
    const qsizetype length = request.header("Content-Length").toLongLong();
    // The 4 is the length of the blank-line separator. With headerEnd 60 and a length of 20 the
    // buffer must hold 84 bytes; until then it is left untouched and parsed again from the start
    // on the next read.
    if (buffer.size() < headerEnd + 4 + length)
        return std::nullopt;
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.remove(0, headerEnd + 4 + length);
    return request;
}

} // namespace

FakeHttpResponse FakeHttpResponse::json(int status, const QByteArray &body) {
    FakeHttpResponse response;
    response.status = status;
    response.headers = {{"Content-Type", "application/json"}};
    response.body = body;
    return response;
}

QByteArray FakeHttpRequest::header(QByteArrayView name) const {
    return headerValue(headers, name);
}

bool FakeHttpRequest::hasHeader(QByteArrayView name) const {
    return std::any_of(headers.begin(), headers.end(), [name](const auto &header) {
        return header.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

FakeHttpServer::FakeHttpServer() {
    connect(&m_server, &QTcpServer::newConnection, this, &FakeHttpServer::acceptConnection);
    // Port 0 lets the system choose a free port, which url() then reads from the server.
    m_server.listen(QHostAddress::LocalHost, 0);
}

QString FakeHttpServer::url(const QString &path) const {
    return QStringLiteral("http://127.0.0.1:") + QString::number(m_server.serverPort()) + path;
}

void FakeHttpServer::enqueue(FakeHttpResponse response) {
    m_responses.append(std::move(response));
}

void FakeHttpServer::acceptConnection() {
    // One newConnection signal can stand for several waiting connections, so the queue is drained.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void FakeHttpServer::readRequest(QTcpSocket *socket) {
    // The unread rest is kept as a property of the socket, so each connection has its own buffer
    // and it goes away with the socket.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    std::optional<FakeHttpRequest> request = takeRequest(buffer);
    socket->setProperty("buffer", buffer);
    if (!request)
        return;
    // Recorded before answering, so requests that get a silent response are counted as well.
    m_requests.append(*request);
    answer(socket, m_responses.isEmpty()
                       ? FakeHttpResponse::json(500, "{\"error\":\"no scripted response\"}")
                       : m_responses.takeFirst());
}

void FakeHttpServer::answer(QTcpSocket *socket, const FakeHttpResponse &response) {
    if (response.silent)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                      reasonPhrase(response.status) + "\r\n";
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    // A Content-Length among the scripted headers wins over the computed one, which is how a body
    // shorter than announced can be sent.
    if (response.chunked)
        head += "Transfer-Encoding: chunked\r\n";
    else if (headerValue(response.headers, "Content-Length").isEmpty())
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);

    QList<QByteArray> writes;
    // A chunk starts with its size in hexadecimal: 26 bytes are announced as "1a". A chunk of size
    // 0 ends the body, so a chunked answer must not have empty slices before its end.
    for (const QByteArray &slice : bodySlices(response))
        writes.append(response.chunked
                          ? QByteArray::number(slice.size(), 16) + "\r\n" + slice + "\r\n"
                          : slice);
    if (response.chunked)
        writes.append("0\r\n\r\n");
    for (qsizetype index = 0; index < writes.size(); ++index) {
        const bool last = index + 1 == writes.size();
        // Slices leave 5, 10, 15 ms and so on after the head, in order. The socket is the timer's
        // context, so pending writes are dropped if it is deleted first.
        QTimer::singleShot(int(index + 1) * writeSpacingMs, socket,
                           [socket, bytes = writes[index], last] {
                               socket->write(bytes);
                               socket->flush();
                               // disconnectFromHost lets data still waiting to be written go out
                               // before it closes the connection.
                               if (last)
                                   socket->disconnectFromHost();
                           });
    }
}

} // namespace AssistantTests
