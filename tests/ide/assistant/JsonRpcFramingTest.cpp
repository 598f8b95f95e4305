/*
 * Checks how JSON-RPC messages are framed as a Content-Length header, an empty line and a JSON
 * body, and how the reader recovers them from a byte stream. Bytes are appended in arbitrary
 * pieces, and the reader is then drained until it has no complete message left. Malformed input
 * surfaces as InvalidDataError while draining.
 */
#include "assistant/JsonRpcFraming.h"

#include "support/Errors.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Morvane;
using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// An empty optional means that more bytes are needed, not that the stream has ended, so the same
// reader can be fed and drained again.
std::vector<json> drain(JsonRpcFrameReader &reader) {
    std::vector<json> messages;
    while (std::optional<json> message = reader.next())
        messages.push_back(std::move(*message));
    return messages;
}

// An empty result means no refusal: the bytes were read as messages or are still waiting for more.
QString errorOf(const QByteArray &bytes) {
    JsonRpcFrameReader reader;
    reader.append(bytes);
    try {
        drain(reader);
    } catch (const InvalidDataError &error) {
        return error.message();
    }
    return QString();
}

} // namespace

TEST(JsonRpcFramingTest, AMessageIsItsLengthAnEmptyLineAndCompactJson) {
    // Keeps the order of insertion; the plain json type would sort "id" before "jsonrpc". The body
    // has 62 characters but 63 bytes, as é takes two, and the length counts bytes.
    ordered_json message = ordered_json::object();
    message["jsonrpc"] = "2.0";
    message["id"] = 1;
    message["method"] = "ping";
    message["params"] = ordered_json{{"text", "\xc3\xa9"}};
    EXPECT_EQ(frameJsonRpcMessage(message),
              QByteArray("Content-Length: 63\r\n\r\n"
                         R"({"jsonrpc":"2.0","id":1,"method":"ping","params":{"text":"é"}})"));
}

TEST(JsonRpcFramingTest, MessagesCutAtAnyByteAreReadWhole) {
    const json first = {{"id", 1}, {"result", {{"text", "Grüße € 😀"}}}};
    const json second = {{"method", "session.event"}, {"params", {{"n", 2}}}};
    // The second frame gets an extra header and a lower-case length header; both must be accepted.
    const QByteArray stream =
        frameJsonRpcMessage(first) + QByteArray("Content-Type: application/json\r\n") +
        frameJsonRpcMessage(second).replace("Content-Length", "content-length");
    // Both ends are included, so the first or the second piece is also tried empty.
    for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
        JsonRpcFrameReader reader;
        reader.append(stream.first(cut));
        std::vector<json> messages = drain(reader);
        reader.append(stream.sliced(cut));
        for (json &message : drain(reader))
            messages.push_back(std::move(message));
        EXPECT_EQ(messages, (std::vector<json>{first, second})) << "cut at " << cut;
    }

    JsonRpcFrameReader byByte;
    std::vector<json> messages;
    for (const char byte : stream) {
        // The view points at the loop variable, so the reader has to keep its own copy.
        byByte.append(QByteArrayView(&byte, 1));
        for (json &message : drain(byByte))
            messages.push_back(std::move(message));
    }
    EXPECT_EQ(messages, (std::vector<json>{first, second}));

    JsonRpcFrameReader together;
    together.append(stream + frameJsonRpcMessage(first));
    EXPECT_EQ(drain(together), (std::vector<json>{first, second, first}));
}

TEST(JsonRpcFramingTest, BrokenFramesAreRefused) {
    // One byte above 64 MiB (67108864). The next length does not even fit into 64 bits.
    EXPECT_TRUE(errorOf("Content-Length: 67108865\r\n\r\n").contains(u"64 MiB"));
    EXPECT_TRUE(errorOf("Content-Length: 99999999999999999999\r\n\r\n").contains(u"length"));
    EXPECT_TRUE(errorOf("Content-Type: text/plain\r\n\r\n{}").contains(u"no Content-Length"));
    EXPECT_TRUE(errorOf("Content-Length: 2x\r\n\r\n{}").contains(u"unreadable length"));
    EXPECT_TRUE(errorOf("Content-Length: -2\r\n\r\n{}").contains(u"unreadable length"));
    // A repeated length is refused even when both values agree.
    EXPECT_TRUE(
        errorOf("Content-Length: 2\r\nContent-Length: 2\r\n\r\n{}").contains(u"unreadable length"));
    EXPECT_TRUE(errorOf("Hello\r\n\r\n").contains(u"no field name"));
    // Without an empty line the header must not grow without bound; 9000 bytes are already too
    // many.
    EXPECT_TRUE(errorOf(QByteArray(9000, 'x')).contains(u"does not end"));
    EXPECT_FALSE(errorOf("Content-Length: 4\r\n\r\n{no}").isEmpty());
    // The length is right, but the string inside is not valid UTF-8.
    EXPECT_FALSE(errorOf("Content-Length: 4\r\n\r\n\"\xff\xfe\"").isEmpty());
    // The largest allowed message is waited for, not refused.
    EXPECT_EQ(errorOf("Content-Length: 67108864\r\n\r\n{}"), QString());
}
