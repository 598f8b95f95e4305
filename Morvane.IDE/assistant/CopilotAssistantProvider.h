#pragma once

#include "AsyncGate.h"
#include "CopilotPermission.h"
#include "ICopilotClient.h"

#include "assistant/IAsyncDisposable.h"
#include "assistant/IStreamingAssistantProvider.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Morvane {

// Answers through the GitHub Copilot agent. Every request opens a fresh agent session, sends
// the conversation as one prompt and reports the agent's progress and text while it works.
// The agent uses its own tools; the IDE's tools are never handed to it. Its requests to read,
// fetch, write and run are decided here from the Edits and Cmd toggles, which the tool list
// carries, and a file's previous text is kept before the agent writes it, for undo. Requests
// run one at a time.
class CopilotAssistantProvider : public IStreamingAssistantProvider, public IAsyncDisposable {
public:
    // A file the agent is about to write and its text before; none when it does not exist yet.
    struct PendingFileChange {
        QString Path;
        std::optional<QString> OriginalContent;

        bool operator==(const PendingFileChange &) const = default;

        QString toString() const;
    };

    // One request's snapshots, queued per tool call id in the order they were taken. Permission
    // requests and events may come on different threads.
    class PendingFileChangeMap {
    public:
        void append(const QString &toolCallId, PendingFileChange change);
        // Removes the call's queue and gives its changes in order; none when it has none.
        std::vector<PendingFileChange> take(const QString &toolCallId);

    private:
        std::mutex m_mutex;
        QHash<QString, std::deque<PendingFileChange>> m_queues;
    };

    // "auto" in any case is kept as no model: Copilot then picks one.
    CopilotAssistantProvider(QString gitHubToken, std::optional<QString> model,
                             QString workingDirectory, QString systemPrompt,
                             CopilotClientFactory createClient = defaultClientFactory());
    ~CopilotAssistantProvider() override;

    QCoro::Task<AssistantResponse>
    GetStreamingResponseAsync(AssistantMessageList conversation, AssistantToolDefinitionList tools,
                              AssistantStreamUpdateCallback onUpdate,
                              CancellationToken cancellation) override;
    QCoro::Task<AssistantResponse> GetResponseAsync(AssistantMessageList conversation,
                                                    AssistantToolDefinitionList tools,
                                                    CancellationToken cancellation) override;
    // Closes the gate, then disposes the client.
    QCoro::Task<void> DisposeAsync() override;

    // Copilot's model ids for the model menu: blank ids and "auto" dropped, duplicates ignoring
    // case dropped, sorted ignoring case. The client made for it is always disposed; its
    // errors reach the caller.
    static QCoro::Task<QStringList>
    FetchAvailableModelsAsync(QString gitHubToken, QString workingDirectory,
                              CancellationToken cancellation,
                              CopilotClientFactory createClient = defaultClientFactory());

    QCoro::Task<PermissionDecision>
    GetPermissionDecisionAsync(std::optional<PermissionRequest> request, bool editsAllowed,
                               bool commandsAllowed,
                               std::shared_ptr<PendingFileChangeMap> pendingChanges) const;

    // The conversation as one text: "User: " and "Assistant: " lines, each followed by two
    // CR LF pairs; tool results and tool-call messages left out.
    static QString BuildPrompt(const AssistantMessageList &conversation);
    // Judged on the error's whole text: its type, message and nested errors.
    static bool IsAuthorizationFailure(const std::exception &error);
    static bool IsModelUnavailable(const std::exception &error);

    static CopilotClientFactory defaultClientFactory();

private:
    struct Request;

    QCoro::Task<AssistantResponse> answerAsync(AssistantMessageList conversation,
                                               AssistantToolDefinitionList tools,
                                               AssistantStreamUpdateCallback onUpdate,
                                               CancellationToken cancellation);
    SessionConfig sessionConfig(bool noToolList, bool editsAllowed, bool commandsAllowed,
                                std::shared_ptr<PendingFileChangeMap> pendingChanges) const;
    QCoro::Task<std::shared_ptr<ICopilotSession>>
    createSessionAsync(SessionConfig config, CancellationToken cancellation);
    QCoro::Task<PermissionDecision>
    snapshotWriteAsync(PermissionRequestWrite request,
                       std::shared_ptr<PendingFileChangeMap> pendingChanges) const;

    const std::shared_ptr<ICopilotClient> m_client;
    const std::optional<QString> m_model;
    const QString m_workingDirectory;
    const QString m_systemPrompt;
    AsyncGate m_gate;
};

} // namespace Morvane
