#pragma once

#include "AssistantDelay.h"

#include "assistant/AssistantClock.h"
#include "assistant/IAssistantProvider.h"

#include <QString>
#include <QStringList>

#include <memory>

class QNetworkAccessManager;

namespace Morvane {

// Answers through a service that speaks the OpenAI chat-completions exchange (a hosted service,
// a gateway or a local model server): one POST per call, the conversation led by the system
// prompt, the first choice of the answer turned into text or tool calls. It does not stream.
class OpenAiCompatibleAssistantProvider : public IAssistantProvider {
public:
    // What the request body says for a model; computed from the name for every body.
    struct ModelCapabilities {
        bool SupportsTemperature = false;
        QString SystemRole;
        bool UseCompletionTokens = false;

        bool operator==(const ModelCapabilities &) const = default;

        QString toString() const;
    };

    // Nothing is checked here: a bad endpoint fails the first request.
    OpenAiCompatibleAssistantProvider(QString endpoint, QString model, QString apiKey,
                                      QString systemPrompt, AssistantClock clock = systemUtcNow,
                                      AssistantDelay delay = cancellableDelay);
    ~OpenAiCompatibleAssistantProvider() override;

    // Up to four attempts: 429 waits and retries, 401 raises AssistantUnauthorizedException,
    // any other failure status comes back as the answer's text.
    QCoro::Task<AssistantResponse> GetResponseAsync(AssistantMessageList conversation,
                                                    AssistantToolDefinitionList tools,
                                                    CancellationToken cancellation) override;

    static ModelCapabilities GetModelCapabilities(const QString &model);
    // Compact JSON; a tool whose ParametersJson is not JSON fails here, before anything is sent.
    QString BuildChatCompletionsRequestBody(const AssistantMessageList &conversation,
                                            const AssistantToolDefinitionList &tools) const;
    // The model-list URL beside a chat-completions URL.
    static QString DeriveModelsEndpoint(const QString &chatCompletionsEndpoint);
    // The service's model ids in its order; any failure gives an empty list.
    static QCoro::Task<QStringList> FetchAvailableModelsAsync(QNetworkAccessManager &client,
                                                              QString chatCompletionsEndpoint,
                                                              QString apiKey,
                                                              CancellationToken cancellation);

private:
    const std::unique_ptr<QNetworkAccessManager> m_client;
    const QString m_endpoint;
    const QString m_model;
    const QString m_apiKey;
    const QString m_systemPrompt;
    const AssistantClock m_clock;
    const AssistantDelay m_delay;
};

} // namespace Morvane
