#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>

#include <optional>

namespace Morvane {

// One message as it goes over the wire: a "Content-Length" header, an empty line, and the
// message as compact JSON in UTF-8.
QByteArray frameJsonRpcMessage(const nlohmann::ordered_json &message);

// Takes the byte stream in pieces of any size and gives the whole messages in it. A header
// without a length, a length over the limit or a body that is not JSON raises
// InvalidDataError; the stream cannot be read on after that.
class JsonRpcFrameReader {
public:
    static constexpr qsizetype maximumMessageBytes = 64 * 1024 * 1024;

    void append(QByteArrayView bytes) { m_buffer.append(bytes); }
    // The next whole message, or none until more bytes arrive.
    std::optional<nlohmann::json> next();

private:
    QByteArray m_buffer;
    std::optional<qsizetype> m_bodyLength;
};

} // namespace Morvane
