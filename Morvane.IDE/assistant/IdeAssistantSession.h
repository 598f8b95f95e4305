#pragma once

#include "AssistantDelay.h"
#include "IdeAssistantCallbacks.h"

#include "assistant/AssistantClock.h"
#include "assistant/AssistantMessage.h"
#include "assistant/IStreamingAssistantProvider.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Morvane {

class ToolArguments;

// One conversation with the model. A prompt is answered as a local slash command, as one
// provider call (chat), or by the agent loop, in which the model calls the IDE's tools until it
// gives a final answer. The session resumes on its caller's thread after every wait, so the
// callbacks run there; it expects one prompt at a time.
class IdeAssistantSession {
public:
    using StepCallback = std::function<void(const QString &step)>;

    // No provider: slash commands still work, anything else is answered with how to configure
    // one.
    IdeAssistantSession(std::shared_ptr<IAssistantProvider> provider,
                        IdeAssistantCallbacks callbacks, AssistantClock clock = systemUtcNow,
                        AssistantDelay delay = cancellableDelay);

    // Oldest first. Prompts and answers are appended; nothing is ever removed but by clearing.
    const std::vector<AssistantMessage> &Conversation() const { return m_conversation; }
    void clearConversation() { m_conversation.clear(); }

    // A provider's error, rejected credentials and cancellation end the prompt with that error;
    // what was appended before stays.
    QCoro::Task<QString> ProcessPromptAsync(QString prompt, bool allowEdits, bool allowCommands,
                                            bool agentMode, StepCallback onStep,
                                            AssistantStreamUpdateCallback onUpdate,
                                            CancellationToken cancellation);
    QCoro::Task<void> DisposeAsync();

    // The answer of a slash command, or none when the text is no slash command.
    QCoro::Task<std::optional<QString>> TryProcessSlashCommandAsync(QString text, bool allowEdits,
                                                                    bool allowCommands);
    QString BuildPromptWithEditorContext(const QString &prompt) const;
    QCoro::Task<AssistantResponse> GetProviderResponseAsync(AssistantToolDefinitionList tools,
                                                            AssistantStreamUpdateCallback onUpdate,
                                                            CancellationToken cancellation);
    // What is sent: the first message and a tail of at least ten that starts at a prompt or a
    // final answer, never between tool calls and their results.
    AssistantMessageList GetTrimmedConversation() const;
    // Refusals, unknown tools and errors come back as the result text: a tool never ends the
    // loop.
    QCoro::Task<QString> ExecuteToolCallAsync(AssistantToolCall call, bool allowEdits,
                                              bool allowCommands);
    QCoro::Task<QString> ExecuteSearchAsync(const ToolArguments &arguments);

    static AssistantToolDefinitionList BuildToolDefinitions(bool allowEdits, bool allowCommands);
    static QString FormatToolCallStep(const AssistantToolCall &call);
    static QString TruncateToolResult(const QString &result);

private:
    QCoro::Task<QString> runAgentLoop(bool allowEdits, bool allowCommands, StepCallback onStep,
                                      AssistantStreamUpdateCallback onUpdate,
                                      CancellationToken cancellation);
    void append(QString role, QString content, AssistantToolCallList toolCalls = nullptr,
                std::optional<QString> toolCallId = std::nullopt);

    const std::shared_ptr<IAssistantProvider> m_provider;
    const IdeAssistantCallbacks m_callbacks;
    const AssistantClock m_clock;
    const AssistantDelay m_delay;
    std::vector<AssistantMessage> m_conversation;
};

} // namespace Morvane
