/*
 * Sends prompts and the end of one agent session as calls over a shared connection, and passes the
 * events that arrive through deliver on to the subscribed handlers. Permission requests are taken
 * out of that stream and answered by a coroutine of their own. Once DisposeAsync has set
 * m_disposed, later events are dropped and no new permission answer is started. Coroutines that
 * use the session after a wait hold a shared pointer to it, so the object must be owned by a
 * std::shared_ptr.
 */
#include "JsonRpcCopilotSession.h"

#include "CopilotAgentConnection.h"
#include "CopilotProtocol.h"
#include "TimedCancellationSource.h"

#include "assistant/AssistantJson.h"

#include <chrono>

namespace Morvane {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// An agent that no longer answers must not keep the request that ends its session waiting.
constexpr std::chrono::seconds endWait{5};

const QString unhandledPermission =
    QStringLiteral("This IDE has no answer to permission requests of this session.");

} // namespace

JsonRpcCopilotSession::JsonRpcCopilotSession(std::shared_ptr<CopilotAgentConnection> connection,
                                             QString sessionId,
                                             PermissionHandler onPermissionRequest)
    : m_connection(std::move(connection))
    , m_sessionId(std::move(sessionId))
    , m_onPermissionRequest(std::move(onPermissionRequest)) {}

JsonRpcCopilotSession::~JsonRpcCopilotSession() = default;

// Keys only rise, so an ended subscription cannot remove a handler that came later. The
// subscription holds the session weakly: it may outlive the session, and ending it then does
// nothing.
CopilotEventSubscription JsonRpcCopilotSession::On(CopilotSessionEventHandler handler) {
    const int key = m_nextHandler++;
    m_handlers.emplace(key, std::move(handler));
    return CopilotEventSubscription(
        [weak = std::weak_ptr<JsonRpcCopilotSession>(shared_from_this()), key] {
            if (const auto session = weak.lock())
                session->m_handlers.erase(key);
        });
}

// Failures of the call reach the caller; nothing is caught here, unlike in the other two
// coroutines.
QCoro::Task<void> JsonRpcCopilotSession::SendAsync(MessageOptions options,
                                                   CancellationToken cancellation) {
    ordered_json params = ordered_json::object();
    params["sessionId"] = toValidUtf8(m_sessionId);
    params["prompt"] = toValidUtf8(options.Prompt);
    // Named, as every argument of an awaited call here: GCC 12 mishandles temporaries there.
    QString method = QStringLiteral("session.send");
    co_await m_connection->callAsync(std::move(method), std::move(params), std::move(cancellation));
}

QCoro::Task<void> JsonRpcCopilotSession::DisposeAsync() {
    if (m_disposed)
        co_return;
    // Set before the first wait, so a second call returns at once, without waiting for the first
    // to finish.
    m_disposed = true;
    m_handlers.clear();
    if (!m_connection->isOpen())
        co_return;
    const auto self = shared_from_this();
    const TimedCancellationSource timeout(endWait);
    ordered_json params = ordered_json::object();
    params["sessionId"] = toValidUtf8(m_sessionId);
    try {
        QString method = QStringLiteral("session.destroy");
        const CancellationToken ending = timeout.token();
        co_await m_connection->callAsync(std::move(method), std::move(params), ending);
    } catch (const std::exception &) {
        // The agent has gone or refuses: the session ends with it either way.
    }
}

void JsonRpcCopilotSession::deliver(const json &event) {
    if (m_disposed)
        return;
    const std::string type =
        jsonTextOrEmpty(requireJsonMember(event, "type"), "type").toStdString();
    const json *data = findJsonMember(event, "data");
    if (type == "permission.requested") {
        const json &details = data ? *data : json();
        const json requestId = details.is_object() ? details.value("requestId", json()) : json();
        // Nobody awaits this task. It runs on by itself and takes its arguments by value, because
        // event may be gone by the time the handler decides.
        answerPermissionAsync(
            requestId, permissionRequestFromJson(details.is_object()
                                                     ? findJsonMember(details, "permissionRequest")
                                                     : nullptr));
        return;
    }
    if (const auto parsed = sessionEventFromJson(type, data ? *data : json()))
        raise(*parsed);
}

// Leaves m_disposed as it is, so a later DisposeAsync still clears the handlers, but sends nothing
// if the connection is no longer open.
void JsonRpcCopilotSession::connectionLost(const QString &reason) {
    raise(SessionErrorEvent{reason});
}

void JsonRpcCopilotSession::raise(const CopilotSessionEvent &event) {
    // A handler may end its own subscription, or another one.
    const auto handlers = m_handlers;
    for (const auto &[key, handler] : handlers) {
        // The copy still holds handlers that ended during this round. With keys 0 and 1, if
        // handler 0 ends subscription 1, key 1 is gone from m_handlers and is skipped.
        if (m_handlers.contains(key))
            handler(event);
    }
}

QCoro::Task<void>
JsonRpcCopilotSession::answerPermissionAsync(json requestId,
                                             std::optional<PermissionRequest> request) {
    const auto self = shared_from_this();
    // Refusal is the starting value, so the agent gets an answer even when there is no handler.
    PermissionDecision decision = PermissionDecisionReject{unhandledPermission};
    if (m_onPermissionRequest) {
        try {
            decision = co_await m_onPermissionRequest(std::move(request));
        } catch (const std::exception &error) {
            decision = PermissionDecisionReject{QString::fromUtf8(error.what())};
        }
    }
    // The session may have ended or the connection closed while the handler was deciding.
    if (m_disposed || !m_connection->isOpen())
        co_return;
    ordered_json params = ordered_json::object();
    params["sessionId"] = toValidUtf8(m_sessionId);
    params["requestId"] = requestId;
    params["result"] = permissionResultJson(decision);
    try {
        QString method = QStringLiteral("session.permissions.handlePendingPermissionRequest");
        const CancellationToken never;
        co_await m_connection->callAsync(std::move(method), std::move(params), never);
    } catch (const std::exception &) {
        // A lost connection reaches the session's request through its own events.
    }
}

} // namespace Morvane
