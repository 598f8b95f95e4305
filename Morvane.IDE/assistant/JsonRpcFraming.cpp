/*
 * Turns JSON messages into length-prefixed frames and a byte stream back into messages. The reader
 * has two states: without m_bodyLength it looks for the end of a header, with it it waits for that
 * many body bytes. One appended piece can hold several messages, so next has to be called until it
 * gives none.
 */
#include "JsonRpcFraming.h"

#include "assistant/AssistantJson.h"
#include "support/Errors.h"

#include <QList>

#include <algorithm>

namespace Morvane {

namespace {

// Real headers hold one or two short lines.
constexpr qsizetype maximumHeaderBytes = 8 * 1024;

const QByteArray headerEnd = QByteArrayLiteral("\r\n\r\n");

// Gets the header without its closing empty line. Other fields are skipped, but a line without a
// name, a second Content-Length or a value over the limit is an error.
qsizetype contentLength(QByteArrayView header) {
    std::optional<qsizetype> length;
    for (const QByteArray &line : header.toByteArray().split('\n')) {
        const QByteArray field = line.endsWith('\r') ? line.chopped(1) : line;
        const qsizetype colon = field.indexOf(':');
        if (colon <= 0)
            throw InvalidDataError(QStringLiteral("A message header line has no field name."));
        if (field.left(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray value = field.mid(colon + 1).trimmed();
        // Only digits pass, so a sign as in "+5" is refused; toLongLong then clears valid if the
        // number overflows.
        bool valid = !value.isEmpty() && std::all_of(value.begin(), value.end(),
                                                     [](char c) { return c >= '0' && c <= '9'; });
        const qlonglong number = valid ? value.toLongLong(&valid) : 0;
        if (!valid || length)
            throw InvalidDataError(QStringLiteral("A message header has an unreadable length."));
        if (number > JsonRpcFrameReader::maximumMessageBytes)
            throw InvalidDataError(QStringLiteral("A message of ") + QString::number(number) +
                                   QStringLiteral(" bytes was announced; the limit is 64 MiB."));
        length = qsizetype(number);
    }
    if (!length)
        throw InvalidDataError(QStringLiteral("A message header has no Content-Length."));
    return *length;
}

} // namespace

// The length counts the bytes of the body alone: {"a":1} is announced as 7.
QByteArray frameJsonRpcMessage(const nlohmann::ordered_json &message) {
    const std::string body = compactJson(message);
    return QByteArrayLiteral("Content-Length: ") + QByteArray::number(qsizetype(body.size())) +
           headerEnd + QByteArray(body.data(), qsizetype(body.size()));
}

std::optional<nlohmann::json> JsonRpcFrameReader::next() {
    if (!m_bodyLength) {
        const qsizetype end = m_buffer.indexOf(headerEnd);
        if (end < 0) {
            if (m_buffer.size() > maximumHeaderBytes)
                throw InvalidDataError(QStringLiteral("A message header does not end."));
            return std::nullopt;
        }
        // Kept across calls, because the header leaves the buffer here while the body may still be
        // on its way.
        m_bodyLength = contentLength(QByteArrayView(m_buffer).first(end));
        m_buffer.remove(0, end + headerEnd.size());
    }
    if (m_buffer.size() < *m_bodyLength)
        return std::nullopt;
    const QByteArray body = m_buffer.first(*m_bodyLength);
    m_buffer.remove(0, *m_bodyLength);
    m_bodyLength.reset();
    return parseJson(std::string_view(body.constData(), std::size_t(body.size())));
}

} // namespace Morvane
