/*
 * Checks the Copilot provider against a scripted client. A streaming test sets the events,
 * permission questions or failures the client plays, runs a request, and compares the updates, the
 * answer and what the client recorded. Providers are made with the factory of the fixture's
 * client, so one test can run several providers and read all their traces in one place. Approved
 * writes leave a snapshot in a pending map under their call id, and the successful end of that
 * call turns the snapshots into file-change updates. The last tests call the prompt builder and
 * the model list directly, without the fixture.
 */
#include "AssistantTestSupport.h"
#include "ScriptedCopilotClient.h"

#include "assistant/CopilotAssistantProvider.h"

#include "assistant/AssistantUnauthorizedException.h"
#include "assistant/OperationCanceledError.h"
#include "support/Errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Morvane {

// GoogleTest finds PrintTo through the namespace of the printed type, so it has to stand in
// Morvane for a failed comparison to show readable text.
inline void PrintTo(const PermissionDecision &decision, std::ostream *out) {
    *out << toString(decision).toStdString();
}

inline void PrintTo(const CopilotAssistantProvider::PendingFileChange &change, std::ostream *out) {
    *out << change.toString().toStdString();
}

} // namespace Morvane

using namespace Morvane;
using namespace AssistantTests;
using namespace Qt::Literals::StringLiterals;

namespace {

using PendingFileChange = CopilotAssistantProvider::PendingFileChange;
using PendingFileChangeMap = CopilotAssistantProvider::PendingFileChangeMap;

const QString editsDisabled = u"File edits are disabled in the Morvane assistant options."_s;
const QString commandsDisabled = u"Commands are disabled in the Morvane assistant options."_s;
const QString notEnabled = u"This operation is not enabled in the Morvane assistant."_s;
const QString editOutside =
    u"File edits outside the workspace are not allowed in the Morvane assistant."_s;
const QString readOutside =
    u"File reads outside the workspace are not allowed in the Morvane assistant."_s;

AssistantStreamUpdate status(const QString &text) {
    return AssistantStreamUpdate{AssistantStreamUpdateKind::Status, text, std::nullopt,
                                 std::nullopt};
}

AssistantStreamUpdate delta(const QString &text) {
    return AssistantStreamUpdate{AssistantStreamUpdateKind::ContentDelta, text, std::nullopt,
                                 std::nullopt};
}

// The original is the file's text from before the write, or nullopt when the file did not exist.
// The update's text shows only the file name, while its path is the full one.
AssistantStreamUpdate changed(const QString &path, std::optional<QString> original) {
    return AssistantStreamUpdate{AssistantStreamUpdateKind::FileChanged,
                                 u"Changed "_s + QFileInfo(path).fileName(), path,
                                 std::move(original)};
}

// A request opens with these two statuses in this order. The thinking status comes again after a
// reasoning event and after a finished tool call.
const AssistantStreamUpdate connecting = status(u"Connecting to Copilot\u2026"_s);
const AssistantStreamUpdate thinking = status(u"Thinking\u2026"_s);

PermissionDecision approve() {
    return PermissionDecisionApproveOnce();
}

PermissionDecision reject(const QString &feedback) {
    return PermissionDecisionReject{feedback};
}

// Only the names matter to these tests, since they switch edits and commands on. A null list is a
// case of its own and is not made here.
AssistantToolDefinitionList toolsNamed(const QStringList &names) {
    auto tools = std::make_shared<std::vector<AssistantToolDefinition>>();
    for (const QString &name : names)
        tools->push_back(AssistantToolDefinition{name, u"A tool."_s, u"{}"_s});
    return tools;
}

// Missing parent folders are created first, so a test can write sub/a.mv directly. A failed
// ASSERT_TRUE leaves only this helper; the calling test is marked as failed but runs on.
void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// GoogleTest builds a new fixture for each test, so nothing carries over between tests. Within one
// test the updates and the client's records pile up over several requests, so loops over cases
// clear what they compare.
class CopilotAssistantProviderTest : public ::testing::Test {
protected:
    std::unique_ptr<CopilotAssistantProvider>
    provider(std::optional<QString> model = std::nullopt,
             const QString &systemPrompt = u"Be brief."_s) {
        return std::make_unique<CopilotAssistantProvider>(u"gho_secret"_s, std::move(model), root(),
                                                          systemPrompt, agent.factory());
    }

    // The task works on the given provider and its callback writes into the fixture, so the
    // provider has to live until the task has ended.
    QCoro::Task<AssistantResponse> request(CopilotAssistantProvider &assistant,
                                           AssistantToolDefinitionList tools = nullptr,
                                           CancellationToken cancellation = {}) {
        return assistant.GetStreamingResponseAsync(
            conversation({message(u"user"_s, u"Hi"_s)}), std::move(tools),
            [this](const AssistantStreamUpdate &update) { updates.push_back(update); },
            std::move(cancellation));
    }

    // The provider is a local here, which works because finish() runs the event loop until the
    // request has ended.
    AssistantResponse ask(AssistantToolDefinitionList tools = nullptr) {
        auto assistant = provider();
        return finish(request(*assistant, std::move(tools)));
    }

    // The temporary folder may itself be reached through a link, as on systems where /tmp is one.
    // The canonical path makes the expected paths match the real locations.
    QString root() const { return QFileInfo(workspace.path()).canonicalFilePath(); }
    QString inWorkspace(const QString &name) const { return root() + u'/' + name; }

    // Asks for one permission directly, without a session or a script. Snapshots of approved
    // writes go into the shared pending map, which outlives the provider, so a test can take them
    // out afterwards.
    PermissionDecision decide(std::optional<PermissionRequest> request, bool edits, bool commands) {
        auto assistant = provider();
        return finish(
            assistant->GetPermissionDecisionAsync(std::move(request), edits, commands, pending));
    }

    ScriptedCopilotClient agent;
    QTemporaryDir workspace;
    // A real folder outside the workspace, used as the target of paths and links that must be
    // refused.
    QTemporaryDir elsewhere;
    std::vector<AssistantStreamUpdate> updates;
    std::shared_ptr<PendingFileChangeMap> pending = std::make_shared<PendingFileChangeMap>();
};

} // namespace

TEST_F(CopilotAssistantProviderTest, StatusesFollowTheAgentsProgressInOrder) {
    // Blank input is treated by kind: blank progress and an empty delta give no update, while a
    // blank tool name gives the general "Working…" status. As no text was streamed before it, the
    // whole message "Done." is sent as one delta.
    agent.script = {
        AssistantReasoningDeltaEvent{},
        ToolExecutionStartEvent{u"write"_s},
        ToolExecutionProgressEvent{u"Writing hello.mv"_s},
        ToolExecutionProgressEvent{u"  "_s},
        ToolExecutionCompleteEvent{true, u"call-1"_s},
        ToolExecutionStartEvent{u" "_s},
        AssistantMessageDeltaEvent{QString()},
        AssistantMessageEvent{u"Done."_s},
        SessionIdleEvent{},
    };
    const AssistantResponse response = ask();
    EXPECT_EQ(updates, (std::vector<AssistantStreamUpdate>{
                           connecting, thinking, thinking, status(u"Working: write"_s),
                           status(u"Writing hello.mv"_s), thinking, status(u"Working\u2026"_s),
                           delta(u"Done."_s)}));
    EXPECT_EQ(response, (AssistantResponse{u"Done."_s, nullptr}));
    EXPECT_EQ(agent.prompts, QStringList{u"User: Hi\r\n\r\n"_s});
}

TEST_F(CopilotAssistantProviderTest, TheAnswerIsTheLastWholeMessageAndIsStreamedOnce) {
    // A whole message is streamed only if no deltas carried it: "Hel" and "lo" are not followed by
    // a third delta "Hello". The answer is the last whole message, not the sum, so "First" and
    // "Second" are both streamed and the answer is "Second". An empty last message still counts
    // and makes the answer empty.
    const struct {
        const char *name;
        std::vector<ScriptStep> script;
        std::vector<AssistantStreamUpdate> deltas;
        QString text;
    } cases[] = {
        {"deltas, then the whole message",
         {AssistantMessageDeltaEvent{u"Hel"_s}, AssistantMessageDeltaEvent{u"lo"_s},
          AssistantMessageEvent{u"Hello"_s}, SessionIdleEvent{}},
         {delta(u"Hel"_s), delta(u"lo"_s)},
         u"Hello"_s},
        {"whole messages only",
         {AssistantMessageEvent{u"First"_s}, AssistantMessageEvent{u"Second"_s},
          SessionIdleEvent{}},
         {delta(u"First"_s), delta(u"Second"_s)},
         u"Second"_s},
        {"a last empty message",
         {AssistantMessageEvent{u"Text"_s}, AssistantMessageEvent{QString()}, SessionIdleEvent{}},
         {delta(u"Text"_s)},
         QString()},
        {"no message at all", {SessionIdleEvent{}}, {}, QString()},
    };
    for (const auto &c : cases) {
        agent.script = c.script;
        // The list keeps growing over requests, so without this the deltas of earlier cases would
        // be compared again.
        updates.clear();
        const AssistantResponse response = ask();
        std::vector<AssistantStreamUpdate> deltas;
        std::copy_if(updates.begin(), updates.end(), std::back_inserter(deltas),
                     [](const AssistantStreamUpdate &update) {
                         return update.Kind == AssistantStreamUpdateKind::ContentDelta;
                     });
        EXPECT_EQ(deltas, c.deltas) << c.name;
        EXPECT_EQ(response.Content, c.text) << c.name;
        EXPECT_FALSE(response.ToolCalls) << c.name;
    }
}

TEST_F(CopilotAssistantProviderTest, WritesUnderOneCallAreReportedInOrderWhenTheCallSucceeds) {
    // Only main.mv exists before the request, so its change carries the old text, while
    // new/extra.mv is reported with no original.
    writeFile(inWorkspace(u"main.mv"_s), "Print \"old\"\n");
    // Reports follow the end of a call, not the permission. Call-2 fails, so failed.mv is never
    // reported. Call-1 succeeds and gives its two files in the order they were asked for, then a
    // thinking status. Its second completion finds no snapshots left and gives the status alone.
    agent.script = {
        AskPermission{PermissionRequestWrite{u"main.mv"_s, u"call-1"_s}},
        AskPermission{PermissionRequestWrite{inWorkspace(u"new/extra.mv"_s), u"call-1"_s}},
        AskPermission{PermissionRequestWrite{u"failed.mv"_s, u"call-2"_s}},
        ToolExecutionCompleteEvent{false, u"call-2"_s},
        ToolExecutionCompleteEvent{true, u"call-1"_s},
        ToolExecutionCompleteEvent{true, u"call-1"_s},
        SessionIdleEvent{},
    };
    ask(toolsNamed({u"create_file"_s}));
    EXPECT_EQ(agent.decisions, (std::vector<PermissionDecision>{approve(), approve(), approve()}));
    EXPECT_EQ(updates,
              (std::vector<AssistantStreamUpdate>{
                  connecting, thinking, thinking,
                  changed(inWorkspace(u"main.mv"_s), u"Print \"old\"\n"_s),
                  changed(inWorkspace(u"new/extra.mv"_s), std::nullopt), thinking, thinking}));
}

TEST_F(CopilotAssistantProviderTest, PermissionsFollowTheEditsAndCmdToggles) {
    const QString inside = u"main.mv"_s;
    // The decisions in each case line up with this order, and the code below relies on it: index 0
    // is the write, index 3 the shell command and the last one the null request.
    const std::vector<std::optional<PermissionRequest>> requests = {
        PermissionRequestWrite{inside, u"w"_s},
        PermissionRequestRead{inside},
        PermissionRequestUrl{},
        PermissionRequestShell{},
        PermissionRequestOther{},
        std::nullopt,
    };
    // Either create_file or replace_in_file allows edits, and run_command allows commands. Names
    // must match in case, so "Create_File" allows nothing. The read inside the workspace and the
    // URL are approved in each case, and the last two requests are rejected in each.
    const struct {
        const char *name;
        AssistantToolDefinitionList tools;
        std::vector<PermissionDecision> decisions;
    } cases[] = {
        {"no tool list",
         nullptr,
         {reject(editsDisabled), approve(), approve(), reject(commandsDisabled), reject(notEnabled),
          reject(notEnabled)}},
        {"create_file only",
         toolsNamed({u"read_file"_s, u"create_file"_s}),
         {approve(), approve(), approve(), reject(commandsDisabled), reject(notEnabled),
          reject(notEnabled)}},
        {"replace_in_file only",
         toolsNamed({u"replace_in_file"_s}),
         {approve(), approve(), approve(), reject(commandsDisabled), reject(notEnabled),
          reject(notEnabled)}},
        {"run_command only",
         toolsNamed({u"run_command"_s, u"Create_File"_s}),
         {reject(editsDisabled), approve(), approve(), approve(), reject(notEnabled),
          reject(notEnabled)}},
        {"both",
         toolsNamed({u"create_file"_s, u"run_command"_s}),
         {approve(), approve(), approve(), approve(), reject(notEnabled), reject(notEnabled)}},
    };
    for (const auto &c : cases) {
        agent.script.clear();
        for (const auto &request : requests) {
            if (request)
                agent.script.push_back(AskPermission{*request});
        }
        agent.script.push_back(SessionIdleEvent{});
        agent.decisions.clear();
        ask(c.tools);
        std::vector<PermissionDecision> expected = c.decisions;
        // The null request cannot be put in the script, so its decision is taken off here and
        // checked through decide() at the end of the loop.
        expected.pop_back();
        EXPECT_EQ(agent.decisions, expected) << c.name;
        // An empty list and nullopt are different settings: without tools the session gets an
        // empty list, and with tools the field stays unset.
        EXPECT_EQ(agent.configs.back().AvailableTools,
                  c.tools ? std::nullopt : std::optional<QStringList>(QStringList()))
            << c.name;

        // The toggles are read back from the expected decisions, so the direct question runs under
        // the same settings as the scripted ones.
        const bool edits = c.decisions[0] == approve();
        const bool commands = c.decisions[3] == approve();
        EXPECT_EQ(decide(std::nullopt, edits, commands), c.decisions.back()) << c.name;
    }
}

TEST_F(CopilotAssistantProviderTest, WritesAreSnapshottedInsideTheWorkingFolderOnly) {
    writeFile(inWorkspace(u"sub/a.mv"_s), "Print \"Grüße\"\r\n");
    writeFile(elsewhere.filePath(u"outside.mv"_s), "secret");
    // The first link leads to a folder outside, the second to a file outside that does not exist,
    // and the third to a folder within the workspace. Only the third may be followed.
    ASSERT_TRUE(QFile::link(elsewhere.path(), inWorkspace(u"linked"_s)));
    ASSERT_TRUE(QFile::link(elsewhere.filePath(u"not-yet.mv"_s), inWorkspace(u"dangling.mv"_s)));
    ASSERT_TRUE(QFile::link(inWorkspace(u"sub"_s), inWorkspace(u"inner"_s)));

    EXPECT_EQ(decide(PermissionRequestWrite{u"sub/a.mv"_s, u"call"_s}, true, false), approve());
    EXPECT_EQ(decide(PermissionRequestWrite{u"sub/../sub/new.mv"_s, u"call"_s}, true, false),
              approve());
    EXPECT_EQ(decide(PermissionRequestWrite{u"inner/b.mv"_s, QString()}, true, false), approve());
    // Snapshots are kept in the order of the questions, with full, cleaned paths:
    // sub/../sub/new.mv is stored as sub/new.mv. The text is kept exactly, including its \r\n, so
    // an undo can restore it.
    EXPECT_EQ(pending->take(u"call"_s), (std::vector<PendingFileChange>{
                                            {inWorkspace(u"sub/a.mv"_s), u"Print \"Grüße\"\r\n"_s},
                                            {inWorkspace(u"sub/new.mv"_s), std::nullopt}}));
    // A write without a call id is kept under the empty id. The stored path names the link
    // "inner", not the folder it leads to.
    EXPECT_EQ(pending->take(QString()),
              (std::vector<PendingFileChange>{{inWorkspace(u"inner/b.mv"_s), std::nullopt}}));
    // Taking the snapshots also removes them, which is why one write is not reported twice.
    EXPECT_TRUE(pending->take(u"call"_s).empty());

    // Both toggles are on, so only the location can cause the rejection. linked/new.mv does not
    // exist but its folder lies outside, and missing/../../outside.mv climbs out of the root
    // although its first folder is missing.
    for (const QString &outside :
         {elsewhere.filePath(u"outside.mv"_s), u"../outside.mv"_s, u"linked/outside.mv"_s,
          u"linked/new.mv"_s, u"dangling.mv"_s, u"missing/../../outside.mv"_s}) {
        EXPECT_EQ(decide(PermissionRequestWrite{outside, u"call"_s}, true, true),
                  reject(editOutside))
            << outside.toStdString();
        EXPECT_EQ(decide(PermissionRequestRead{outside}, true, true), reject(readOutside))
            << outside.toStdString();
    }
    // A refused write must leave no snapshot, or a later success of the same call would report a
    // change that was not allowed.
    EXPECT_TRUE(pending->take(u"call"_s).empty());
    // Reads need no toggle. The root itself may be read, unlike an empty path, which is refused as
    // outside.
    EXPECT_EQ(decide(PermissionRequestRead{root()}, false, false), approve());
    EXPECT_EQ(decide(PermissionRequestRead{u"inner/a.mv"_s}, false, false), approve());
    EXPECT_EQ(decide(PermissionRequestRead{QString()}, false, false), reject(readOutside));
}

TEST_F(CopilotAssistantProviderTest, AWriteWhoseSnapshotCannotBeTakenIsRejected) {
    // In UTF-8 the byte E9 opens a three-byte sequence, but here a plain "t" follows it, so the
    // text cannot be decoded. Replacing the bad bytes would make the undo snapshot differ from the
    // file.
    writeFile(inWorkspace(u"latin1.mv"_s), "Print \"\xe9t\xe9\"\n");
    QDir().mkpath(inWorkspace(u"folder"_s));
    EXPECT_EQ(decide(PermissionRequestWrite{u"latin1.mv"_s, u"c"_s}, true, false),
              reject(u"The editor could not preserve an undo snapshot: The file is not UTF-8 "
                     u"text."_s));
    // A folder cannot be read as a file, so its snapshot fails in another way. Only the fixed
    // start of the feedback is compared, as the rest depends on the cause.
    const PermissionDecision folder =
        decide(PermissionRequestWrite{u"folder"_s, u"c"_s}, true, false);
    ASSERT_TRUE(std::holds_alternative<PermissionDecisionReject>(folder));
    EXPECT_TRUE(std::get<PermissionDecisionReject>(folder).Feedback.startsWith(
        u"The editor could not preserve an undo snapshot: "_s));
    EXPECT_TRUE(pending->take(u"c"_s).empty());
}

TEST_F(CopilotAssistantProviderTest, TheSessionIsConfiguredForTheRequest) {
    agent.script = {SessionIdleEvent{}};
    auto withPrompt = provider(u"gpt-5"_s);
    finish(request(*withPrompt, toolsNamed({u"create_file"_s})));
    // The model name "AUTO" and a prompt of white space both count as not given: the second
    // session has neither a model nor a system message.
    auto blankPrompt = provider(u"AUTO"_s, u" \n"_s);
    finish(request(*blankPrompt));

    ASSERT_EQ(agent.options.size(), 2u);
    EXPECT_EQ(agent.options[0], (CopilotClientOptions{u"gho_secret"_s, false, root()}));
    ASSERT_EQ(agent.configs.size(), 2u);
    const SessionConfig &first = agent.configs[0];
    EXPECT_EQ(first.Model, u"gpt-5"_s);
    EXPECT_EQ(first.WorkingDirectory, root());
    EXPECT_EQ(first.AvailableTools, std::nullopt);
    EXPECT_EQ(first.InfiniteSessions, InfiniteSessionConfig{false});
    EXPECT_TRUE(first.Streaming);
    EXPECT_TRUE(first.OnPermissionRequest);
    EXPECT_EQ(first.SystemMessage,
              (SystemMessageConfig{SystemMessageMode::Append, u"Be brief."_s}));
    // This request came without tools, so its list of available tools is empty, while the first
    // one has the field unset.
    const SessionConfig &second = agent.configs[1];
    EXPECT_EQ(second.Model, std::nullopt);
    EXPECT_EQ(second.AvailableTools, QStringList());
    EXPECT_EQ(second.SystemMessage, std::nullopt);
}

TEST_F(CopilotAssistantProviderTest, AnUnavailableModelIsRetriedOnceWithoutAModel) {
    // Wrapped as an exception pointer so that the scripted client can raise it later. Each entry
    // in creationFailures fails one session creation, in order, and the creations after that
    // succeed.
    const auto failure = [](const char *text) {
        return std::make_exception_ptr(Error(QString::fromUtf8(text)));
    };
    agent.script = {AssistantMessageEvent{u"Hi"_s}, SessionIdleEvent{}};

    // The mixed case shows that the text is matched without regard to case.
    agent.creationFailures = {failure("The MODEL gpt-x is Not Available for this user")};
    auto assistant = provider(u"gpt-x"_s);
    EXPECT_EQ(finish(request(*assistant)).Content, u"Hi"_s);
    // A failed attempt is recorded too, so one retry gives two configs: the first with the model,
    // the second without it.
    ASSERT_EQ(agent.configs.size(), 2u);
    EXPECT_EQ(agent.configs[0].Model, u"gpt-x"_s);
    EXPECT_EQ(agent.configs[1].Model, std::nullopt);

    // Only one retry is made, and then the second error is the one raised. There is no retry for
    // another kind of error, nor when no model was set, since the same request would just be
    // repeated.
    const struct {
        const char *name;
        std::optional<QString> model;
        std::vector<const char *> failures;
        std::size_t creations;
        const char *error;
    } cases[] = {
        {"fails again",
         u"gpt-x"_s,
         {"model not available", "model still not available"},
         2,
         "model still not available"},
        {"another error", u"gpt-x"_s, {"quota exceeded"}, 1, "quota exceeded"},
        {"no model to drop", std::nullopt, {"model not available"}, 1, "model not available"},
    };
    for (const auto &c : cases) {
        // Cleared for each case so that the number of configs is the number of creations in that
        // case alone.
        agent.configs.clear();
        agent.creationFailures.clear();
        for (const char *text : c.failures)
            agent.creationFailures.push_back(failure(text));
        auto failing = provider(c.model);
        EXPECT_EQ(errorOf<Error>(request(*failing)), QString::fromUtf8(c.error)) << c.name;
        EXPECT_EQ(agent.configs.size(), c.creations) << c.name;
    }
}

TEST_F(CopilotAssistantProviderTest, RejectedCredentialsRaiseTheUnauthorizedError) {
    const QString unauthorized = AssistantUnauthorizedException().message();
    for (const char *text : {"HTTP 401 from the service", "Request Unauthorized",
                             "user is NOT AUTHENTICATED", "Forbidden"}) {
        // "Forbidden" is the counterexample: it is not taken as a credential failure, so its own
        // text has to come through unchanged.
        const bool rejected = QString::fromUtf8(text) != u"Forbidden"_s;
        agent.creationFailures = {std::make_exception_ptr(Error(QString::fromUtf8(text)))};
        auto creating = provider();
        // Catching the base type lets one check serve both outcomes, and the message tells them
        // apart.
        EXPECT_EQ(errorOf<Error>(request(*creating)),
                  rejected ? unauthorized : QString::fromUtf8(text))
            << text;

        // The same text is now sent as an error event in a running session. The failure has to be
        // cleared first, or creation would fail again and the event would not be reached.
        agent.creationFailures.clear();
        agent.script = {SessionErrorEvent{QString::fromUtf8(text)}};
        auto answering = provider();
        EXPECT_EQ(errorOf<Error>(request(*answering)),
                  rejected ? unauthorized : QString::fromUtf8(text))
            << text;
    }
}

TEST_F(CopilotAssistantProviderTest, RequestsOnOneProviderNeverOverlap) {
    agent.script = {AssistantMessageDeltaEvent{u"a"_s}, AssistantMessageDeltaEvent{u"b"_s},
                    SessionIdleEvent{}};
    auto assistant = provider();
    QStringList order;
    // A coroutine lambda keeps its captures in the lambda object and not in the coroutine, so run
    // must stay alive until both tasks have ended. The name is a parameter by value and is copied
    // into each coroutine.
    const auto run = [&](QString name) -> QCoro::Task<void> {
        const AssistantMessageList prompt = conversation({message(QStringLiteral("user"), name)});
        const AssistantStreamUpdateCallback onUpdate = [&order,
                                                        name](const AssistantStreamUpdate &update) {
            order.append(name + QStringLiteral(": ") + update.Text.value_or(QString()));
        };
        co_await assistant->GetStreamingResponseAsync(prompt, nullptr, onUpdate,
                                                      CancellationToken());
        order.append(name + QStringLiteral(" ended"));
    };
    // Both requests are started before either is finished, so the second one meets a busy provider
    // and has to wait its turn.
    auto first = run(u"first"_s);
    auto second = run(u"second"_s);
    finish(std::move(first));
    finish(std::move(second));
    // Even the second request's connecting status comes after "first ended", so a waiting request
    // reports nothing until the provider is free.
    EXPECT_EQ(order,
              (QStringList{u"first: Connecting to Copilot\u2026"_s, u"first: Thinking\u2026"_s,
                           u"first: a"_s, u"first: b"_s, u"first ended"_s,
                           u"second: Connecting to Copilot\u2026"_s, u"second: Thinking\u2026"_s,
                           u"second: a"_s, u"second: b"_s, u"second ended"_s}));
}

TEST_F(CopilotAssistantProviderTest, CancellationReleasesTheSessionAndTheGate) {
    // The script has no idle event, so the request stays open after its delta until it is
    // cancelled.
    agent.script = {AssistantMessageDeltaEvent{u"partial"_s}};
    auto assistant = provider();
    CancellationSource source;
    auto running = request(*assistant, nullptr, source.token());
    CancellationSource waitingSource;
    // This request waits behind the running one. Cancelling it must end it at once, although the
    // first still holds the gate.
    auto waiting = request(*assistant, nullptr, waitingSource.token());
    waitingSource.cancel();
    EXPECT_FALSE(errorOf<OperationCanceledError>(std::move(waiting)).isEmpty());
    QTimer::singleShot(20, [&source] { source.cancel(); });
    EXPECT_FALSE(errorOf<OperationCanceledError>(std::move(running)).isEmpty());
    // One "create" shows that the cancelled waiter never opened a session. The subscription ends
    // before the session is disposed.
    EXPECT_EQ(agent.log, (QStringList{u"create"_s, u"send"_s, u"subscription ended"_s,
                                      u"session disposed"_s}));

    // Neither the cancelled waiter nor the cancelled request keeps the gate.
    agent.script = {AssistantMessageEvent{u"next"_s}, SessionIdleEvent{}};
    EXPECT_EQ(finish(request(*assistant)).Content, u"next"_s);
}

TEST_F(CopilotAssistantProviderTest, GetResponseIsTheStreamingAnswerWithoutUpdates) {
    // The delta and the whole message differ on purpose: the answer "xy" must come from the
    // message, not from the streamed "x".
    agent.script = {AssistantMessageDeltaEvent{u"x"_s}, AssistantMessageEvent{u"xy"_s},
                    SessionIdleEvent{}};
    auto assistant = provider();
    EXPECT_EQ(finish(assistant->GetResponseAsync(conversation({message(u"user"_s, u"Hi"_s)}),
                                                 nullptr, CancellationToken())),
              (AssistantResponse{u"xy"_s, nullptr}));
    // Disposing the provider disposes its client too, and a later request fails with an error
    // instead of starting a new session.
    finish(assistant->DisposeAsync());
    EXPECT_EQ(agent.log.back(), u"client disposed"_s);
    EXPECT_FALSE(errorOf<InvalidOperationError>(request(*assistant)).isEmpty());
}

TEST(CopilotPromptTest, TheConversationBecomesLabelledParagraphs) {
    EXPECT_EQ(CopilotAssistantProvider::BuildPrompt(conversation({})), QString());
    EXPECT_EQ(CopilotAssistantProvider::BuildPrompt(conversation({message(u"user"_s, u"hello"_s)})),
              u"User: hello\r\n\r\n"_s);
    const AssistantToolCallList calls = toolCalls({{u"c1"_s, u"read_file"_s, u"{}"_s}});
    // The assistant message that holds only calls and the result with a call id are left out. The
    // role "Tool" without an id becomes a User paragraph, as does "system", while "ASSISTANT" is
    // recognised in capitals.
    EXPECT_EQ(CopilotAssistantProvider::BuildPrompt(conversation({
                  message(u"user"_s, u"Fix it"_s),
                  message(u"assistant"_s, QString(), calls),
                  message(u"tool"_s, u"file text"_s, nullptr, u"c1"_s),
                  message(u"Tool"_s, u"odd"_s),
                  message(u"ASSISTANT"_s, u"Done"_s),
                  message(u"system"_s, u"Note"_s),
              })),
              u"User: Fix it\r\n\r\nUser: odd\r\n\r\nAssistant: Done\r\n\r\nUser: Note\r\n\r\n"_s);
}

TEST(CopilotModelListTest, IdsAreCleanedAndSortedAndTheClientIsAlwaysDisposed) {
    ScriptedCopilotClient agent;
    // Empty and blank ids and "Auto" are dropped. Ids that differ only in case count as one and
    // the first spelling stays, so "gpt-5" wins over "GPT-5". The eight entries become three, in
    // sorted order.
    agent.models = {u"gpt-5"_s,    QString(),  u" "_s,       u"Auto"_s,
                    u"claude-4"_s, u"GPT-5"_s, u"b-model"_s, u"Claude-4"_s};
    EXPECT_EQ(finish(CopilotAssistantProvider::FetchAvailableModelsAsync(
                  u"gho_secret"_s, u"/work"_s, CancellationToken(), agent.factory())),
              (QStringList{u"b-model"_s, u"claude-4"_s, u"gpt-5"_s}));
    EXPECT_EQ(agent.options,
              (std::vector<CopilotClientOptions>{{u"gho_secret"_s, false, u"/work"_s}}));
    EXPECT_EQ(agent.log, (QStringList{u"start"_s, u"list"_s, u"client disposed"_s}));

    // Cleared so that the last check sees only the failing call, whose client must be disposed
    // just as after a success.
    agent.log.clear();
    agent.listFailure = std::make_exception_ptr(Error(u"no models today"_s));
    EXPECT_EQ(errorOf<Error>(CopilotAssistantProvider::FetchAvailableModelsAsync(
                  u"gho_secret"_s, u"/work"_s, CancellationToken(), agent.factory())),
              u"no models today"_s);
    EXPECT_EQ(agent.log, (QStringList{u"start"_s, u"list"_s, u"client disposed"_s}));
}
