/*
 * Replays a client's script to the subscribers of its sessions and records what comes back. The
 * client must outlive its sessions, which hold a reference to it and write to its log, prompts and
 * decisions. A caller creates a session, subscribes with On and then sends; each send plays the
 * script from its first step.
 */
#include "ScriptedCopilotClient.h"

#include "assistant/AssistantDelay.h"

namespace AssistantTests {

using namespace Morvane;

class ScriptedCopilotSession : public ICopilotSession,
                               public std::enable_shared_from_this<ScriptedCopilotSession> {
public:
    ScriptedCopilotSession(ScriptedCopilotClient &client, SessionConfig config)
        : m_client(client)
        , m_config(std::move(config)) {}

    CopilotEventSubscription On(CopilotSessionEventHandler handler) override {
        const int key = m_nextHandler++;
        m_handlers.emplace(key, std::move(handler));
        // The subscription holds the session through self, so the handler map still exists when
        // the subscription ends.
        return CopilotEventSubscription([this, self = shared_from_this(), key] {
            m_handlers.erase(key);
            m_client.log.append(QStringLiteral("subscription ended"));
        });
    }

    QCoro::Task<void> SendAsync(MessageOptions options, CancellationToken cancellation) override {
        cancellation.throwIfCancellationRequested();
        m_client.log.append(QStringLiteral("send"));
        m_client.prompts.append(options.Prompt);
        // Not awaited, so the send does not wait for the script to end.
        play();
        co_return;
    }

    QCoro::Task<void> DisposeAsync() override {
        m_client.log.append(QStringLiteral("session disposed"));
        co_return;
    }

private:
    QCoro::Task<void> play() {
        // Nobody awaits this task, so it keeps its own session alive across the suspensions.
        const auto self = shared_from_this();
        const CancellationToken never;
        for (const ScriptStep &step : m_client.script) {
            // The sender's token is not used here, so cancelling the send does not stop a script
            // that is already playing.
            co_await cancellableDelay(std::chrono::milliseconds(0), never);
            if (const auto *event = std::get_if<CopilotSessionEvent>(&step)) {
                // A handler may subscribe or end a subscription while it runs, which would change
                // the map under the loop. With the copy, a handler removed during an event still
                // gets that event.
                const auto handlers = m_handlers;
                for (const auto &[key, handler] : handlers)
                    handler(*event);
            } else {
                const auto &ask = std::get<AskPermission>(step);
                // The next step waits for this answer, so one playback records its decisions in
                // script order.
                const PermissionDecision decision =
                    co_await m_config.OnPermissionRequest(ask.Request);
                m_client.decisions.push_back(decision);
            }
        }
    }

    ScriptedCopilotClient &m_client;
    const SessionConfig m_config;
    std::map<int, CopilotSessionEventHandler> m_handlers;
    int m_nextHandler = 0;
};

QCoro::Task<void> ScriptedCopilotClient::StartAsync(CancellationToken cancellation) {
    cancellation.throwIfCancellationRequested();
    log.append(QStringLiteral("start"));
    co_return;
}

QCoro::Task<std::shared_ptr<ICopilotSession>>
ScriptedCopilotClient::CreateSessionAsync(SessionConfig config, CancellationToken cancellation) {
    cancellation.throwIfCancellationRequested();
    log.append(QStringLiteral("create"));
    // Recorded before a failure can be thrown, so failed creations are counted here too.
    configs.push_back(config);
    const CancellationToken never;
    co_await cancellableDelay(std::chrono::milliseconds(0), never);
    if (!creationFailures.empty()) {
        // One creation uses up one failure: with two queued, the third creation succeeds.
        const std::exception_ptr failure = creationFailures.front();
        creationFailures.pop_front();
        std::rethrow_exception(failure);
    }
    co_return std::make_shared<ScriptedCopilotSession>(*this, std::move(config));
}

QCoro::Task<QStringList> ScriptedCopilotClient::ListModelsAsync(CancellationToken cancellation) {
    cancellation.throwIfCancellationRequested();
    log.append(QStringLiteral("list"));
    // Not used up by throwing, unlike a creation failure: it stays until the test clears it.
    if (listFailure)
        std::rethrow_exception(listFailure);
    // A copy: QCoro moves from a returned lvalue, and every listing gives the same models.
    co_return QStringList(models);
}

QCoro::Task<void> ScriptedCopilotClient::DisposeAsync() {
    log.append(QStringLiteral("client disposed"));
    co_return;
}

CopilotClientFactory ScriptedCopilotClient::factory() {
    return [this](const CopilotClientOptions &asked) -> std::shared_ptr<ICopilotClient> {
        options.push_back(asked);
        // The test owns the client; the provider only borrows it.
        return std::shared_ptr<ICopilotClient>(this, [](ICopilotClient *) {});
    };
}

} // namespace AssistantTests
