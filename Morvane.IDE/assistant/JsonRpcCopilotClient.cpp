/*
 * Keeps one agent process for the client and turns its calls into JSON-RPC requests on that
 * process's connection. Creating a session or listing models first goes through StartAsync, where
 * the state decides whether to launch, join a launch in progress, carry on or refuse. Events come
 * back through the connection's notification handler and are passed by session id to sessions that
 * the client holds only weakly. Disposal is final, while a lost process can be replaced by the
 * next call.
 */
#include "JsonRpcCopilotClient.h"

#include "CopilotAgentConnection.h"
#include "CopilotAgentError.h"
#include "CopilotProtocol.h"
#include "JsonRpcCopilotSession.h"

#include "assistant/AssistantJson.h"
#include "support/Errors.h"

#include <QProcessEnvironment>

namespace Morvane {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Released later: a connection's own handlers may drop the last hold on it.
std::shared_ptr<CopilotAgentConnection> makeConnection(const QString &secret) {
    return std::shared_ptr<CopilotAgentConnection>(
        new CopilotAgentConnection(secret),
        [](CopilotAgentConnection *connection) { connection->deleteLater(); });
}

InvalidOperationError disposedError() {
    return InvalidOperationError(QStringLiteral("The Copilot client has been disposed."));
}

} // namespace

const QString JsonRpcCopilotClient::tokenVariable = QStringLiteral("MORVANE_COPILOT_TOKEN");

JsonRpcCopilotClient::JsonRpcCopilotClient(CopilotClientOptions options, QString agentProgram)
    : m_options(std::move(options))
    , m_agentProgram(std::move(agentProgram)) {}

JsonRpcCopilotClient::~JsonRpcCopilotClient() {
    // Sessions share the connection and may keep it alive after the client. Its handlers capture
    // this client by raw pointer, so they must be cleared first.
    if (m_connection) {
        m_connection->setNotificationHandler(nullptr);
        m_connection->setFailureHandler(nullptr);
    }
}

QStringList JsonRpcCopilotClient::agentArguments(const CopilotClientOptions &options) {
    QStringList arguments{QStringLiteral("--headless"), QStringLiteral("--no-auto-update"),
                          QStringLiteral("--stdio")};
    if (!options.UseLoggedInUser)
        arguments << QStringLiteral("--no-auto-login");
    if (!options.GitHubToken.isEmpty()) {
        // Only the variable's name goes on the command line, which other processes may be able to
        // read; the value travels in the environment.
        arguments << QStringLiteral("--auth-token-env") << tokenVariable;
        // The agent's shell commands inherit its environment; the token must not reach them.
        arguments << QStringLiteral("--secret-env-vars=") + tokenVariable;
    }
    return arguments;
}

QCoro::Task<void> JsonRpcCopilotClient::StartAsync(CancellationToken cancellation) {
    switch (m_state) {
    case State::Running:
        // An agent that has gone is started anew; its sessions went with it.
        if (m_connection->isOpen())
            co_return;
        break;
    case State::Disposed:
        throw disposedError();
    case State::Starting:
        // Joins the launch in progress and shares its outcome, so two early callers don't start
        // two processes.
        co_await m_startup.wait(cancellation);
        co_return;
    case State::Stopped:
        break;
    }
    co_await startAgentAsync(std::move(cancellation));
}

QCoro::Task<void> JsonRpcCopilotClient::startAgentAsync(CancellationToken cancellation) {
    // Set before the first wait, so that a call arriving meanwhile joins this start.
    m_state = State::Starting;
    // Each attempt has its own completion and connection, held in locals. After a failure the
    // state is Stopped while the old connection is still closing, so another attempt may already
    // have replaced the members.
    const AsyncCompletion<bool> startup;
    m_startup = startup;
    const auto connection = makeConnection(m_options.GitHubToken);
    m_connection = connection;
    connection->setNotificationHandler(
        [this](const QString &method, const json &params) { routeNotification(method, params); });
    connection->setFailureHandler([this](const QString &reason) { connectionLost(reason); });

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!m_options.GitHubToken.isEmpty())
        environment.insert(tokenVariable, m_options.GitHubToken);
    // C++ allows no co_await inside a catch block, so the error is kept and the connection is
    // closed after it.
    std::exception_ptr failure;
    try {
        // Named, as every argument of an awaited call here: GCC 12 mishandles temporaries there.
        CopilotAgentConnection::Launch launch{m_agentProgram, agentArguments(m_options),
                                              environment, m_options.WorkingDirectory};
        co_await connection->startAsync(std::move(launch));
        QString method = QStringLiteral("ping");
        ordered_json greeting = ordered_json::object();
        greeting["message"] = "Morvane IDE";
        const json pong =
            co_await connection->callAsync(std::move(method), std::move(greeting), cancellation);
        checkProtocolVersion(pong);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Disposal may have come during the waits, and Disposed must not be turned back into
        // Stopped.
        if (m_state == State::Starting)
            m_state = State::Stopped;
        co_await connection->closeAsync();
        startup.trySetException(failure);
        std::rethrow_exception(failure);
    }
    if (m_state != State::Starting)
        throw disposedError();
    m_state = State::Running;
    startup.trySetResult(true);
}

QCoro::Task<std::shared_ptr<ICopilotSession>>
JsonRpcCopilotClient::CreateSessionAsync(SessionConfig config, CancellationToken cancellation) {
    co_await StartAsync(cancellation);
    // Held locally because a restart during the wait may replace the member, and the session must
    // stay on the connection that created it.
    const auto connection = m_connection;
    QString method = QStringLiteral("session.create");
    ordered_json params = sessionCreateParams(config);
    const json created =
        co_await connection->callAsync(std::move(method), std::move(params), cancellation);
    // The permission handler is moved out only now, after the request was built from the whole
    // config.
    auto session = std::make_shared<JsonRpcCopilotSession>(connection, sessionIdFromJson(created),
                                                           std::move(config.OnPermissionRequest));
    // The caller owns the session; the table only finds it. Entries of released sessions are swept
    // out here, so they don't pile up.
    m_sessions.removeIf([](const auto &entry) { return entry.value().expired(); });
    m_sessions.insert(session->sessionId(), session);
    co_return session;
}

QCoro::Task<QStringList> JsonRpcCopilotClient::ListModelsAsync(CancellationToken cancellation) {
    co_await StartAsync(cancellation);
    QString method = QStringLiteral("models.list");
    ordered_json params = ordered_json::object();
    const json listed =
        co_await m_connection->callAsync(std::move(method), std::move(params), cancellation);
    co_return modelIdsFromJson(listed);
}

QCoro::Task<void> JsonRpcCopilotClient::DisposeAsync() {
    if (m_state == State::Disposed)
        co_return;
    // Set before the wait, so new starts are refused at once and a second disposal returns without
    // closing again.
    m_state = State::Disposed;
    if (const auto connection = m_connection)
        co_await connection->closeAsync();
}

void JsonRpcCopilotClient::routeNotification(const QString &method, const json &params) {
    if (method != u"session.event")
        return;
    const QString sessionId = jsonTextOrEmpty(requireJsonMember(params, "sessionId"), "sessionId");
    // An unknown id gives an empty weak pointer, so events for released sessions are dropped. The
    // lock keeps the session alive while its handlers run.
    if (const auto session = m_sessions.value(sessionId).lock())
        session->deliver(requireJsonMember(params, "event"));
}

// The state stays Running after a loss; StartAsync notices it by asking whether the connection is
// open.
void JsonRpcCopilotClient::connectionLost(const QString &reason) {
    // Copied: a session's handlers may open or end sessions.
    const auto sessions = m_sessions;
    for (const auto &session : sessions) {
        if (const auto live = session.lock())
            live->connectionLost(reason);
    }
}

} // namespace Morvane
