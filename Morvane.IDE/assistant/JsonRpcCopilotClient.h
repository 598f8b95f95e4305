#pragma once

#include "AsyncCompletion.h"
#include "CopilotAgentProgram.h"
#include "ICopilotClient.h"

#include <nlohmann/json.hpp>

#include <QHash>
#include <QStringList>

#include <memory>

namespace Morvane {

class CopilotAgentConnection;
class JsonRpcCopilotSession;

// The Copilot client on the agent command-line program, spoken to in JSON-RPC over its
// standard input and output. The program starts with the first session or StartAsync, in the
// working directory, without a shell; the token reaches it only in an environment variable
// that it is told to keep from the commands it runs. Disposal ends the program.
class JsonRpcCopilotClient : public ICopilotClient {
public:
    // The environment variable that carries the token to the agent.
    static const QString tokenVariable;

    explicit JsonRpcCopilotClient(CopilotClientOptions options,
                                  QString agentProgram = copilotAgentProgram());
    ~JsonRpcCopilotClient() override;

    // Starts the program and checks with ping that it speaks the protocol version this IDE
    // speaks. A failed start can be tried again, and a program that has ended is started
    // again.
    QCoro::Task<void> StartAsync(CancellationToken cancellation) override;
    QCoro::Task<std::shared_ptr<ICopilotSession>>
    CreateSessionAsync(SessionConfig config, CancellationToken cancellation) override;
    QCoro::Task<QStringList> ListModelsAsync(CancellationToken cancellation) override;
    QCoro::Task<void> DisposeAsync() override;

    // The program's command line for these options.
    static QStringList agentArguments(const CopilotClientOptions &options);

private:
    enum class State { Stopped, Starting, Running, Disposed };

    QCoro::Task<void> startAgentAsync(CancellationToken cancellation);
    void routeNotification(const QString &method, const nlohmann::json &params);
    void connectionLost(const QString &reason);

    const CopilotClientOptions m_options;
    const QString m_agentProgram;
    State m_state = State::Stopped;
    std::shared_ptr<CopilotAgentConnection> m_connection;
    AsyncCompletion<bool> m_startup;
    QHash<QString, std::weak_ptr<JsonRpcCopilotSession>> m_sessions;
};

} // namespace Morvane
