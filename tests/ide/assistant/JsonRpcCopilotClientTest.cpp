/*
 * Drives the JSON-RPC client against a scripted agent program that runs as a separate process.
 * Each test describes the agent's behaviour as a JSON scenario, talks to it through the client,
 * and then checks both what the client reported and what the scenario recorded on the agent's
 * side. The shared path is one short conversation: create a session, subscribe, send one prompt,
 * wait for the event that ends it, and dispose of the session. The client has to be disposed of
 * before a test asks whether the agent has exited, except where a failed start is meant to end it.
 * Framing, request matching, permissions, error output, launch arguments and process cleanup are
 * all observed from outside.
 */
#include "AssistantTestSupport.h"
#include "FakeAgentScenario.h"

#include "assistant/AsyncCompletion.h"
#include "assistant/CopilotAgentConnection.h"
#include "assistant/CopilotAgentError.h"
#include "assistant/JsonRpcCopilotClient.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Morvane;
using namespace AssistantTests;
using namespace Qt::Literals::StringLiterals;
using nlohmann::json;

namespace {

// Reused by the error output test, which expects this exact text to be masked, and by the
// environment test, which expects the agent to receive it unchanged.
const QString token = u"gho_fake_token_1234"_s;

// Builds one scenario step that makes the agent emit a session event. Without data the step
// carries an empty object, not null.
json event(const char *type, json data = json::object()) {
    return {{"event", {{"type", type}, {"data", std::move(data)}}}};
}

// Scripts in which the agent survives end with this step, because converse returns only after an
// idle or an error event.
const json idle = event("session.idle");

// What a session heard while it answered one prompt.
struct Exchange {
    // In order of arrival, with the idle or error event that ended the wait included.
    std::vector<CopilotSessionEvent> events;
    // Empty when the send succeeded; otherwise the text of the exception it raised.
    QString sendError;
};

// Holds one complete conversation and returns what was heard. The client is taken by reference and
// must outlive the task; the configuration is taken by value so that it lives in the coroutine's
// own frame. A failure to create the session is not caught here and reaches the caller.
QCoro::Task<Exchange> converse(ICopilotClient &client, SessionConfig config) {
    Exchange exchange;
    const CancellationToken none;
    const std::shared_ptr<ICopilotSession> session =
        co_await client.CreateSessionAsync(std::move(config), none);
    // The handler below captures a copy, yet completing that copy releases the wait on this one,
    // so the copies share their state.
    const AsyncCompletion<bool> ended;
    // Subscribing comes before sending, since events may arrive before the send itself is
    // answered. The handler writes to a local of this coroutine, so the subscription has to be
    // disposed of before the function returns.
    CopilotEventSubscription subscription =
        session->On([&exchange, ended](const CopilotSessionEvent &event) {
            exchange.events.push_back(event);
            if (std::holds_alternative<SessionIdleEvent>(event) ||
                std::holds_alternative<SessionErrorEvent>(event))
                ended.trySetResult(true);
        });
    MessageOptions message{u"Hi"_s};
    // A failed send is kept as data instead of ending the coroutine, so the events that follow the
    // failure are still collected and the session is still disposed of.
    try {
        co_await session->SendAsync(std::move(message), none);
    } catch (const std::exception &error) {
        exchange.sendError = QString::fromUtf8(error.what());
    }
    // Also reached after a failed send. The client must then report a session error event, or this
    // wait would not end.
    co_await ended.wait();
    subscription.Dispose();
    co_await session->DisposeAsync();
    co_return exchange;
}

// Starts clients on the scripted agent; the scenario's workspace serves as the agent's working
// directory.
class JsonRpcCopilotClientTest : public ::testing::Test {
protected:
    std::unique_ptr<JsonRpcCopilotClient> client(const FakeAgentScenario &scenario,
                                                 const QString &gitHubToken = token) {
        return std::make_unique<JsonRpcCopilotClient>(
            CopilotClientOptions{gitHubToken, false, scenario.workspace()},
            FakeAgentScenario::program());
    }

    // Runs one conversation with a client of its own and disposes of it before returning, so
    // callers can check the recorded messages and the agent's exit right away.
    Exchange play(const FakeAgentScenario &scenario, SessionConfig config = {}) {
        auto agent = client(scenario);
        Exchange exchange = finish(converse(*agent, std::move(config)));
        finish(agent->DisposeAsync());
        return exchange;
    }
};

} // namespace

// The same script runs with two write sizes. At one byte per write, headers, JSON and multi-byte
// characters are all split between reads. Eight events are sent and seven are expected: the
// unknown type "some.future_event" is dropped without disturbing its neighbours, and the reasoning
// delta without data becomes an event with empty text.
TEST_F(JsonRpcCopilotClientTest, MessagesArriveWholeHoweverTheOutputIsCut) {
    // Mixes characters of one, two, three and four UTF-8 bytes, so decoding each read separately
    // would damage the text.
    const QString text = u"Grüße € 😀 — ok"_s;
    for (const int bytesPerWrite : {1, 0}) {
        const FakeAgentScenario scenario(
            json({{"bytesPerWrite", bytesPerWrite},
                  {"onSend",
                   {{{"events",
                      {{{"type", "assistant.message_delta"}, {"data", {{"deltaContent", "a"}}}},
                       {{"type", "tool.execution_start"}, {"data", {{"toolName", "write"}}}},
                       {{"type", "some.future_event"}, {"data", {{"x", 1}}}},
                       {{"type", "assistant.reasoning_delta"}}}}},
                    event("assistant.message", {{"content", text.toStdString()}}),
                    event("tool.execution_complete", {{"success", true}, {"toolCallId", "c1"}}),
                    event("tool.execution_progress", {{"progressMessage", "50%"}}),
                    idle}}}));
        const Exchange exchange = play(scenario);
        EXPECT_EQ(exchange.sendError, QString());
        EXPECT_EQ(exchange.events,
                  (std::vector<CopilotSessionEvent>{
                      AssistantMessageDeltaEvent{u"a"_s}, ToolExecutionStartEvent{u"write"_s},
                      AssistantReasoningDeltaEvent{}, AssistantMessageEvent{text},
                      ToolExecutionCompleteEvent{true, u"c1"_s},
                      ToolExecutionProgressEvent{u"50%"_s}, SessionIdleEvent{}}))
            << "bytes per write: " << bytesPerWrite;
        EXPECT_TRUE(scenario.hasExited());
    }
}

// The agent sends a request of its own while the client still waits for the answer to
// session.send. The client must not take that request for its answer, must refuse it, and must go
// on delivering events in the meantime.
TEST_F(JsonRpcCopilotClientTest, AnswersAreMatchedToCallsAcrossTheAgentsOwnRequests) {
    const FakeAgentScenario scenario(
        json({{"onSend",
               {{{"request", {{"method", "user.confirm"}, {"params", {{"question", "Go on?"}}}}}},
                event("assistant.message", {{"content", "before the answer"}}),
                {{"answer", true}},
                idle}}}));
    const Exchange exchange = play(scenario);
    EXPECT_EQ(exchange.sendError, QString());
    EXPECT_EQ(exchange.events,
              (std::vector<CopilotSessionEvent>{AssistantMessageEvent{u"before the answer"_s},
                                                SessionIdleEvent{}}));
    // A message with a method is a call; one without is an answer and is labelled with its id.
    // Dumping a string id keeps its quotes, hence the escaped quotes in the expected list. The
    // label is built for calls too, so each recorded message needs an id.
    std::vector<std::string> methods;
    for (const json &message : scenario.received())
        methods.push_back(message.value("method", "answer to " + message["id"].dump()));
    // The ping comes first: the client checks the agent before it creates a session.
    EXPECT_EQ(methods, (std::vector<std::string>{"ping", "session.create", "session.send",
                                                 "answer to \"agent-1\"", "session.destroy"}));
    // Index 3 is the answer to "agent-1" in the order checked above.
    const json refusal = scenario.received()[3];
    // JSON-RPC reserves -32601 for "method not found".
    EXPECT_EQ(refusal["error"]["code"], -32601);
    EXPECT_EQ(refusal["jsonrpc"], "2.0");
}

// Walks through the kinds of permission request, each step pairing what the agent asks with the
// decision it expects back. An unknown kind such as "mcp" arrives as PermissionRequestOther, and a
// null request arrives as an empty optional; the handler is called for both.
TEST_F(JsonRpcCopilotClientTest, PermissionRequestsAreDecidedAndAnswered) {
    const FakeAgentScenario scenario(json(
        {{"onSend",
          {{{"permission", {{"kind", "write"}, {"fileName", "a.mv"}, {"toolCallId", "t1"}}},
            {"expect", {{"kind", "approve-once"}}}},
           {{"permission", {{"kind", "read"}, {"path", "/etc/passwd"}}},
            {"expect", {{"kind", "reject"}, {"feedback", "Not there."}}}},
           {{"permission", {{"kind", "url"}, {"url", "https://example.org"}}},
            {"expect", {{"kind", "approve-once"}}}},
           {{"permission", {{"kind", "shell"}, {"fullCommandText", "rm -rf /"}}},
            {"expect", {{"kind", "reject"}, {"feedback", "No commands."}}}},
           {{"permission", {{"kind", "mcp"}}}, {"expect", {{"kind", "reject"}, {"feedback", "?"}}}},
           {{"permission", nullptr}, {"expect", {{"kind", "reject"}, {"feedback", "?"}}}},
           idle}}}));
    std::vector<std::optional<PermissionRequest>> asked;
    SessionConfig config;
    // Records each request before deciding, so the order of questions can be checked as well as
    // the answers. It refers to a local, which therefore has to outlive the conversation.
    config.OnPermissionRequest =
        [&asked](std::optional<PermissionRequest> request) -> QCoro::Task<PermissionDecision> {
        asked.push_back(request);
        // Has to come first, because the checks below dereference the optional.
        if (!request)
            co_return PermissionDecisionReject{u"?"_s};
        if (std::holds_alternative<PermissionRequestWrite>(*request) ||
            std::holds_alternative<PermissionRequestUrl>(*request))
            co_return PermissionDecisionApproveOnce();
        if (std::holds_alternative<PermissionRequestRead>(*request))
            co_return PermissionDecisionReject{u"Not there."_s};
        if (std::holds_alternative<PermissionRequestShell>(*request))
            co_return PermissionDecisionReject{u"No commands."_s};
        co_return PermissionDecisionReject{u"?"_s};
    };
    const Exchange exchange = play(scenario, std::move(config));
    EXPECT_EQ(exchange.events, (std::vector<CopilotSessionEvent>{SessionIdleEvent{}}));
    // The write request keeps its file name and tool call id, and the read request its path. The
    // URL, shell and other requests are compared with default values, so the URL and the command
    // text are not expected to reach the handler.
    EXPECT_EQ(asked, (std::vector<std::optional<PermissionRequest>>{
                         PermissionRequestWrite{u"a.mv"_s, u"t1"_s},
                         PermissionRequestRead{u"/etc/passwd"_s}, PermissionRequestUrl{},
                         PermissionRequestShell{}, PermissionRequestOther{}, std::nullopt}));
    // Decisions travel as calls from the client, not as answers to the agent's requests, which is
    // why they are found by method name.
    const auto answers = scenario.received("session.permissions.handlePendingPermissionRequest");
    ASSERT_EQ(answers.size(), 6u);
    EXPECT_EQ(answers[0]["params"], json({{"sessionId", "session-1"},
                                          {"requestId", "permission-1"},
                                          {"result", {{"kind", "approve-once"}}}}));
}

// The agent leaves session.send unanswered, emits one event, writes to its error output and exits
// with code 7. The pending send must fail with a message that quotes the end of that output, and
// the session must hear the same message as an error event.
TEST_F(JsonRpcCopilotClientTest, AnAgentThatExitsMidRequestFailsItWithItsErrorOutput) {
    // Long enough to show the limit on quoted output: more than 4000 of these characters must
    // survive, but no more than errorTailBytes.
    const std::string noise(5000, 'x');
    const FakeAgentScenario scenario(
        json({{"onSend",
               {{{"answer", false}},
                event("assistant.message_delta", {{"deltaContent", "par"}}),
                {{"stderr", noise + "\nauth " + token.toStdString() + " rejected\nfatal: lost\n"}},
                {{"exit", 7}}}}}));
    // The client is kept instead of using play, because the test goes on to use it after the
    // crash.
    auto agent = client(scenario);
    const Exchange exchange = finish(converse(*agent, SessionConfig()));
    EXPECT_TRUE(exchange.sendError.startsWith(
        u"The Copilot agent exited with code 7. Its error output ends with:\n"_s))
        << exchange.sendError.toStdString();
    // The token is replaced by asterisks and the final line break is trimmed, while the last lines
    // stay complete.
    EXPECT_TRUE(exchange.sendError.endsWith(u"auth *** rejected\nfatal: lost"_s));
    EXPECT_FALSE(exchange.sendError.contains(token));
    EXPECT_LE(exchange.sendError.count(u'x'), CopilotAgentConnection::errorTailBytes);
    EXPECT_GT(exchange.sendError.count(u'x'), 4000);
    EXPECT_EQ(exchange.events,
              (std::vector<CopilotSessionEvent>{AssistantMessageDeltaEvent{u"par"_s},
                                                SessionErrorEvent{exchange.sendError}}));
    // The next request starts the agent anew.
    EXPECT_EQ(finish(agent->ListModelsAsync(CancellationToken())), QStringList());
    // One ping for each agent process: the first conversation and the model list after the
    // restart. The scenario's record spans both processes.
    EXPECT_EQ(scenario.received("ping").size(), 2u);
    finish(agent->DisposeAsync());
}

// Each case breaks the protocol at a different stage, from the header to the meaning of the
// message. The send is left unanswered, so only the broken output can end it.
TEST_F(JsonRpcCopilotClientTest, BrokenOutputFailsTheRequestAndEndsTheAgent) {
    // 70000000 is above 64 MiB (67108864) and is refused from the header alone, with no body sent.
    // The lengths 5, 2 and 13 match their bodies exactly, so those cases fail on content and not
    // on framing.
    const struct {
        const char *output;
        const char *reason;
    } cases[] = {
        {"Content-Length: 70000000\r\n\r\n", "the limit is 64 MiB"},
        {"Content-Length: 5\r\n\r\n{bad}", "unreadable message"},
        {"Hello there\r\n\r\n", "no field name"},
        {"Content-Length: 2\r\n\r\n[]", "not a JSON object"},
        {"Content-Length: 13\r\n\r\n{\"jsonrpc\":1}", "neither a call nor an answer"},
    };
    for (const auto &c : cases) {
        // The agent also writes to its error output first; the message must still begin with the
        // unreadable output as the cause.
        const FakeAgentScenario scenario(json(
            {{"onSend",
              {{{"answer", false}}, {{"stderr", "about to break\n"}}, {{"stdout", c.output}}}}}));
        auto agent = client(scenario);
        const Exchange exchange = finish(converse(*agent, SessionConfig()));
        EXPECT_TRUE(
            exchange.sendError.startsWith(u"The Copilot agent sent an unreadable message: "_s))
            << c.output << ": " << exchange.sendError.toStdString();
        EXPECT_TRUE(exchange.sendError.contains(QString::fromUtf8(c.reason)))
            << c.output << ": " << exchange.sendError.toStdString();
        finish(agent->DisposeAsync());
        EXPECT_TRUE(scenario.hasExited()) << c.output;
    }
}

// The arguments may only name the environment variable that holds the token. The same run shows
// that asking for models starts the agent without an explicit start, and that the list is not
// cached: two calls give two models.list requests but a single ping.
TEST_F(JsonRpcCopilotClientTest, TheTokenTravelsInTheEnvironmentOnly) {
    // The empty model name is passed through, so the list keeps three entries.
    const FakeAgentScenario scenario(json({{"models", {"gpt-5", "claude-sonnet-4", ""}}}));
    auto agent = client(scenario);
    EXPECT_EQ(finish(agent->ListModelsAsync(CancellationToken())),
              (QStringList{u"gpt-5"_s, u"claude-sonnet-4"_s, QString()}));
    EXPECT_EQ(finish(agent->ListModelsAsync(CancellationToken())).size(), 3);
    finish(agent->DisposeAsync());
    EXPECT_TRUE(scenario.hasExited());

    EXPECT_EQ(
        scenario.recorded("arguments"),
        json({"--headless", "--no-auto-update", "--stdio", "--no-auto-login", "--auth-token-env",
              "MORVANE_COPILOT_TOKEN", "--secret-env-vars=MORVANE_COPILOT_TOKEN"}));
    EXPECT_EQ(scenario.recorded("token"), token.toStdString());
    // The workspace path may contain symbolic links, so its canonical form is compared with the
    // directory the process reports.
    EXPECT_EQ(scenario.recorded("workingDirectory"),
              QFileInfo(scenario.workspace()).canonicalFilePath().toStdString());
    const json names = scenario.recorded("environment");
    EXPECT_NE(std::find(names.begin(), names.end(), "MORVANE_COPILOT_TOKEN"), names.end());
    EXPECT_EQ(scenario.received("ping").size(), 1u);
    // Request ids start at 1, and the ping takes the first.
    EXPECT_EQ(scenario.received("ping")[0]["id"], 1);
    EXPECT_EQ(scenario.received("models.list").size(), 2u);

    // With an empty token, the arguments that name the variable disappear as well, which leaves
    // four of the seven.
    const FakeAgentScenario tokenless(json({}));
    auto anonymous = client(tokenless, QString());
    finish(anonymous->StartAsync(CancellationToken()));
    finish(anonymous->DisposeAsync());
    EXPECT_EQ(tokenless.recorded("arguments"),
              json({"--headless", "--no-auto-update", "--stdio", "--no-auto-login"}));
}

// Two sessions are created against one scenario, one fully configured and one with defaults, to
// show which settings are left out when unset and which are always written.
TEST_F(JsonRpcCopilotClientTest, SessionsAreCreatedWithTheirConfiguration) {
    const FakeAgentScenario scenario(json({{"onSend", {idle}}}));
    SessionConfig config;
    config.Model = u"gpt-5"_s;
    config.WorkingDirectory = u"/work/game"_s;
    // An empty list is not the same as an unset one: it is sent as [], whereas the default session
    // below sends no availableTools at all.
    config.AvailableTools = QStringList();
    config.InfiniteSessions = InfiniteSessionConfig{false};
    config.Streaming = true;
    // The script never asks for permission. Only the handler's presence matters, as it turns
    // requestPermission to true.
    config.OnPermissionRequest = [](std::optional<PermissionRequest>) {
        return []() -> QCoro::Task<PermissionDecision> {
            co_return PermissionDecisionApproveOnce();
        }();
    };
    config.SystemMessage = SystemMessageConfig{SystemMessageMode::Append, u"Be brief."_s};
    play(scenario, std::move(config));
    play(scenario, SessionConfig());
    const auto created = scenario.received("session.create");
    ASSERT_EQ(created.size(), 2u);
    // Compares the text. The json type sorts its keys, so the expected string is alphabetical
    // whatever order the client fills them in.
    EXPECT_EQ(created[0]["params"].dump(),
              R"({"availableTools":[],"infiniteSessions":{"enabled":false},"model":"gpt-5",)"
              R"("requestPermission":true,"streaming":true,"systemMessage":{"content":)"
              R"("Be brief.","mode":"append"},"workingDirectory":"/work/game"})");
    EXPECT_EQ(created[1]["params"].dump(),
              R"({"requestPermission":false,"streaming":false,"workingDirectory":""})");
    EXPECT_EQ(scenario.received("session.send")[0]["params"],
              json({{"sessionId", "session-1"}, {"prompt", "Hi"}}));
    EXPECT_EQ(scenario.received("session.destroy")[0]["params"],
              json({{"sessionId", "session-1"}}));
}

// Covers a wrong protocol version, a refused session, a program that cannot be run, and a start
// after disposal. Each must raise a specific error.
TEST_F(JsonRpcCopilotClientTest, StartingFailsClearly) {
    const FakeAgentScenario oldAgent(json({{"protocolVersion", 2}}));
    auto old = client(oldAgent);
    EXPECT_EQ(errorOf<CopilotAgentError>(old->StartAsync(CancellationToken())),
              u"The Copilot agent speaks protocol version 2; this IDE speaks version 3."_s);
    // Checked without disposing of the client: a failed version check ends the agent by itself.
    EXPECT_TRUE(oldAgent.hasExited());

    const FakeAgentScenario refusing(json(
        {{"errors",
          {{"session.create", {{"code", -32000}, {"message", "Model x is not available"}}}}}}));
    auto refused = client(refusing);
    // Caught by hand because the error code is checked along with the message. ADD_FAILURE does
    // not leave the test, so the client is still disposed of.
    try {
        finish(refused->CreateSessionAsync(SessionConfig(), CancellationToken()));
        ADD_FAILURE() << "the session was created";
    } catch (const CopilotAgentError &error) {
        EXPECT_EQ(error.message(), u"Model x is not available"_s);
        EXPECT_EQ(error.code(), -32000);
    }
    finish(refused->DisposeAsync());

    JsonRpcCopilotClient missing(CopilotClientOptions{token, false, QString()},
                                 u"/nonexistent/copilot"_s);
    EXPECT_TRUE(
        errorOf<CopilotAgentError>(missing.StartAsync(CancellationToken()))
            .startsWith(u"The Copilot agent could not be started (/nonexistent/copilot): "_s));
    finish(missing.DisposeAsync());
    // The program is still missing, but after disposal the client must refuse with a different
    // error type before that matters.
    EXPECT_FALSE(errorOf<InvalidOperationError>(missing.StartAsync(CancellationToken())).isEmpty());
}

// A value of only white space counts as unset: it gives the same fallback as removing the
// variable. The fallback is either the plain name "copilot" or the path of an executable file,
// depending on the machine.
TEST(CopilotAgentProgramTest, TheEnvironmentNamesTheProgram) {
    qputenv("MORVANE_COPILOT_AGENT", "/opt/agents/copilot");
    EXPECT_EQ(copilotAgentProgram(), u"/opt/agents/copilot"_s);
    qputenv("MORVANE_COPILOT_AGENT", " ");
    const QString fallback = copilotAgentProgram();
    qunsetenv("MORVANE_COPILOT_AGENT");
    EXPECT_EQ(copilotAgentProgram(), fallback);
    EXPECT_TRUE(fallback == u"copilot"_s || QFileInfo(fallback).isExecutable())
        << fallback.toStdString();
}

// Ending only the process the client started would kill the launcher and leave the agent running.
// Disposal has to reach the child too, even when the agent does not leave at the end of its input.
TEST_F(JsonRpcCopilotClientTest, DisposalEndsTheAgentAndWhatItStarted) {
    // Like npm's loader: a launcher that runs the agent as its child.
    const FakeAgentScenario scenario(json({{"outliveInput", true}}));
    const QString launcher = scenario.workspace() + u"/copilot"_s;
    {
        // The block closes the file before the launcher is run, which flushes the script and
        // avoids executing a file still open for writing.
        QFile script(launcher);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The agent is run without exec, so the shell stays alive as its parent. "$@" hands on the
        // arguments unchanged, and the shell exits with the agent's code.
        script.write("#!/bin/sh\n\"" + QFile::encodeName(FakeAgentScenario::program()) +
                     "\" \"$@\"\nexit $?\n");
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    JsonRpcCopilotClient agent(CopilotClientOptions{token, false, scenario.workspace()}, launcher);
    finish(agent.StartAsync(CancellationToken()));
    finish(agent.DisposeAsync());
    EXPECT_TRUE(scenario.hasExited());
}
