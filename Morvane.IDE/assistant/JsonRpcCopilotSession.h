#pragma once

#include "CopilotPermission.h"
#include "ICopilotSession.h"

#include <nlohmann/json.hpp>

#include <QString>

#include <map>
#include <memory>

namespace Morvane {

class CopilotAgentConnection;

// One agent session over the agent's JSON-RPC connection. The client hands it the session's
// events; its permission requests go to the handler and the decision goes back to the agent.
class JsonRpcCopilotSession : public ICopilotSession,
                              public std::enable_shared_from_this<JsonRpcCopilotSession> {
public:
    JsonRpcCopilotSession(std::shared_ptr<CopilotAgentConnection> connection, QString sessionId,
                          PermissionHandler onPermissionRequest);
    ~JsonRpcCopilotSession() override;

    CopilotEventSubscription On(CopilotSessionEventHandler handler) override;
    QCoro::Task<void> SendAsync(MessageOptions options, CancellationToken cancellation) override;
    // Ends the session on the agent's side, as far as the agent still answers.
    QCoro::Task<void> DisposeAsync() override;

    const QString &sessionId() const { return m_sessionId; }
    // One "session.event" of this session: its "type" and "data".
    void deliver(const nlohmann::json &event);
    // The connection is gone: the answer in progress fails with the reason.
    void connectionLost(const QString &reason);

private:
    void raise(const CopilotSessionEvent &event);
    QCoro::Task<void> answerPermissionAsync(nlohmann::json requestId,
                                            std::optional<PermissionRequest> request);

    const std::shared_ptr<CopilotAgentConnection> m_connection;
    const QString m_sessionId;
    const PermissionHandler m_onPermissionRequest;
    std::map<int, CopilotSessionEventHandler> m_handlers;
    int m_nextHandler = 0;
    bool m_disposed = false;
};

} // namespace Morvane
