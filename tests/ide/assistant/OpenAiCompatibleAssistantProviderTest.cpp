/*
 * Checks a chat completions provider against a local HTTP server and a controllable clock.
 * Responses are queued first, the provider then sends its request, and the test compares the
 * answer with the requests the server saw and the waits the clock recorded. Failures fall into two
 * groups that the tests keep apart: some HTTP statuses become the text of an answer, while bad
 * credentials, unreadable answers, transport errors and cancellation are raised. The model list
 * follows a rule of its own and turns its failures into an empty list.
 */
#include "AssistantTestSupport.h"
#include "FakeHttpServer.h"

#include "assistant/HttpExchange.h"
#include "assistant/OpenAiCompatibleAssistantProvider.h"

#include "assistant/AssistantUnauthorizedException.h"
#include "assistant/OperationCanceledError.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

using namespace Morvane;
using namespace AssistantTests;
using namespace Qt::Literals::StringLiterals;

namespace {

using Capabilities = OpenAiCompatibleAssistantProvider::ModelCapabilities;

const QByteArray textAnswer =
    R"({"id":"c1","choices":[{"index":0,"message":{"role":"assistant","content":"Hello there"}}]})";

// GoogleTest builds a new fixture for each test, so queued responses, recorded requests and waits
// do not carry over from one test to the next.
class OpenAiCompatibleAssistantProviderTest : public ::testing::Test {
protected:
    // The provider gets its clock and its delay from the fixture's time, so rate limit waits are
    // recorded and need not really pass. It must not outlive the fixture.
    OpenAiCompatibleAssistantProvider provider(const QString &model = u"gpt-4o"_s) {
        return OpenAiCompatibleAssistantProvider(server.url(u"/v1/chat/completions"_s), model,
                                                 u"sk-test"_s, u"Be brief."_s, time.clock(),
                                                 time.delay());
    }

    // Sends the single user message "Hi" and runs the request to its end. Exceptions pass through
    // to the test.
    AssistantResponse ask(OpenAiCompatibleAssistantProvider &assistant,
                          AssistantToolDefinitionList tools = nullptr) {
        return finish(assistant.GetResponseAsync(conversation({message(u"user"_s, u"Hi"_s)}),
                                                 std::move(tools), CancellationToken()));
    }

    QString readAnswer(const QByteArray &body) {
        server.enqueue(FakeHttpResponse::json(200, body));
        auto assistant = provider();
        return ask(assistant).Content;
    }

    // An empty argument leaves the Retry-After header out altogether, which is not the same as
    // sending it empty.
    FakeHttpResponse tooManyRequests(const QByteArray &retryAfter = QByteArray()) {
        FakeHttpResponse response = FakeHttpResponse::json(429, "{}");
        if (!retryAfter.isEmpty())
            response.headers.append(qMakePair(QByteArray("Retry-After"), retryAfter));
        return response;
    }

    FakeHttpServer server;
    FakeTime time;
};

// Writes the date form used in HTTP headers. The C locale keeps day and month names English on any
// machine, and converting to UTC first makes the literal GMT true.
QByteArray httpDate(const QDateTime &date) {
    return QLocale::c().toString(date.toUTC(), u"ddd, dd MMM yyyy HH:mm:ss 'GMT'"_s).toLatin1();
}

} // namespace

// Two rules are applied to the name, both ignoring case. A model reasons if its name is o1, o3 or
// o4-mini, or one of these families followed by a hyphen, as in "o1-mini"; "o1mini" does not
// count. The developer role goes by the prefix "o1" alone, so "o1x" gets that role without being a
// reasoning model.
TEST(OpenAiModelCapabilitiesTest, ReasoningModelsAndTheDeveloperRoleFollowTheModelName) {
    const struct {
        const char *model;
        bool reasoning;
        const char *role;
    } cases[] = {
        {"o3-mini", true, "system"},
        {"O1", true, "developer"},
        {"o4-mini", true, "system"},
        {"o1-mini", true, "developer"},
        {"O1-preview", true, "developer"},
        {"o1mini", false, "developer"},
        {"o1x", false, "developer"},
        {"o3x", false, "system"},
        {"o3", true, "system"},
        {"gpt-4o", false, "system"},
        {"o", false, "system"},
        {"", false, "system"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(
            OpenAiCompatibleAssistantProvider::GetModelCapabilities(QString::fromUtf8(c.model)),
            (Capabilities{!c.reasoning, QString::fromUtf8(c.role), c.reasoning}))
            << c.model;
    }
}

// Shows the two rules in the request itself. Reasoning models get max_completion_tokens and no
// temperature, the others a temperature and no token limit. "o1x" mixes both: developer role, but
// with temperature. The model name is sent in the case it was given, and comparing text also fixes
// the order of the members.
TEST_F(OpenAiCompatibleAssistantProviderTest, TheBodyFollowsTheModel) {
    const struct {
        const char *model;
        const char *body;
    } cases[] = {
        {"O1-preview",
         R"({"model":"O1-preview","messages":[{"role":"developer","content":"Be brief."},{"role":"user","content":"Hi"}],"max_completion_tokens":16384})"},
        {"o3",
         R"({"model":"o3","messages":[{"role":"system","content":"Be brief."},{"role":"user","content":"Hi"}],"max_completion_tokens":16384})"},
        {"gpt-4o",
         R"({"model":"gpt-4o","messages":[{"role":"system","content":"Be brief."},{"role":"user","content":"Hi"}],"temperature":0.2})"},
        {"o1x",
         R"({"model":"o1x","messages":[{"role":"developer","content":"Be brief."},{"role":"user","content":"Hi"}],"temperature":0.2})"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(provider(QString::fromUtf8(c.model))
                      .BuildChatCompletionsRequestBody(
                          conversation({message(u"user"_s, u"Hi"_s)}),
                          std::make_shared<const std::vector<AssistantToolDefinition>>()),
                  QString::fromUtf8(c.body))
            << c.model;
    }
    // A missing tool list has the same effect as the empty one above: neither "tools" nor
    // "tool_choice" is written. An empty conversation still sends the system prompt.
    EXPECT_EQ(
        provider().BuildChatCompletionsRequestBody(conversation({}), nullptr),
        uR"({"model":"gpt-4o","messages":[{"role":"system","content":"Be brief."}],"temperature":0.2})"_s);
}

// Covers the less regular messages of a conversation with tools. Comparing the complete text also
// pins the order of messages and members.
TEST_F(OpenAiCompatibleAssistantProviderTest, MessagesToolCallsAndToolsAreWrittenInTheirOrder) {
    const AssistantToolCallList calls =
        toolCalls({{u"call_1"_s, u"read_file"_s, uR"({"path":"a.mv"})"_s},
                   {u"call_2"_s, u"check_syntax"_s, u"{}"_s}});
    // Roles are matched without regard to case, so "Tool" and "ASSISTANT" are written in lower
    // case. A "system" message inside the conversation is sent as a user message, which leaves the
    // provider's own prompt as the only system text.
    const AssistantMessageList messages = conversation({
        message(u"user"_s, u"Fix it"_s),
        message(u"assistant"_s, QString(), calls),
        message(u"tool"_s, u"Dim x As Integer"_s, nullptr, u"call_1"_s),
        message(u"Tool"_s, u"No diagnostics."_s),
        message(u"assistant"_s, u"Reading."_s, toolCalls({{u"call_3"_s, u"read_file"_s, u"{}"_s}})),
        message(u"system"_s, u"odd"_s),
        message(u"ASSISTANT"_s, u"Done."_s),
    });
    // The first schema lists "required" before "properties", and the body must keep that order.
    // The second has stray spaces, which must vanish: the schema is parsed and written again, not
    // pasted in as text.
    const auto tools = std::make_shared<const std::vector<AssistantToolDefinition>>(
        std::vector<AssistantToolDefinition>{
            {u"read_file"_s, u"Read a file."_s,
             uR"({"type":"object","required":["path"],"properties":{"path":{"type":"string"}}})"_s},
            {u"check_syntax"_s, u"Check."_s, u" { } "_s}});

    // An assistant message with calls but no text has null content; one with text keeps it beside
    // the calls. Call arguments remain an escaped string, whereas tool parameters are embedded as
    // an object. A tool result without a call id gets an empty one instead of losing the member.
    EXPECT_EQ(
        provider().BuildChatCompletionsRequestBody(messages, tools),
        uR"({"model":"gpt-4o","messages":[{"role":"system","content":"Be brief."},)"
        uR"({"role":"user","content":"Fix it"},)"
        uR"({"role":"assistant","content":null,"tool_calls":[{"id":"call_1","type":"function","function":{"name":"read_file","arguments":"{\"path\":\"a.mv\"}"}},{"id":"call_2","type":"function","function":{"name":"check_syntax","arguments":"{}"}}]},)"
        uR"({"role":"tool","tool_call_id":"call_1","content":"Dim x As Integer"},)"
        uR"({"role":"tool","tool_call_id":"","content":"No diagnostics."},)"
        uR"({"role":"assistant","content":"Reading.","tool_calls":[{"id":"call_3","type":"function","function":{"name":"read_file","arguments":"{}"}}]},)"
        uR"({"role":"user","content":"odd"},)"
        uR"({"role":"assistant","content":"Done."}],)"
        uR"("tools":[{"type":"function","function":{"name":"read_file","description":"Read a file.","parameters":{"type":"object","required":["path"],"properties":{"path":{"type":"string"}}}}},)"
        uR"({"type":"function","function":{"name":"check_syntax","description":"Check.","parameters":{}}}],)"
        uR"("tool_choice":"auto","temperature":0.2})"_s);
}

// Text can be cut at any UTF-16 unit, which may separate the halves of a surrogate pair. Such a
// half has no UTF-8 form, so each must be replaced for the body to stay valid.
TEST_F(OpenAiCompatibleAssistantProviderTest, ABodyIsValidUtf8WhenATextIsCutInsideAPair) {
    // One character of four UTF-8 bytes, held by QString as two units. The content ends with the
    // first half and the call id is the second.
    const QString die = QString::fromUtf8("\xF0\x9F\x8E\xB2");
    server.enqueue(FakeHttpResponse::json(200, textAnswer));
    auto assistant = provider();
    finish(assistant.GetResponseAsync(
        conversation({message(u"tool"_s, u"roll "_s + die.left(1), nullptr, die.right(1))}),
        nullptr, CancellationToken()));

    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray body = server.requests()[0].body;
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character.
    EXPECT_TRUE(body.contains("\"tool_call_id\":\"\xEF\xBF\xBD\"")) << body.toStdString();
    EXPECT_TRUE(body.contains("\"content\":\"roll \xEF\xBF\xBD\"")) << body.toStdString();
}

// The schemas are parsed while the body is built, so a cut-off or empty one raises an error before
// any connection is made. No response is queued, as none should be needed.
TEST_F(OpenAiCompatibleAssistantProviderTest, AToolWithoutAValidSchemaSendsNothing) {
    for (const QString &schema : {u"{\"type\":"_s, QString()}) {
        auto assistant = provider();
        const auto tools = std::make_shared<const std::vector<AssistantToolDefinition>>(
            std::vector<AssistantToolDefinition>{{u"broken"_s, u"Broken."_s, schema}});
        EXPECT_THROW(ask(assistant, tools), InvalidDataError);
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

// A null conversation is a caller's mistake and raises an error that names the argument. An empty
// conversation, by contrast, is allowed and is sent by other tests here.
TEST_F(OpenAiCompatibleAssistantProviderTest, WithoutAConversationNothingIsSent) {
    auto assistant = provider();
    const QString error =
        errorOf<ArgumentError>(assistant.GetResponseAsync(nullptr, nullptr, CancellationToken()));
    EXPECT_TRUE(error.contains(u"'conversation'")) << error.toStdString();
    EXPECT_TRUE(server.requests().isEmpty());
}

// Checks the request as it arrives at the server: method, path, headers and body.
TEST_F(OpenAiCompatibleAssistantProviderTest, APostCarriesTheKeyAndTheJsonBody) {
    server.enqueue(FakeHttpResponse::json(200, textAnswer));
    auto assistant = provider();
    // The answer has no tool calls, so the call list is null and not an empty list.
    EXPECT_EQ(ask(assistant), (AssistantResponse{u"Hello there"_s, nullptr}));

    ASSERT_EQ(server.requests().size(), 1);
    const FakeHttpRequest &request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/v1/chat/completions");
    EXPECT_EQ(request.header("Authorization"), "Bearer sk-test");
    EXPECT_EQ(request.header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_FALSE(request.hasHeader("Accept"));
    // The builder is called again with the conversation that ask sent, so the bytes on the wire
    // must be exactly its text in UTF-8.
    EXPECT_EQ(QString::fromUtf8(request.body),
              assistant.BuildChatCompletionsRequestBody(conversation({message(u"user"_s, u"Hi"_s)}),
                                                        nullptr));
}

// Status 401 has its own exception type with a fixed message that leaves out the server's text.
// Repeating the request could not help, so there is neither a wait nor a second request.
TEST_F(OpenAiCompatibleAssistantProviderTest, RejectedCredentialsFailAfterOneRequest) {
    server.enqueue(FakeHttpResponse::json(401, R"({"error":"token revoked"})"));
    auto assistant = provider();
    EXPECT_EQ(errorOf<AssistantUnauthorizedException>(assistant.GetResponseAsync(
                  conversation({message(u"user"_s, u"Hi"_s)}), nullptr, CancellationToken())),
              u"Assistant authorization token is invalid or expired.");
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(time.waits().isEmpty());
}

// Each case queues one 429 for each Retry-After value and then a good answer, and lists the waits
// expected in between, in seconds. The server must therefore see one request more than there are
// values.
TEST_F(OpenAiCompatibleAssistantProviderTest, RateLimitsAreWaitedOutAndRetried) {
    const QDateTime start = time.now();
    // Without a header the waits are 5, 20 and 45, that is 5 times the square of the attempt
    // number. Seven seconds are honoured as given, but 0, 1, unreadable text and a past date all
    // lead to 5 on the first attempt. There is no upper limit for a distant date: after a first
    // wait of 5 seconds, a date 366 days from the start leaves 366 * 86400 - 5 = 31622395 seconds,
    // because waiting moves the clock on.
    const struct {
        const char *name;
        QList<QByteArray> retryAfters;
        QList<double> waits;
    } cases[] = {
        {"no header", {{}, {}, {}}, {5, 20, 45}},
        {"seven seconds", {"7"}, {7}},
        {"one second", {"1"}, {5}},
        {"less than a second", {"0"}, {5}},
        {"a fraction, unreadable", {"2.5"}, {5}},
        {"a past date", {httpDate(start.addSecs(-60))}, {5}},
        {"a date in half a minute", {httpDate(start.addSecs(30))}, {30}},
        {"a date next year", {"garbage", httpDate(start.addDays(366))}, {5, 366 * 86400.0 - 5}},
    };
    for (const auto &c : cases) {
        // A new clock and server for each case: the dates above are counted from the starting
        // time, and a clock moved on by an earlier case would shift the waits.
        FakeTime caseTime;
        FakeHttpServer caseServer;
        for (const QByteArray &retryAfter : c.retryAfters)
            caseServer.enqueue(tooManyRequests(retryAfter));
        caseServer.enqueue(FakeHttpResponse::json(200, textAnswer));
        OpenAiCompatibleAssistantProvider assistant(caseServer.url(), u"gpt-4o"_s, u"k"_s, u"p"_s,
                                                    caseTime.clock(), caseTime.delay());
        EXPECT_EQ(finish(assistant.GetResponseAsync(conversation({}), nullptr, CancellationToken()))
                      .Content,
                  u"Hello there")
            << c.name;
        EXPECT_EQ(caseTime.waits(), c.waits) << c.name;
        EXPECT_EQ(caseServer.requests().size(), c.retryAfters.size() + 1) << c.name;
    }
}

// Three retries are the limit. The fourth 429 ends the attempts at once, and the result is an
// ordinary answer that explains the problem, not an exception.
TEST_F(OpenAiCompatibleAssistantProviderTest, AFourthRateLimitIsAnsweredWithoutAFourthWait) {
    for (int attempt = 0; attempt < 4; ++attempt)
        server.enqueue(tooManyRequests());
    auto assistant = provider();
    EXPECT_EQ(ask(assistant),
              (AssistantResponse{u"Assistant request failed: rate limit exceeded after multiple "
                                 u"retries. Please wait a moment and try again."_s,
                                 nullptr}));
    EXPECT_EQ(time.waits(), (QList<double>{5, 20, 45}));
    EXPECT_EQ(server.requests().size(), 4);
}

// The cancellation is triggered from within the wait itself, the moment when the provider is
// neither sending nor receiving. It must raise the cancellation error and send no second request.
TEST_F(OpenAiCompatibleAssistantProviderTest, CancellingDuringARateLimitWaitStopsTheRetries) {
    CancellationSource source;
    time.onWait = [&source](int) { source.cancel(); };
    server.enqueue(tooManyRequests());
    auto assistant = provider();
    EXPECT_THROW(finish(assistant.GetResponseAsync(conversation({}), nullptr, source.token())),
                 OperationCanceledError);
    EXPECT_EQ(server.requests().size(), 1);
}

// These statuses are not retried either. If the 500 were, the first question would use up the 404
// queued for the second and both expectations would fail. The server's body is quoted as it came,
// whether or not it is JSON.
TEST_F(OpenAiCompatibleAssistantProviderTest, OtherFailureStatusesBecomeTheAnswerText) {
    server.enqueue(FakeHttpResponse::json(500, "oops"));
    server.enqueue(FakeHttpResponse::json(404, "{\"error\":\"no such model\"}"));
    auto assistant = provider();
    EXPECT_EQ(ask(assistant),
              (AssistantResponse{u"Assistant request failed (500): oops"_s, nullptr}));
    EXPECT_EQ(ask(assistant).Content,
              u"Assistant request failed (404): {\"error\":\"no such model\"}");
}

// Only the first choice counts; the second is there to be ignored. Null members of a call are
// tolerated: id and name become empty strings, and null arguments become "{}", so that they can
// still be parsed as an object.
TEST_F(OpenAiCompatibleAssistantProviderTest, ToolCallsAreReadFromTheFirstChoice) {
    server.enqueue(
        FakeHttpResponse::json(200, R"({"choices":[{"message":{"content":null,"tool_calls":[
        {"id":"call_1","type":"function","function":{"name":"read_file","arguments":"{\"path\":\"main.mv\"}"}},
        {"id":null,"type":"function","function":{"name":null,"arguments":null}}]}},
        {"message":{"content":"second choice"}}]})"));
    auto assistant = provider();
    const AssistantResponse response = ask(assistant);
    EXPECT_EQ(response.Content, u"");
    // Stops the test here if the list is null, since the next check dereferences it.
    ASSERT_TRUE(response.ToolCalls);
    EXPECT_EQ(*response.ToolCalls, (std::vector<AssistantToolCall>{
                                       {u"call_1"_s, u"read_file"_s, uR"({"path":"main.mv"})"_s},
                                       {QString(), QString(), u"{}"_s}}));
}

// An empty tool_calls array gives an empty list, while null, an object or a missing member gives
// no list. The answer is final in either case. Content may be null, and it may be missing when
// tool_calls is an array.
TEST_F(OpenAiCompatibleAssistantProviderTest, AnswersWithoutCallsGiveTheirContent) {
    const struct {
        const char *body;
        const char *content;
        bool hasCallList;
    } cases[] = {
        {R"({"choices":[{"message":{"content":"text","tool_calls":[]}}]})", "text", true},
        {R"({"choices":[{"message":{"content":null,"tool_calls":[]}}]})", "", true},
        {R"({"choices":[{"message":{"tool_calls":[]}}]})", "", true},
        {R"({"choices":[{"message":{"content":"text","tool_calls":null}}]})", "text", false},
        {R"({"choices":[{"message":{"content":"text","tool_calls":{}}}]})", "text", false},
        {R"({"choices":[{"message":{"content":null}}],"usage":{}})", "", false},
    };
    for (const auto &c : cases) {
        server.enqueue(FakeHttpResponse::json(200, c.body));
        auto assistant = provider();
        const AssistantResponse response = ask(assistant);
        EXPECT_EQ(response.Content, QString::fromUtf8(c.content)) << c.body;
        // Tests the pointer and not the length, which is what separates an empty list from none.
        EXPECT_EQ(bool(response.ToolCalls), c.hasCallList) << c.body;
        EXPECT_TRUE(response.isFinal()) << c.body;
    }
}

// Each body is sent with status 200, so only its shape can cause the failure.
TEST_F(OpenAiCompatibleAssistantProviderTest, AnAnswerWithoutItsRequiredMembersFails) {
    // The boundary with the tolerated answers is narrow. A message with neither content nor
    // tool_calls fails, and so does a call without an id, although a null id is accepted.
    // Arguments must be a string and not an object, and names are case-sensitive, so "Choices" is
    // not found.
    const char *bodies[] = {
        R"({"id":"x"})",
        R"({"choices":[]})",
        R"({"choices":{}})",
        R"({"choices":[{"index":0}]})",
        R"({"choices":[{"message":{"role":"assistant"}}]})",
        R"({"choices":[{"message":{"content":7}}]})",
        R"({"choices":[{"message":{"content":"x","tool_calls":[{"function":{"name":"f","arguments":"{}"}}]}}]})",
        R"({"choices":[{"message":{"tool_calls":[{"id":"1","function":{"name":"f","arguments":{}}}]}}]})",
        R"({"Choices":[{"message":{"content":"x"}}]})",
        "not json",
    };
    for (const char *body : bodies) {
        server.enqueue(FakeHttpResponse::json(200, body));
        auto assistant = provider();
        EXPECT_THROW(ask(assistant), InvalidDataError) << body;
    }
}

// The body must be put together before it is decoded, both with and without chunked transfer.
TEST_F(OpenAiCompatibleAssistantProviderTest, ABodyWrittenInSeveralWritesIsReadWhole) {
    const QByteArray body =
        QByteArrayLiteral(R"({"choices":[{"message":{"content":"Grüße, 🎲 ok"}}]})");
    const qsizetype umlaut = body.indexOf("\xC3\xBC");
    const qsizetype die = body.indexOf("\xF0\x9F");
    for (const bool chunked : {false, true}) {
        FakeHttpResponse response = FakeHttpResponse::json(200, body);
        // The cuts fall inside characters on purpose: after the first of the two bytes of ü, and
        // after the first and the third of the four bytes of the die. The outer two split the JSON
        // near its start and its end.
        response.cuts = {3, umlaut + 1, die + 1, die + 3, body.size() - 2};
        response.chunked = chunked;
        server.enqueue(response);
        auto assistant = provider();
        EXPECT_EQ(ask(assistant).Content, QString::fromUtf8("Grüße, 🎲 ok")) << chunked;
    }
}

// An event stream is not a JSON document, so it must fail as a parse error, and the pieces "Hel"
// and "lo" must not surface as an answer. The last check shows that the provider does not ask for
// streaming.
TEST_F(OpenAiCompatibleAssistantProviderTest, AStreamedAnswerFailsWithoutAPartialAnswer) {
    FakeHttpResponse stream;
    stream.headers = {{"Content-Type", "text/event-stream"}};
    stream.body = "data: {\"choices\":[{\"delta\":{\"content\":\"Hel\"}}]}\n\n"
                  "data: {\"choices\":[{\"delta\":{\"content\":\"lo\"}}]}\n\n"
                  "data: [DONE]\n\n";
    stream.cuts = {20, 60, 100};
    stream.chunked = true;
    server.enqueue(stream);
    auto assistant = provider();
    const QString error = errorOf<InvalidDataError>(
        assistant.GetResponseAsync(conversation({}), nullptr, CancellationToken()));
    EXPECT_TRUE(error.contains(u"parse error")) << error.toStdString();
    EXPECT_FALSE(server.requests()[0].body.contains("\"stream\""));
}

// Covers a refused connection, an empty address and one without a scheme or host. All must raise
// the same error type as each other, and the text must not reveal the key.
TEST_F(OpenAiCompatibleAssistantProviderTest, TransportFailuresAreRaised) {
    for (const QString &endpoint :
         {u"http://127.0.0.1:1/v1/chat/completions"_s, QString(), u"v1/chat/completions"_s}) {
        OpenAiCompatibleAssistantProvider assistant(endpoint, u"gpt-4o"_s, u"sk-secret-key"_s,
                                                    u"p"_s, time.clock(), time.delay());
        const QString error = errorOf<NetworkRequestError>(
            assistant.GetResponseAsync(conversation({}), nullptr, CancellationToken()));
        EXPECT_FALSE(error.isEmpty()) << endpoint.toStdString();
        EXPECT_FALSE(error.contains(u"sk-secret-key")) << error.toStdString();
    }
}

// The second server has a good answer ready, so following the redirect would succeed and the test
// would notice. Status 307 would repeat the POST with its body; the provider must raise an error
// instead and leave the other server without a request.
TEST_F(OpenAiCompatibleAssistantProviderTest, TheKeyDoesNotFollowARedirectToAnotherHost) {
    FakeHttpServer elsewhere;
    elsewhere.enqueue(FakeHttpResponse::json(200, textAnswer));
    FakeHttpResponse redirect = FakeHttpResponse::json(307, "{}");
    redirect.headers.append(qMakePair(QByteArray("Location"), elsewhere.url().toUtf8()));
    server.enqueue(redirect);
    auto assistant = provider();
    EXPECT_THROW(ask(assistant), NetworkRequestError);
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

// The address is derived by dropping query, fragment and trailing slash, removing a final
// "/chat/completions" in any case, and appending "/models". In the last case
// "/V1/Chat/Completions#top" becomes "/V1/models": the remaining path keeps its case, and user,
// password and port stay. A path without that ending is simply extended.
TEST_F(OpenAiCompatibleAssistantProviderTest, TheModelListLiesBesideTheChatEndpoint) {
    const struct {
        const char *chat;
        const char *models;
    } cases[] = {
        {"https://api.example.com/v1/chat/completions/?api-version=2024",
         "https://api.example.com/v1/models"},
        {"https://api.example.com/api", "https://api.example.com/api/models"},
        {"https://api.example.com/", "https://api.example.com/models"},
        {"https://api.example.com", "https://api.example.com/models"},
        {"http://user:pw@localhost:8080/V1/Chat/Completions#top",
         "http://user:pw@localhost:8080/V1/models"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(
            OpenAiCompatibleAssistantProvider::DeriveModelsEndpoint(QString::fromUtf8(c.chat)),
            QString::fromUtf8(c.models))
            << c.chat;
    }
    // An address that is not absolute has nothing to derive from and raises an error here; the
    // fetch below turns an unusable address into an empty list.
    EXPECT_THROW(OpenAiCompatibleAssistantProvider::DeriveModelsEndpoint(u"v1/chat"_s),
                 ArgumentError);
}

// The list may be the document itself or its "data" member; under another name it is not looked
// for. One malformed item discards the whole list, so [{"id":"a"},"b"] gives nothing and not just
// "a".
TEST_F(OpenAiCompatibleAssistantProviderTest, ModelIdsAreReadFromTheList) {
    // The name of an item is its id, else its name, else its friendly_name. The blank id is
    // skipped and the duplicate is kept, so five items give four names.
    const QByteArray items =
        R"([{"id":"gpt-4o"},{"name":"llama3"},{"id":null,"name":null,"friendly_name":"Phi 3"},{"id":" "},{"id":"gpt-4o"}])";
    const struct {
        const char *name;
        FakeHttpResponse response;
        QStringList ids;
    } cases[] = {
        {"data list",
         FakeHttpResponse::json(200, "{\"object\":\"list\",\"data\":" + items + "}"),
         {u"gpt-4o"_s, u"llama3"_s, u"Phi 3"_s, u"gpt-4o"_s}},
        {"bare list",
         FakeHttpResponse::json(200, items),
         {u"gpt-4o"_s, u"llama3"_s, u"Phi 3"_s, u"gpt-4o"_s}},
        {"list under another member",
         FakeHttpResponse::json(200, "{\"models\":" + items + "}"),
         {}},
        {"not found", FakeHttpResponse::json(404, "{\"data\":" + items + "}"), {}},
        {"not JSON", FakeHttpResponse::json(200, "<html>"), {}},
        {"an item that is no object",
         FakeHttpResponse::json(200, R"({"data":[{"id":"a"},"b"]})"),
         {}},
        {"an id that is no string", FakeHttpResponse::json(200, R"({"data":[{"id":4}]})"), {}},
        {"data that is no list", FakeHttpResponse::json(200, R"({"data":{}})"), {}},
    };
    QNetworkAccessManager client;
    for (const auto &c : cases) {
        server.enqueue(c.response);
        EXPECT_EQ(
            finish(OpenAiCompatibleAssistantProvider::FetchAvailableModelsAsync(
                client, server.url(u"/v1/chat/completions"_s), u"sk-test"_s, CancellationToken())),
            c.ids)
            << c.name;
    }
    // Requests of all cases accumulate in the one server; the first stands for the rest, as only
    // the responses differ.
    const FakeHttpRequest &request = server.requests().front();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/v1/models");
    EXPECT_EQ(request.header("Authorization"), "Bearer sk-test");
    EXPECT_EQ(request.header("Accept"), "application/json");
}

// A list that cannot be fetched is no error for the caller: an unusable address, a refused
// connection and a cancelled token all give an empty list.
TEST_F(OpenAiCompatibleAssistantProviderTest, AModelListThatCannotBeFetchedIsEmpty) {
    QNetworkAccessManager client;
    CancellationSource cancelled;
    cancelled.cancel();
    EXPECT_TRUE(finish(OpenAiCompatibleAssistantProvider::FetchAvailableModelsAsync(
                           client, u"not a url"_s, u"k"_s, CancellationToken()))
                    .isEmpty());
    EXPECT_TRUE(finish(OpenAiCompatibleAssistantProvider::FetchAvailableModelsAsync(
                           client, u"http://127.0.0.1:1/v1/chat/completions"_s, u"k"_s,
                           CancellationToken()))
                    .isEmpty());
    // The token is cancelled before the call, so the running server must not see a request at all.
    EXPECT_TRUE(finish(OpenAiCompatibleAssistantProvider::FetchAvailableModelsAsync(
                           client, server.url(), u"k"_s, cancelled.token()))
                    .isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
}
