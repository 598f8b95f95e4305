#pragma once

#include "assistant/ICopilotClient.h"

#include <QStringList>

#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <variant>
#include <vector>

namespace AssistantTests {

// A permission request the scripted agent makes; its decision is recorded.
struct AskPermission {
    Morvane::PermissionRequest Request;
};

using ScriptStep = std::variant<Morvane::CopilotSessionEvent, AskPermission>;

// An in-process Copilot client that plays a script on every prompt, one step per turn of the
// event loop, and logs what the provider does with it: "start", "create", "send",
// "subscription ended", "session disposed", "client disposed".
class ScriptedCopilotClient : public Morvane::ICopilotClient {
public:
    QCoro::Task<void> StartAsync(Morvane::CancellationToken cancellation) override;
    QCoro::Task<std::shared_ptr<Morvane::ICopilotSession>>
    CreateSessionAsync(Morvane::SessionConfig config,
                       Morvane::CancellationToken cancellation) override;
    QCoro::Task<QStringList> ListModelsAsync(Morvane::CancellationToken cancellation) override;
    QCoro::Task<void> DisposeAsync() override;

    // A factory that hands out this client and keeps the options it was asked for.
    Morvane::CopilotClientFactory factory();

    std::vector<ScriptStep> script;
    // Thrown by the next session creations, in order.
    std::deque<std::exception_ptr> creationFailures;
    QStringList models;
    std::exception_ptr listFailure;

    std::vector<Morvane::CopilotClientOptions> options;
    std::vector<Morvane::SessionConfig> configs;
    QStringList prompts;
    std::vector<Morvane::PermissionDecision> decisions;
    QStringList log;
};

} // namespace AssistantTests
