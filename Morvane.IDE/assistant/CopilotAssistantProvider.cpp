/*
 * Turns a conversation into one agent session and its answer. A request passes the gate, opens a
 * session, subscribes to its events and sends the prompt; the events stream updates to the caller
 * and at last settle the completion that the request waits on. Meanwhile the permission handler
 * decides what the agent may do and queues the old text of files it may write, in a map that the
 * event handler empties when the tool call completes. Callback, subscription and session are ended
 * before the gate lets the next request in.
 */
#include "CopilotAssistantProvider.h"

#include "AssistantWorkspace.h"
#include "AsyncCompletion.h"
#include "JsonRpcCopilotClient.h"

#include "assistant/AssistantUnauthorizedException.h"
#include "assistant/OperationCanceledError.h"
#include "support/BlankText.h"
#include "support/Errors.h"
#include "support/ExceptionText.h"
#include "support/FullPath.h"
#include "support/NameComparison.h"
#include "support/Overloaded.h"
#include "support/RecordText.h"

#include <qcoro/qcorofuture.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtConcurrent>

#include <algorithm>

namespace Morvane {

namespace {

const QString connectingStatus = QStringLiteral("Connecting to Copilot\u2026");
const QString thinkingStatus = QStringLiteral("Thinking\u2026");
const QString workingStatus = QStringLiteral("Working\u2026");

const QString commandsDisabled =
    QStringLiteral("Commands are disabled in the Morvane assistant options.");
const QString editsDisabled =
    QStringLiteral("File edits are disabled in the Morvane assistant options.");
const QString notEnabled =
    QStringLiteral("This operation is not enabled in the Morvane assistant.");
const QString editOutsideWorkspace =
    QStringLiteral("File edits outside the workspace are not allowed in the Morvane assistant.");
const QString readOutsideWorkspace =
    QStringLiteral("File reads outside the workspace are not allowed in the Morvane assistant.");
const QString snapshotFailed = QStringLiteral("The editor could not preserve an undo snapshot: ");

// A missing list offers nothing, so without one both edits and commands are refused.
bool offersTool(const AssistantToolDefinitionList &tools, QStringView name) {
    return tools &&
           std::any_of(tools->begin(), tools->end(),
                       [name](const AssistantToolDefinition &tool) { return tool.Name == name; });
}

bool containsIgnoringCase(const QString &text, QStringView part) {
    return text.contains(part, Qt::CaseInsensitive);
}

AssistantStreamUpdate status(QString text) {
    return AssistantStreamUpdate{AssistantStreamUpdateKind::Status, std::move(text), std::nullopt,
                                 std::nullopt};
}

AssistantStreamUpdate contentDelta(QString text) {
    return AssistantStreamUpdate{AssistantStreamUpdateKind::ContentDelta, std::move(text),
                                 std::nullopt, std::nullopt};
}

// The text shows only the file's name, while the update carries the full path and the old text. An
// absent old text means that the file did not exist before the write.
AssistantStreamUpdate fileChanged(const CopilotAssistantProvider::PendingFileChange &change) {
    return AssistantStreamUpdate{AssistantStreamUpdateKind::FileChanged,
                                 QStringLiteral("Changed ") + QFileInfo(change.Path).fileName(),
                                 change.Path, change.OriginalContent};
}

// A name the agent gives is taken against the working directory unless it is rooted; ".." is
// kept, so the result can still be resolved as the file system would.
QString againstWorkingDirectory(const QString &name, const QString &workingDirectory) {
    // With the working directory /work, "src/a.cpp" becomes "/work/src/a.cpp" and "../b.cpp"
    // becomes "/work/../b.cpp".
    return QDir::isAbsolutePath(name) ? name : workingDirectory + u'/' + name;
}

// A file's whole text, or why it could not be had.
struct FileText {
    // Set on every success, also for an empty file, whose text is present but empty. Error is
    // filled only when this is none.
    std::optional<QString> Text;
    QString Error;
};

// Undo writes the snapshot back, so a text that UTF-8 cannot carry would be restored damaged.
FileText readUtf8File(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileText{std::nullopt, file.errorString()};
    const QByteArray bytes = file.readAll();
    // readAll cannot report a failure itself, it just gives the bytes it got. Without this check a
    // partly read file would become the undo snapshot.
    if (file.error() != QFileDevice::NoError)
        return FileText{std::nullopt, file.errorString()};
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    // Decoding does not stop at bad bytes but puts replacement characters in their place, so only
    // this flag tells that the text differs from the file.
    if (decoder.hasError())
        return FileText{std::nullopt, QStringLiteral("The file is not UTF-8 text.")};
    return FileText{std::move(text), QString()};
}

} // namespace

// What one request keeps while the agent answers. Events may come on the client's threads.
struct CopilotAssistantProvider::Request {
    // May be empty: GetResponseAsync passes no callback, and report then does nothing.
    AssistantStreamUpdateCallback onUpdate;
    // Shared with the session's permission handler, which adds the snapshots that handle takes out
    // again.
    std::shared_ptr<PendingFileChangeMap> pendingChanges = std::make_shared<PendingFileChangeMap>();
    // The idle event, an error event and cancellation each try to settle this, and answerAsync
    // waits on it.
    AsyncCompletion<QString> answer;
    // Guards streamed and finalText. It is not held while onUpdate runs, so a slow callback does
    // not block other events on it.
    std::mutex mutex;
    // Set by the first delta with text and not reset during the request.
    bool streamed = false;
    // The content of the latest whole message; each new one replaces it, so the last one becomes
    // the answer.
    QString finalText;

    void report(const AssistantStreamUpdate &update) const {
        if (onUpdate)
            onUpdate(update);
    }

    void handle(const CopilotSessionEvent &event);
};

// Turns each event into updates for the caller or into the end of the request. Only idle and error
// events end it; a whole message does not, since the agent may go on with tools and further
// messages.
void CopilotAssistantProvider::Request::handle(const CopilotSessionEvent &event) {
    std::visit(Overloaded{
                   [this](const AssistantMessageDeltaEvent &delta) {
                       // An empty delta must not set streamed, or the whole message that follows
                       // would be held back though the caller has seen no text.
                       if (delta.DeltaContent.isEmpty())
                           return;
                       {
                           const std::lock_guard lock(mutex);
                           streamed = true;
                       }
                       report(contentDelta(delta.DeltaContent));
                   },
                   [this](const AssistantReasoningDeltaEvent &) { report(status(thinkingStatus)); },
                   [this](const ToolExecutionStartEvent &start) {
                       report(status(isBlank(start.ToolName)
                                         ? workingStatus
                                         : QStringLiteral("Working: ") + start.ToolName));
                   },
                   [this](const ToolExecutionProgressEvent &progress) {
                       if (!isBlank(progress.ProgressMessage))
                           report(status(progress.ProgressMessage));
                   },
                   [this](const ToolExecutionCompleteEvent &complete) {
                       // Taking the snapshots also removes them, so a repeated completion for the
                       // same call reports no change twice. A failed call reports no change.
                       if (complete.Success) {
                           for (const PendingFileChange &change :
                                pendingChanges->take(complete.ToolCallId))
                               report(fileChanged(change));
                       }
                       report(status(thinkingStatus));
                   },
                   [this](const AssistantMessageEvent &message) {
                       bool reportWhole = false;
                       {
                           const std::lock_guard lock(mutex);
                           finalText = message.Content;
                           // The whole text is sent only when no delta came before it. After the
                           // deltas "Hel" and "lo" the message "Hello" reports nothing more;
                           // without them it is reported as one delta.
                           reportWhole = !streamed && !message.Content.isEmpty();
                       }
                       if (reportWhole)
                           report(contentDelta(message.Content));
                   },
                   [this](const SessionErrorEvent &error) {
                       // Ends the wait in answerAsync with the agent's message as the error.
                       answer.trySetException(std::make_exception_ptr(Error(error.Message)));
                   },
                   [this](const SessionIdleEvent &) {
                       // The agent has finished, so the last whole message is the answer; it is
                       // empty when no such message came. The text is copied under the lock and
                       // handed over after the lock is released.
                       QString text;
                       {
                           const std::lock_guard lock(mutex);
                           text = finalText;
                       }
                       answer.trySetResult(std::move(text));
                   },
               },
               event);
}

QString CopilotAssistantProvider::PendingFileChange::toString() const {
    return RecordText(QStringLiteral("PendingFileChange"))
        .field(u"Path", Path)
        .field(u"OriginalContent", OriginalContent)
        .toString();
}

// The first change for a call id creates its queue. A call that writes several files adds one
// entry for each approved write.
void CopilotAssistantProvider::PendingFileChangeMap::append(const QString &toolCallId,
                                                            PendingFileChange change) {
    const std::lock_guard lock(m_mutex);
    m_queues[toolCallId].push_back(std::move(change));
}

std::vector<CopilotAssistantProvider::PendingFileChange>
CopilotAssistantProvider::PendingFileChangeMap::take(const QString &toolCallId) {
    const std::lock_guard lock(m_mutex);
    const auto queue = m_queues.find(toolCallId);
    if (queue == m_queues.end())
        return {};
    // The changes are copied out before the erase, which destroys the queue and makes the iterator
    // invalid.
    std::vector<PendingFileChange> changes(queue->begin(), queue->end());
    m_queues.erase(queue);
    return changes;
}

// Members are initialised in the order the header declares them. The client therefore gets
// workingDirectory before it is moved into its member; declaring m_client after m_workingDirectory
// would hand the client a moved-from path. The false flag keeps the agent from falling back to a
// user already logged in on the machine.
CopilotAssistantProvider::CopilotAssistantProvider(QString gitHubToken,
                                                   std::optional<QString> model,
                                                   QString workingDirectory, QString systemPrompt,
                                                   CopilotClientFactory createClient)
    : m_client(createClient(CopilotClientOptions{gitHubToken, false, workingDirectory}))
    , m_model(model && namesEqual(*model, u"auto") ? std::nullopt : std::move(model))
    , m_workingDirectory(std::move(workingDirectory))
    , m_systemPrompt(std::move(systemPrompt)) {}

CopilotAssistantProvider::~CopilotAssistantProvider() = default;

CopilotClientFactory CopilotAssistantProvider::defaultClientFactory() {
    return [](const CopilotClientOptions &options) -> std::shared_ptr<ICopilotClient> {
        return std::make_shared<JsonRpcCopilotClient>(options);
    };
}

// Takes the same path as a streaming request, so gate, permissions and error mapping are alike;
// only the updates are dropped.
QCoro::Task<AssistantResponse>
CopilotAssistantProvider::GetResponseAsync(AssistantMessageList conversation,
                                           AssistantToolDefinitionList tools,
                                           CancellationToken cancellation) {
    // Named, as every argument of an awaited call here: GCC 12 mishandles temporaries there.
    AssistantStreamUpdateCallback noUpdates;
    co_return co_await GetStreamingResponseAsync(std::move(conversation), std::move(tools),
                                                 std::move(noUpdates), std::move(cancellation));
}

QCoro::Task<AssistantResponse> CopilotAssistantProvider::GetStreamingResponseAsync(
    AssistantMessageList conversation, AssistantToolDefinitionList tools,
    AssistantStreamUpdateCallback onUpdate, CancellationToken cancellation) {
    // Stands outside the try on purpose: when the wait itself throws, the gate was not entered and
    // the release below must not run.
    co_await m_gate.waitAsync(cancellation);
    std::exception_ptr failure;
    AssistantResponse response;
    try {
        response = co_await answerAsync(std::move(conversation), std::move(tools),
                                        std::move(onUpdate), cancellation);
    } catch (...) {
        // Kept instead of thrown on, so that the one release below runs after success and failure
        // alike.
        failure = std::current_exception();
    }
    m_gate.release();
    if (!failure)
        co_return response;
    // Rethrown only to look at its type and text. An authorization failure becomes
    // AssistantUnauthorizedException, and every other error reaches the caller unchanged.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        if (IsAuthorizationFailure(error))
            throw AssistantUnauthorizedException();
        throw;
    }
}

// Runs one request from the new session to its disposal. The caller must hold the gate.
QCoro::Task<AssistantResponse> CopilotAssistantProvider::answerAsync(
    AssistantMessageList conversation, AssistantToolDefinitionList tools,
    AssistantStreamUpdateCallback onUpdate, CancellationToken cancellation) {
    // Shared because the event handler and the cancellation callback each hold a copy beside this
    // coroutine.
    const auto request = std::make_shared<Request>();
    request->onUpdate = std::move(onUpdate);
    request->report(status(connectingStatus));
    // Either editing tool is enough to allow writes. The agent never sees these tools; their
    // presence only shows how the toggle stands.
    const bool editsAllowed =
        offersTool(tools, u"replace_in_file") || offersTool(tools, u"create_file");
    const bool commandsAllowed = offersTool(tools, u"run_command");

    SessionConfig config =
        sessionConfig(!tools, editsAllowed, commandsAllowed, request->pendingChanges);
    const std::shared_ptr<ICopilotSession> session =
        co_await createSessionAsync(std::move(config), cancellation);

    request->report(status(thinkingStatus));
    std::exception_ptr failure;
    QString text;
    // Subscribed before the prompt is sent, so that events arriving during the send are not
    // missed.
    CopilotEventSubscription subscription =
        session->On([request](const CopilotSessionEvent &event) { request->handle(event); });
    // The context object that the cancellation callback is registered with; it lives only as long
    // as the request waits for its answer.
    auto registration = std::make_unique<QObject>();
    cancellation.onCancellation(registration.get(), [request] {
        // Settles the wait directly, so a cancelled request does not depend on the agent sending
        // another event.
        request->answer.trySetException(std::make_exception_ptr(OperationCanceledError()));
    });
    try {
        MessageOptions message{BuildPrompt(conversation)};
        co_await session->SendAsync(std::move(message), cancellation);
        text = co_await request->answer.wait();
    } catch (...) {
        // Disposing the session has to be awaited, and C++ allows no co_await inside a handler.
        // The error is therefore kept and thrown after the cleanup.
        failure = std::current_exception();
    }
    // The cancellation callback and the event handler go first, so that neither acts for this
    // request while the session is being disposed.
    registration.reset();
    subscription.Dispose();
    co_await session->DisposeAsync();
    if (failure)
        std::rethrow_exception(failure);
    co_return AssistantResponse{text, nullptr};
}

// Builds the session settings. The toggles are copied into the permission handler and stay fixed
// for the whole request.
SessionConfig CopilotAssistantProvider::sessionConfig(
    bool noToolList, bool editsAllowed, bool commandsAllowed,
    std::shared_ptr<PendingFileChangeMap> pendingChanges) const {
    SessionConfig config;
    config.Model = m_model;
    config.WorkingDirectory = m_workingDirectory;
    // An empty list differs from an absent one: it is sent as an empty array that names no tools,
    // while an absent list is left out of the message.
    if (noToolList)
        config.AvailableTools = QStringList();
    config.InfiniteSessions = InfiniteSessionConfig{false};
    config.Streaming = true;
    // The handler captures this, so the provider must outlive every session made with this config.
    config.OnPermissionRequest = [this, editsAllowed, commandsAllowed,
                                  pendingChanges](std::optional<PermissionRequest> request) {
        return GetPermissionDecisionAsync(std::move(request), editsAllowed, commandsAllowed,
                                          pendingChanges);
    };
    // Append mode adds the text to the agent's own system prompt; a blank text sends no system
    // message.
    if (!isBlank(m_systemPrompt))
        config.SystemMessage = SystemMessageConfig{SystemMessageMode::Append, m_systemPrompt};
    return config;
}

// Tries the chosen model first and, if the agent says it is not available, tries once more without
// a model. Any other error, and an error of the second try, goes to the caller.
QCoro::Task<std::shared_ptr<ICopilotSession>>
CopilotAssistantProvider::createSessionAsync(SessionConfig config, CancellationToken cancellation) {
    std::exception_ptr failure;
    try {
        // The config is passed without a move because the second try still needs it.
        co_return co_await m_client->CreateSessionAsync(config, cancellation);
    } catch (...) {
        failure = std::current_exception();
    }
    bool retry = false;
    // Judges the kept error outside the handler above, as the second try must be awaited. The
    // empty handler loses nothing: an error of unknown type leaves retry false and is rethrown
    // below.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        // Without a chosen model there is nothing to drop, and a second try would only repeat the
        // first.
        retry = config.Model && IsModelUnavailable(error);
    } catch (...) {
    }
    if (!retry)
        std::rethrow_exception(failure);
    config.Model.reset();
    co_return co_await m_client->CreateSessionAsync(std::move(config), cancellation);
}

QCoro::Task<void> CopilotAssistantProvider::DisposeAsync() {
    m_gate.close();
    co_await m_client->DisposeAsync();
}

// Decides by the kind of request and refuses whatever no branch approves, including a request
// without details. An allowed write must still pass the folder check and the snapshot.
QCoro::Task<PermissionDecision> CopilotAssistantProvider::GetPermissionDecisionAsync(
    std::optional<PermissionRequest> request, bool editsAllowed, bool commandsAllowed,
    std::shared_ptr<PendingFileChangeMap> pendingChanges) const {
    if (!request)
        co_return PermissionDecisionReject{notEnabled};
    if (const auto *write = std::get_if<PermissionRequestWrite>(&*request)) {
        if (!editsAllowed)
            co_return PermissionDecisionReject{editsDisabled};
        co_return co_await snapshotWriteAsync(*write, std::move(pendingChanges));
    }
    if (const auto *read = std::get_if<PermissionRequestRead>(&*request)) {
        // An empty path is refused before it is joined, since joining would turn it into the
        // working directory itself.
        const bool inside = !read->Path.isEmpty() &&
                            leadsIntoFolder(againstWorkingDirectory(read->Path, m_workingDirectory),
                                            m_workingDirectory);
        co_return inside ? PermissionDecision(PermissionDecisionApproveOnce())
                         : PermissionDecision(PermissionDecisionReject{readOutsideWorkspace});
    }
    // Fetching depends on neither toggle.
    if (std::holds_alternative<PermissionRequestUrl>(*request))
        co_return PermissionDecisionApproveOnce();
    if (std::holds_alternative<PermissionRequestShell>(*request)) {
        if (commandsAllowed)
            co_return PermissionDecisionApproveOnce();
        co_return PermissionDecisionReject{commandsDisabled};
    }
    co_return PermissionDecisionReject{notEnabled};
}

// Approves a write only once the file's old text is in the map. Every failure on the way becomes a
// refusal whose feedback tells the agent the reason.
QCoro::Task<PermissionDecision> CopilotAssistantProvider::snapshotWriteAsync(
    PermissionRequestWrite request, std::shared_ptr<PendingFileChangeMap> pendingChanges) const {
    const QString named = againstWorkingDirectory(request.FileName, m_workingDirectory);
    QString path;
    try {
        path = fullPath(named);
    } catch (const Error &error) {
        co_return PermissionDecisionReject{snapshotFailed + error.message()};
    }
    // Tests the name with any ".." still in it, not the path worked out above.
    if (!leadsIntoFolder(named, m_workingDirectory))
        co_return PermissionDecisionReject{editOutsideWorkspace};
    // Stays none for a file that does not exist yet, which is how a later FileChanged update marks
    // it as new.
    std::optional<QString> original;
    if (QFileInfo::exists(path)) {
        // Read on a pool thread, so that a large or slow file does not block the thread that
        // asked.
        const FileText read = co_await QtConcurrent::run(readUtf8File, path);
        if (!read.Text)
            co_return PermissionDecisionReject{snapshotFailed + read.Error};
        original = read.Text;
    }
    // Queued before the approval is given, because the agent may write and report completion at
    // once, and handle must then find the entry.
    pendingChanges->append(request.ToolCallId, PendingFileChange{path, std::move(original)});
    co_return PermissionDecisionApproveOnce();
}

// A user's "Hi" and an assistant's "Hello" give "User: Hi", a blank line, "Assistant: Hello" and a
// blank line. A missing conversation gives an empty prompt.
QString CopilotAssistantProvider::BuildPrompt(const AssistantMessageList &conversation) {
    QString prompt;
    if (!conversation)
        return prompt;
    for (const AssistantMessage &message : *conversation) {
        // A message with tool calls is left out whole, together with any text it carries.
        if (message.Role == u"tool" || (message.ToolCalls && !message.ToolCalls->empty()))
            continue;
        // Every remaining role other than assistant is labelled as the user.
        prompt += namesEqual(message.Role, u"assistant") ? QStringLiteral("Assistant")
                                                         : QStringLiteral("User");
        prompt += QStringLiteral(": ") + message.Content + QStringLiteral("\r\n\r\n");
    }
    return prompt;
}

bool CopilotAssistantProvider::IsAuthorizationFailure(const std::exception &error) {
    const QString text = describeException(error);
    return containsIgnoringCase(text, u"401") || containsIgnoringCase(text, u"unauthorized") ||
           containsIgnoringCase(text, u"not authenticated");
}

// Both parts must occur, in any order and case, as in "Model x is not available".
bool CopilotAssistantProvider::IsModelUnavailable(const std::exception &error) {
    const QString text = describeException(error);
    return containsIgnoringCase(text, u"model") && containsIgnoringCase(text, u"not available");
}

// Uses a client of its own, started here and disposed before the result or the error is handed on.
QCoro::Task<QStringList>
CopilotAssistantProvider::FetchAvailableModelsAsync(QString gitHubToken, QString workingDirectory,
                                                    CancellationToken cancellation,
                                                    CopilotClientFactory createClient) {
    const std::shared_ptr<ICopilotClient> client =
        createClient(CopilotClientOptions{gitHubToken, false, workingDirectory});
    std::exception_ptr failure;
    QStringList models;
    try {
        co_await client->StartAsync(cancellation);
        const QStringList ids = co_await client->ListModelsAsync(cancellation);
        for (const QString &id : ids) {
            // "auto" is dropped because the constructor treats it as no model, so it is not an id
            // of its own.
            if (isBlank(id) || namesEqual(id, u"auto"))
                continue;
            // The first spelling wins: of "Model-A" and "model-a" only "Model-A" is kept.
            const bool seen = std::any_of(models.begin(), models.end(), [&id](const QString &kept) {
                return namesEqual(kept, id);
            });
            if (!seen)
                models.append(id);
        }
        std::stable_sort(models.begin(), models.end(),
                         [](const QString &a, const QString &b) { return compareNames(a, b) < 0; });
    } catch (...) {
        // Kept so that the client can be disposed first, with an await that a handler does not
        // allow.
        failure = std::current_exception();
    }
    co_await client->DisposeAsync();
    if (failure)
        std::rethrow_exception(failure);
    co_return models;
}

} // namespace Morvane
