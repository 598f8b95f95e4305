/*
 * Exercises an assistant session with scripted providers and recording callbacks in place of a
 * model and an IDE. A prompt is either answered locally or sent to the provider, and the tools it
 * leads to reach the callbacks, which write to the fixture's log. The provider keeps the
 * conversations it was sent, while steps collects the progress texts. Tests fill in the answers,
 * search lines, context or failures first, then prompt, then compare the reply with those records.
 * Clock and delay are faked too, so pauses are counted rather than slept.
 */
#include "AssistantTestSupport.h"

#include "assistant/IdeAssistantSession.h"
#include "assistant/ToolArguments.h"

#include "assistant/AssistantUnauthorizedException.h"
#include "assistant/IAsyncDisposable.h"
#include "assistant/OperationCanceledError.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace Morvane;
using namespace AssistantTests;
using namespace Qt::Literals::StringLiterals;

namespace {

// Compared whole with the session's reply, so a change of wording or line breaks there has to be
// repeated here.
const QString notConfigured =
    u"Assistant provider is not configured. Sign in to GitHub Copilot, or set "
    u"ASSISTANT_API_ENDPOINT, ASSISTANT_API_MODEL, and ASSISTANT_API_KEY.\n\n"
    u"Local tools are available with: /read <path>, /search <path-glob-or-*> <text>, "
    u"/replace <path> <old> => <new>, /run <command>."_s;

// An answer with no text and a single call. When it is used as the repeated answer, all rounds
// carry the same call id, so tests that need to match results to calls give their own ids.
AssistantResponse callsTool(const QString &name, const QString &arguments,
                            const QString &id = u"call_1"_s) {
    return AssistantResponse{QString(), toolCalls({{id, name, arguments}})};
}

// Answers from a script and records what it was asked.
class ScriptedProvider : public IAssistantProvider {
public:
    QCoro::Task<AssistantResponse> GetResponseAsync(AssistantMessageList conversation,
                                                    AssistantToolDefinitionList tools,
                                                    CancellationToken) override {
        // Recording comes before the failure check, so a request that ends in an error still
        // counts as sent.
        conversations.append(conversation);
        offeredTools.append(tools);
        // A set failure wins over scripted answers and stays set for later requests. Thrown inside
        // the coroutine, it reaches the session when the task is awaited.
        if (failure)
            std::rethrow_exception(failure);
        // Once the script has run out, the repeated answer is used without being consumed, which
        // is how a test makes an agent loop endlessly. Without one, a plain text with no calls
        // ends the loop, so a script that is too short shows up as "(unscripted)" instead of
        // hanging.
        if (answers.isEmpty())
            co_return repeatedAnswer.value_or(AssistantResponse{u"(unscripted)"_s, nullptr});
        co_return answers.takeFirst();
    }

    QList<AssistantResponse> answers;
    std::optional<AssistantResponse> repeatedAnswer;
    std::exception_ptr failure;
    // One entry per request, in order. Tests read the sizes after the session has moved on, so
    // they rely on a sent list not growing with the conversation.
    QList<AssistantMessageList> conversations;
    // Parallel to conversations. An entry is null when the session offered no tools at all.
    QList<AssistantToolDefinitionList> offeredTools;
};

// The two methods give different texts so that the reply alone shows which one the session chose.
// The delta "str" differs from the final "streamed" as well, which keeps the update and the result
// apart.
class StreamingProvider : public IStreamingAssistantProvider {
public:
    QCoro::Task<AssistantResponse> GetResponseAsync(AssistantMessageList,
                                                    AssistantToolDefinitionList,
                                                    CancellationToken) override {
        co_return AssistantResponse{u"plain"_s, nullptr};
    }

    QCoro::Task<AssistantResponse> GetStreamingResponseAsync(AssistantMessageList,
                                                             AssistantToolDefinitionList,
                                                             AssistantStreamUpdateCallback onUpdate,
                                                             CancellationToken) override {
        onUpdate(AssistantStreamUpdate{AssistantStreamUpdateKind::ContentDelta, u"str"_s,
                                       std::nullopt, std::nullopt});
        co_return AssistantResponse{u"streamed"_s, nullptr};
    }
};

// The fixture hands this over as a plain IAssistantProvider, so the session has to find out at run
// time that it can also be disposed.
class DisposableProvider : public ScriptedProvider, public IAsyncDisposable {
public:
    QCoro::Task<void> DisposeAsync() override {
        ++disposals;
        co_return;
    }

    int disposals = 0;
};

// Wraps a value in a task that completes without suspending. The value is a parameter and so lives
// in the coroutine frame; the callbacks can therefore stay ordinary lambdas that return a task,
// with no captures needed after they return.
template <typename T>
QCoro::Task<T> ready(T value) {
    co_return value;
}

// The test framework builds a new fixture for each test, so logs, provider and fake time start
// fresh. Within one test they accumulate unless the test clears them.
class IdeAssistantSessionTest : public ::testing::Test {
protected:
    IdeAssistantCallbacks callbacks() {
        IdeAssistantCallbacks result;
        result.Read = [this](QString path) { return record(u"read("_s + path + u')'); };
        // Search answers with searchLines and ignores toolResult and toolFailure, unlike the
        // callbacks that go through record.
        result.Search = [this](QString pattern, QString query) {
            log.append(u"search("_s + pattern + u", "_s + query + u')');
            return ready(searchLines);
        };
        result.Replace = [this](QString path, QString oldText, QString newText) {
            return record(u"replace("_s + path + u", "_s + oldText + u", "_s + newText + u')');
        };
        result.Run = [this](QString command) { return record(u"run("_s + command + u')'); };
        // The context request is logged too, so a log that holds "context" shows that the prompt
        // got past the local commands, and its place shows that it was read before the tools ran.
        result.Context = [this] {
            log.append(u"context"_s);
            return context;
        };
        result.Open = [this](QString path) { return record(u"open("_s + path + u')'); };
        result.Create = [this](QString path, QString content) {
            return record(u"create("_s + path + u", "_s + content + u')');
        };
        result.Help = [this](QString topic) { return record(u"help("_s + topic + u')'); };
        result.IdeAction = [this](QString action, QString argument) {
            return record(u"action("_s + action + u", "_s + argument + u')');
        };
        return result;
    }

    // Not a coroutine itself: a set failure is thrown by the call, before there is a task to
    // await, so the session must guard the call as well as the await. The call is logged first and
    // so shows up even when it fails.
    QCoro::Task<QString> record(const QString &call) {
        log.append(call);
        if (toolFailure)
            throw InvalidOperationError(*toolFailure);
        // The test is for null, not for empty: an empty but non-null toolResult is handed back as
        // it is, and only an unset one gives the default text, such as "read(a) done".
        return ready(toolResult.isNull() ? call + u" done"_s : toolResult);
    }

    // The callbacks capture the fixture, so a session made here must not outlive it.
    IdeAssistantSession session(std::shared_ptr<IAssistantProvider> assistant) {
        return IdeAssistantSession(std::move(assistant), callbacks(), time.clock(), time.delay());
    }

    // Mind the order of the switches: this helper takes agent, edits, commands, while
    // ProcessPromptAsync takes edits, commands, agent. All three default to off, which means plain
    // chat. The null argument is the stream callback, and steps grows across prompts of the same
    // test.
    QString prompt(IdeAssistantSession &assistant, const QString &text, bool agent = false,
                   bool edits = false, bool commands = false,
                   CancellationToken cancellation = CancellationToken()) {
        return finish(assistant.ProcessPromptAsync(
            text, edits, commands, agent, [this](const QString &step) { steps.append(step); },
            nullptr, std::move(cancellation)));
    }

    // Goes straight to the dispatcher without a provider or an agent loop, which shows that
    // running a tool depends on neither. A new session for each call keeps one table row from
    // influencing the next.
    QString runTool(const QString &name, const QString &arguments, bool edits = false,
                    bool commands = false) {
        auto assistant = session(nullptr);
        return finish(assistant.ExecuteToolCallAsync({u"id"_s, name, arguments}, edits, commands));
    }

    // Marks a message "+calls" when its call list is non-null, so a list that is present but empty
    // would show as well.
    static QStringList roles(const std::vector<AssistantMessage> &messages) {
        QStringList result;
        for (const AssistantMessage &message : messages)
            result.append(message.Role + (message.ToolCalls ? u"+calls"_s : QString()));
        return result;
    }

    // Shared with the session, so a test can still script it and read its records after the
    // session exists. Assigning a new provider here does not affect sessions already made.
    std::shared_ptr<ScriptedProvider> provider = std::make_shared<ScriptedProvider>();
    FakeTime time;
    QStringList log;
    QStringList steps;
    QStringList searchLines;
    QString toolResult;
    std::optional<QString> toolFailure;
    std::optional<QString> context;
};

} // namespace

TEST_F(IdeAssistantSessionTest, SlashCommandsAreAnsweredLocally) {
    searchLines = {u"a.mv:1: Dim x"_s, u"b.mv:4: Dim y"_s};
    // In the tables of this fixture a null call means that no callback may be reached. The rows
    // here cover names in any case, extra blanks around the arguments, and refusals: "/replace
    // a.mv  Dim x => Dim y As Integer " gives the path up to the first blank, then the old and new
    // text on either side of "=>", each trimmed.
    const struct {
        const char *prompt;
        bool edits;
        bool commands;
        const char *answer;
        const char *call;
    } cases[] = {
        {"/READ notes.txt", false, false, "read(notes.txt) done", "read(notes.txt)"},
        {"  /read   src/a.mv  ", false, false, "read(src/a.mv) done", "read(src/a.mv)"},
        {"/search Dim", false, false, "Usage: /search <path-glob-or-*> <text>", nullptr},
        {"/Search *.mv   Dim x ", false, false, "a.mv:1: Dim x\r\nb.mv:4: Dim y",
         "search(*.mv, Dim x)"},
        {"/replace a.mv old => new", false, false,
         "Edit tools are disabled. Enable 'Edits' in the assistant options.", nullptr},
        {"/replace a.mv => x", true, false, "The <old> value cannot be empty.", nullptr},
        {"/replace a.mv x y", true, false, "Usage: /replace <path> <old> => <new>", nullptr},
        {"/replace a.mv", true, false, "Usage: /replace <path> <old> => <new>", nullptr},
        {"/replace a.mv  Dim x => Dim y As Integer ", true, false,
         "replace(a.mv, Dim x, Dim y As Integer) done", "replace(a.mv, Dim x, Dim y As Integer)"},
        {"/run dir", false, false,
         "Command tools are disabled. Enable 'Cmd' in the assistant options.", nullptr},
        {"/RUN ls -la", false, true, "run(ls -la) done", "run(ls -la)"},
    };
    // The provider is present and the prompts below run in agent mode, so the checks at the end
    // prove that slash commands bypass it even then.
    auto assistant = session(provider);
    for (const auto &c : cases) {
        // Cleared so that the log comparison sees this row alone.
        log.clear();
        EXPECT_EQ(prompt(assistant, QString::fromUtf8(c.prompt), true, c.edits, c.commands),
                  QString::fromUtf8(c.answer))
            << c.prompt;
        EXPECT_EQ(log, c.call ? QStringList{QString::fromUtf8(c.call)} : QStringList()) << c.prompt;
    }
    searchLines.clear();
    EXPECT_EQ(prompt(assistant, u"/search * nothing"_s), u"No matches found.");
    // Local commands leave no trace in the conversation, not even as user messages, so the model
    // will not see them later.
    EXPECT_TRUE(assistant.Conversation().empty());
    EXPECT_TRUE(provider->conversations.isEmpty());
}

// After trimming, "/run" has no argument left and is no longer taken as a command, although
// commands are switched on. It goes out as an ordinary prompt, trimmed, whereas "/search Dim" with
// its incomplete arguments gets a usage text.
TEST_F(IdeAssistantSessionTest, ABareCommandWordGoesToTheProvider) {
    provider->answers = {AssistantResponse{u"What should I run?"_s, nullptr}};
    auto assistant = session(provider);
    EXPECT_EQ(prompt(assistant, u"  /run  "_s, false, true, true), u"What should I run?");
    ASSERT_EQ(provider->conversations.size(), 1);
    EXPECT_EQ(provider->conversations[0]->front().Content, u"/run");
}

TEST_F(IdeAssistantSessionTest, ABlankPromptIsAnsweredWithNothing) {
    auto assistant = session(provider);
    EXPECT_EQ(prompt(assistant, u" \n\t "_s), QString());
    EXPECT_TRUE(assistant.Conversation().empty());
    // The empty log shows that a blank prompt returns before the editor context is read.
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(IdeAssistantSessionTest, WithoutAProviderOnlySlashCommandsWork) {
    auto assistant = session(nullptr);
    EXPECT_EQ(prompt(assistant, u"/read x.mv"_s), u"read(x.mv) done");
    // The refusal comes before the prompt is stored; otherwise the conversation would hold a
    // question that was never sent.
    EXPECT_EQ(prompt(assistant, u"What does Dim do?"_s, true), notConfigured);
    EXPECT_TRUE(assistant.Conversation().empty());
    // Disposal has to cope with a null provider.
    EXPECT_NO_THROW(finish(assistant.DisposeAsync()));
}

TEST_F(IdeAssistantSessionTest, ThePromptCarriesTheEditorContext) {
    auto assistant = session(provider);
    context = u"Active editor file: /w/main.mv\n```morvane\nDim x\n```"_s;
    prompt(assistant, u" Explain this "_s);
    // The stored user message is the combined text: the context, a blank line, the "User request:"
    // heading, then the trimmed prompt. Later requests therefore repeat the context as it was when
    // the prompt was made.
    EXPECT_EQ(
        assistant.Conversation()[0].Content,
        u"Active editor file: /w/main.mv\n```morvane\nDim x\n```\n\nUser request:\nExplain this");
    EXPECT_EQ(log, QStringList{u"context"_s});

    // A context of nothing but white space counts the same as none, so no heading is added and the
    // prompt stays bare.
    context = u" \n "_s;
    EXPECT_EQ(assistant.BuildPromptWithEditorContext(u"Hi"_s), u"Hi");
    context.reset();
    EXPECT_EQ(assistant.BuildPromptWithEditorContext(u"Hi"_s), u"Hi");
}

TEST_F(IdeAssistantSessionTest, ChatModeShowsTheTextAndRunsNoTool) {
    provider->answers = {AssistantResponse{
        u"Let me look."_s, toolCalls({{u"c"_s, u"read_file"_s, uR"({"path":"a"})"_s}})}};
    auto assistant = session(provider);
    EXPECT_EQ(prompt(assistant, u"Hi"_s), u"Let me look.");
    // The answer asked for a tool, yet it is stored without its calls. Keeping them would leave a
    // call in the history with no tool result to follow it.
    EXPECT_EQ(roles(assistant.Conversation()), (QStringList{u"user"_s, u"assistant"_s}));
    EXPECT_EQ(assistant.Conversation()[1].Content, u"Let me look.");
    // Chat mode passes a null list, not an empty one.
    EXPECT_FALSE(provider->offeredTools[0]);
    EXPECT_EQ(log, QStringList{u"context"_s});
    EXPECT_EQ(assistant.Conversation()[0].Timestamp, time.now());
}

TEST_F(IdeAssistantSessionTest, TheAgentRunsToolsUntilAFinalAnswer) {
    const AssistantToolCallList calls =
        toolCalls({{u"c1"_s, u"read_file"_s, uR"({"path":"main.mv"})"_s},
                   {u"c2"_s, u"check_syntax"_s, u"{}"_s}});
    // The final answer carries an empty call list rather than a null one. The loop must judge by
    // the number of calls, and the message is then stored with no list at all.
    provider->answers = {AssistantResponse{u"Reading."_s, calls},
                         AssistantResponse{u"All good."_s, toolCalls({})}};
    auto assistant = session(provider);
    EXPECT_EQ(prompt(assistant, u"check x"_s, true), u"All good.");

    EXPECT_EQ(steps, (QStringList{u"read_file(main.mv)"_s, u"check_syntax()"_s}));
    EXPECT_EQ(log, (QStringList{u"context"_s, u"read(main.mv)"_s, u"action(check_syntax, )"_s}));
    // An answer with calls is stored first, then one tool message per call in the order asked.
    // That makes 1 + 1 + 2 = 4 messages for the second request, and the final answer is the fifth.
    EXPECT_EQ(roles(assistant.Conversation()),
              (QStringList{u"user"_s, u"assistant+calls"_s, u"tool"_s, u"tool"_s, u"assistant"_s}));
    const auto &messages = assistant.Conversation();
    EXPECT_EQ(messages[1].Content, u"Reading.");
    // The list is the provider's own, passed on with the message instead of being rebuilt.
    EXPECT_EQ(messages[1].ToolCalls, calls);
    EXPECT_EQ(messages[2].Content, u"read(main.mv) done");
    // The call id ties a result to its call, which matters as soon as one answer holds several.
    EXPECT_EQ(messages[2].ToolCallId, u"c1"_s);
    EXPECT_EQ(messages[3].ToolCallId, u"c2"_s);
    EXPECT_EQ(messages[4].Content, u"All good.");
    EXPECT_FALSE(messages[4].ToolCalls);
    // One pause for two requests: the loop waits between rounds, not before the first nor after
    // the last.
    EXPECT_EQ(time.waits(), QList<double>{2});
    ASSERT_EQ(provider->conversations.size(), 2);
    EXPECT_EQ(provider->conversations[0]->size(), 1u);
    EXPECT_EQ(provider->conversations[1]->size(), 4u);
    // Nine is the base set, as edits and commands are both off here.
    EXPECT_EQ(provider->offeredTools[0]->size(), 9u);
}

TEST_F(IdeAssistantSessionTest, TheAgentGivesUpAfterFifteenCalls) {
    provider->repeatedAnswer = callsTool(u"read_file"_s, uR"({"path":"loop.mv"})"_s);
    auto assistant = session(provider);
    EXPECT_EQ(prompt(assistant, u"loop"_s, true),
              u"Agent reached the maximum number of steps without completing.");
    // Fifteen requests have fourteen gaps, hence fourteen pauses. The conversation ends with 1
    // prompt + 15 × 2 messages = 31.
    EXPECT_EQ(provider->conversations.size(), 15);
    EXPECT_EQ(time.waits(), QList<double>(14, 2.0));
    EXPECT_EQ(steps.size(), 15);
    EXPECT_EQ(assistant.Conversation().size(), 31u);
    // The give-up text is only returned to the caller. It is not stored, so the last message is
    // still a tool result.
    EXPECT_EQ(assistant.Conversation().back().Role, u"tool");
}

TEST_F(IdeAssistantSessionTest, ACancelledPauseKeepsWhatWasAppended) {
    CancellationSource source;
    // Cancels during the first pause, which falls after the tool result was stored and before the
    // second request. What remains is a complete round, each call with its result, and the
    // provider has been asked once.
    time.onWait = [&source](int) { source.cancel(); };
    provider->repeatedAnswer = callsTool(u"read_file"_s, uR"({"path":"a.mv"})"_s);
    auto assistant = session(provider);
    EXPECT_THROW(prompt(assistant, u"go"_s, true, false, false, source.token()),
                 OperationCanceledError);
    EXPECT_EQ(roles(assistant.Conversation()),
              (QStringList{u"user"_s, u"assistant+calls"_s, u"tool"_s}));
    EXPECT_EQ(provider->conversations.size(), 1);
}

TEST_F(IdeAssistantSessionTest, AProviderErrorEndsThePromptAndKeepsIt) {
    provider->failure = std::make_exception_ptr(AssistantUnauthorizedException());
    auto assistant = session(provider);
    EXPECT_THROW(prompt(assistant, u"Hi"_s, true), AssistantUnauthorizedException);
    // The error passes through unchanged and the prompt is not rolled back, so the next request
    // will include it.
    EXPECT_EQ(roles(assistant.Conversation()), QStringList{u"user"_s});
}

TEST_F(IdeAssistantSessionTest, ToolResultsAreCutToThreeThousandCharacters) {
    // Four bytes in UTF-8 but two QChars, so it can straddle the limit.
    const QString die = QString::fromUtf8("\xF0\x9F\x8E\xB2");
    EXPECT_EQ(IdeAssistantSession::TruncateToolResult(QString(3000, u'x')), QString(3000, u'x'));
    // The limit counts QChars: 2999 + 2 = 3001, so the cut keeps the first half of the pair and
    // reports 1 more. Exactly 3000, as above, passes untouched.
    EXPECT_EQ(IdeAssistantSession::TruncateToolResult(QString(2999, u'x') + die),
              QString(2999, u'x') + die.left(1) + u"\n... (truncated, 1 more chars)"_s);

    // One over the limit, to show that the agent loop shortens a result before storing it in
    // message 2.
    toolResult = QString(3001, u'y');
    provider->answers = {callsTool(u"read_file"_s, uR"({"path":"big.txt"})"_s),
                         AssistantResponse{u"Big."_s, nullptr}};
    auto assistant = session(provider);
    prompt(assistant, u"read it"_s, true);
    EXPECT_EQ(assistant.Conversation()[2].Content,
              QString(3000, u'y') + u"\n... (truncated, 1 more chars)"_s);
}

TEST_F(IdeAssistantSessionTest, TheSentConversationIsTrimmedAtABoundary) {
    const auto twoCalls = AssistantResponse{
        QString(),
        toolCalls({{u"a"_s, u"check_syntax"_s, u"{}"_s}, {u"b"_s, u"stop_program"_s, u"{}"_s}})};
    const auto answer = AssistantResponse{u"ok"_s, nullptr};
    // Reads the provider through the fixture at the time of the call, so it follows the new
    // provider assigned halfway through the test.
    const auto sentSizes = [this] {
        QList<std::size_t> sizes;
        for (const AssistantMessageList &sent : provider->conversations)
            sizes.append(sent->size());
        return sizes;
    };

    // u0 a1 t2 t3 a4, then chats: the sixth prompt is sent with 12 messages, of which the
    // third is a tool result: no boundary is found and everything goes.
    provider->answers = {twoCalls, answer, answer, answer, answer};
    // Five answers are scripted for six requests. The last one falls back to the unscripted text,
    // which does not matter because only what was sent is checked.
    auto toolsFirst = session(provider);
    prompt(toolsFirst, u"p0"_s, true);
    for (int chat = 0; chat < 4; ++chat)
        prompt(toolsFirst, u"p"_s + QString::number(chat + 1));
    // The agent prompt accounts for sizes 1 and 4 and leaves 5 messages. Each chat then sends one
    // more than is stored and adds an answer: 6, 8, 10, 12. The 12 shows that a missing boundary
    // means no trimming, not a broken tail.
    EXPECT_EQ(sentSizes(), (QList<std::size_t>{1, 4, 6, 8, 10, 12}));
    EXPECT_EQ(provider->conversations.back()->at(2).Role, u"tool");

    // u0 a1, then u2 a3(calls) t4 t5 a6, then chats: with 12 messages message 2 is a prompt, so
    // messages 0 and 2 to 11 are sent; with 11 the list goes whole.
    provider = std::make_shared<ScriptedProvider>();
    provider->answers = {answer, twoCalls, answer, answer, answer, answer};
    auto promptFirst = session(provider);
    prompt(promptFirst, u"p0"_s);
    prompt(promptFirst, u"p1"_s, true);
    for (int chat = 0; chat < 3; ++chat)
        prompt(promptFirst, u"p"_s + QString::number(chat + 2));
    // The last request would have 12 messages. The first is kept, and of the rest the last ten, so
    // message 1 drops out and 11 are sent.
    EXPECT_EQ(sentSizes(), (QList<std::size_t>{1, 3, 6, 8, 10, 11}));
    const AssistantMessageList sent = provider->conversations.back();
    EXPECT_EQ(sent->at(0).Content, u"p0");
    EXPECT_EQ(sent->at(1).Content, u"p1");
    EXPECT_EQ(sent->back().Content, u"p4");
    // Trimming affects only the copy that is sent: the session still holds all 12 messages plus
    // the last answer.
    EXPECT_EQ(promptFirst.Conversation().size(), 13u);
}

TEST_F(IdeAssistantSessionTest, TheTrimmedTailNeverStartsAmongToolResults) {
    std::vector<AssistantToolCall> tenCalls;
    // As many calls as the tail has room for, so that a plain cut at 24 - 10 = 14 lands on the
    // first tool result.
    for (int call = 0; call < 10; ++call)
        tenCalls.push_back({QString::number(call), u"stop_program"_s, u"{}"_s});
    const auto answer = AssistantResponse{u"ok"_s, nullptr};
    provider->answers = {answer,
                         answer,
                         answer,
                         answer,
                         answer,
                         answer,
                         AssistantResponse{QString(), toolCalls(tenCalls)},
                         answer};
    auto assistant = session(provider);
    for (int chat = 0; chat < 6; ++chat)
        prompt(assistant, u"p"_s + QString::number(chat));
    prompt(assistant, u"agent"_s, true);

    // u0 .. a11, u12, a13 with ten calls, t14 .. t23: the cut at 14 moves back over the tool
    // results and the calling answer to the prompt at 12.
    const AssistantMessageList sent = provider->conversations.back();
    // Message 0 plus messages 12 to 23 make 13, so the tail may grow beyond ten to keep a call
    // together with its results. A tail that began at 14 would hold results whose calls are
    // missing.
    ASSERT_EQ(sent->size(), 13u);
    EXPECT_EQ(sent->at(0).Content, u"p0");
    EXPECT_EQ(sent->at(1).Content, u"agent");
    EXPECT_TRUE(sent->at(2).ToolCalls);
}

TEST_F(IdeAssistantSessionTest, ToolCallsAreDispatchedByName) {
    searchLines = {u"a.mv:1: x"_s, u"b.mv:2: x"_s};
    // The rows pair each guarded tool with the wrong switch as well as the right one: create_file
    // is refused with only commands on, run_command with only edits on. Tool names must match in
    // case, unlike slash commands. A null path is read as an empty text, a null or absent
    // include_pattern becomes "*", and "[]" passes for a tool that needs no arguments.
    const struct {
        const char *name;
        const char *arguments;
        bool edits;
        bool commands;
        const char *result;
        const char *call;
    } cases[] = {
        {"read_file", R"({"path":"src/a.mv"})", false, false, "read(src/a.mv) done",
         "read(src/a.mv)"},
        {"read_file", R"({"path":null})", false, false, "read() done", "read()"},
        {"search_workspace", R"({"include_pattern":"*.mv","query":"x"})", false, false,
         "a.mv:1: x\nb.mv:2: x", "search(*.mv, x)"},
        {"search_workspace", R"({"include_pattern":null})", false, false, "a.mv:1: x\nb.mv:2: x",
         "search(*, )"},
        {"open_file", R"({"path":"b.mv"})", false, false, "open(b.mv) done", "open(b.mv)"},
        {"read_help", "{}", false, false, "help() done", "help()"},
        {"read_help", R"({"topic":"language-reference/expressions"})", false, false,
         "help(language-reference/expressions) done", "help(language-reference/expressions)"},
        {"check_syntax", "{}", false, false, "action(check_syntax, ) done",
         "action(check_syntax, )"},
        {"run_program", "[]", false, false, "action(run_program, ) done", "action(run_program, )"},
        {"debug_program", "{}", false, false, "action(debug_program, ) done",
         "action(debug_program, )"},
        {"stop_program", "{}", false, false, "action(stop_program, ) done",
         "action(stop_program, )"},
        {"set_main_file", "{}", false, false, "action(set_main_file, ) done",
         "action(set_main_file, )"},
        {"set_main_file", R"({"path":"m.mv"})", false, false, "action(set_main_file, m.mv) done",
         "action(set_main_file, m.mv)"},
        {"replace_in_file", R"({"path":"a","old_text":"x","new_text":"y"})", false, false,
         "Edit permission is disabled. Enable 'Edits' in the assistant options.", nullptr},
        {"replace_in_file", R"({"path":"a","old_text":"x","new_text":"y"})", true, false,
         "replace(a, x, y) done", "replace(a, x, y)"},
        {"create_file", R"({"path":"n.mv","content":"Dim n"})", false, true,
         "Edit permission is disabled. Enable 'Edits' in the assistant options.", nullptr},
        {"create_file", R"({"path":"n.mv","content":"Dim n"})", true, false,
         "create(n.mv, Dim n) done", "create(n.mv, Dim n)"},
        {"run_command", R"({"command":"ls"})", true, false,
         "Command permission is disabled. Enable 'Cmd' in the assistant options.", nullptr},
        {"run_command", R"({"command":"ls"})", false, true, "run(ls) done", "run(ls)"},
        {"foo", "{}", true, true, "Unknown tool: foo", nullptr},
        {"Read_File", R"({"path":"a"})", true, true, "Unknown tool: Read_File", nullptr},
    };
    for (const auto &c : cases) {
        log.clear();
        EXPECT_EQ(
            runTool(QString::fromUtf8(c.name), QString::fromUtf8(c.arguments), c.edits, c.commands),
            QString::fromUtf8(c.result))
            << c.name << ' ' << c.arguments;
        EXPECT_EQ(log, c.call ? QStringList{QString::fromUtf8(c.call)} : QStringList())
            << c.name << ' ' << c.arguments;
    }
    searchLines.clear();
    // Neither argument of a search is required, so "{}" is a valid call. Tool results join the
    // lines with a bare line feed, whereas the slash command uses a carriage return and line feed.
    EXPECT_EQ(runTool(u"search_workspace"_s, u"{}"_s), u"No matches found.");
}

TEST_F(IdeAssistantSessionTest, BadArgumentsAndFailingToolsGiveAToolError) {
    // A null message marks rows whose wording is not pinned. There only the prefix, which is 12
    // characters long, and some text after it are required.
    const struct {
        const char *name;
        const char *arguments;
        const char *message;
    } cases[] = {
        {"read_file", "{}", "Missing required argument 'path'."},
        {"replace_in_file", R"({"path":"a","old_text":"x"})",
         "Missing required argument 'new_text'."},
        {"run_command", R"({"cmd":"ls"})", "Missing required argument 'command'."},
        {"read_file", R"({"path":5})", nullptr},
        {"read_file", R"(["a.mv"])", nullptr},
        {"read_file", "", nullptr},
        {"check_syntax", "{oops", nullptr},
        {"foo", "not json", nullptr},
    };
    // Both switches are on so that no permission refusal can hide an argument error. The "foo" row
    // shows that arguments are parsed before the name is looked up, as it would otherwise give
    // "Unknown tool: foo".
    for (const auto &c : cases) {
        const QString result =
            runTool(QString::fromUtf8(c.name), QString::fromUtf8(c.arguments), true, true);
        EXPECT_TRUE(result.startsWith(u"Tool error: ")) << result.toStdString();
        if (c.message)
            EXPECT_EQ(result, u"Tool error: "_s + QString::fromUtf8(c.message));
        else
            EXPECT_GT(result.size(), 12);
    }
    // No callback ran for these rows: replace_in_file, for one, finds new_text missing before it
    // touches the file.
    EXPECT_TRUE(log.isEmpty());

    toolFailure = u"The file is locked."_s;
    // An exception from the callback becomes a result text carrying its message, so a failing tool
    // does not end the prompt.
    EXPECT_EQ(runTool(u"open_file"_s, uR"({"path":"a"})"_s), u"Tool error: The file is locked.");
}

TEST_F(IdeAssistantSessionTest, AToolThatWasNotOfferedIsStillRefused) {
    // Edits are off, so replace_in_file was not among the tools offered, but a model may name it
    // anyway. The permission check therefore has to sit in the dispatcher too, not just in the
    // list of tools.
    provider->answers = {
        callsTool(u"replace_in_file"_s, uR"({"path":"a","old_text":"x","new_text":"y"})"_s),
        callsTool(u"read_file"_s, u"{}"_s), AssistantResponse{u"Sorry."_s, nullptr}};
    auto assistant = session(provider);
    prompt(assistant, u"edit"_s, true);
    // Refusals and argument errors go back to the provider as ordinary tool messages, at positions
    // 2 and 4, and the loop continues to the final answer.
    EXPECT_EQ(assistant.Conversation()[2].Content,
              u"Edit permission is disabled. Enable 'Edits' in the assistant options.");
    EXPECT_EQ(assistant.Conversation()[4].Content,
              u"Tool error: Missing required argument 'path'.");
    // Step texts are reported for refused and failing calls as well.
    EXPECT_EQ(steps, (QStringList{u"replace_in_file(a)"_s, u"read_file"_s}));
    EXPECT_EQ(log, QStringList{u"context"_s});
}

TEST_F(IdeAssistantSessionTest, StepTextsDescribeEachCall) {
    // Formatting a step must not throw, whatever the model sent: a missing argument, one of the
    // wrong type or broken JSON leaves the bare name. So "{" gives "read_file", while an absent
    // topic gives "read_help(list)". An unknown tool shows its name without its arguments.
    const struct {
        const char *name;
        const char *arguments;
        const char *step;
    } cases[] = {
        {"read_file", R"({"path":"src/a.mv"})", "read_file(src/a.mv)"},
        {"read_file", "{}", "read_file"},
        {"read_file", "{", "read_file"},
        {"search_workspace", R"({"include_pattern":"*.mv","query":"Dim x"})",
         "search_workspace(*.mv, \"Dim x\")"},
        {"search_workspace", R"({"query":"Dim x"})", "search_workspace"},
        {"open_file", R"({"path":"b.mv"})", "open_file(b.mv)"},
        {"read_help", "{}", "read_help(list)"},
        {"read_help", R"({"topic":"system-functions"})", "read_help(system-functions)"},
        {"check_syntax", "{}", "check_syntax()"},
        {"run_program", "{}", "run_program()"},
        {"debug_program", "{}", "debug_program()"},
        {"stop_program", "{}", "stop_program()"},
        {"set_main_file", "{}", "set_main_file()"},
        {"set_main_file", R"({"path":"m.mv"})", "set_main_file(m.mv)"},
        {"replace_in_file", R"({"path":"a.mv","old_text":"x","new_text":"y"})",
         "replace_in_file(a.mv)"},
        {"create_file", R"({"path":"n.mv"})", "create_file(n.mv)"},
        {"run_command", R"({"command":"make test"})", "run_command(make test)"},
        {"run_command", R"({"command":1})", "run_command"},
        {"foo", R"({"path":"x"})", "foo"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IdeAssistantSession::FormatToolCallStep(
                      {u"id"_s, QString::fromUtf8(c.name), QString::fromUtf8(c.arguments)}),
                  QString::fromUtf8(c.step))
            << c.name << ' ' << c.arguments;
    }
}

TEST_F(IdeAssistantSessionTest, TheToolsOfferedFollowTheSwitches) {
    const auto names = [](bool edits, bool commands) {
        QStringList result;
        const AssistantToolDefinitionList tools =
            IdeAssistantSession::BuildToolDefinitions(edits, commands);
        for (const AssistantToolDefinition &tool : *tools)
            result.append(tool.Name);
        return result;
    };
    // Order matters here and in the positions used below: the nine base tools come first, then the
    // two edit tools at 9 and 10, then run_command, which is at 11 only when both switches are on.
    const QStringList base{u"read_file"_s,     u"search_workspace"_s, u"open_file"_s,
                           u"read_help"_s,     u"check_syntax"_s,     u"run_program"_s,
                           u"debug_program"_s, u"stop_program"_s,     u"set_main_file"_s};
    EXPECT_EQ(names(false, false), base);
    EXPECT_EQ(names(true, false), (base + QStringList{u"replace_in_file"_s, u"create_file"_s}));
    EXPECT_EQ(names(false, true), base + QStringList{u"run_command"_s});
    EXPECT_EQ(names(true, true),
              (base + QStringList{u"replace_in_file"_s, u"create_file"_s, u"run_command"_s}));

    const AssistantToolDefinitionList tools = IdeAssistantSession::BuildToolDefinitions(true, true);
    for (const AssistantToolDefinition &tool : *tools) {
        // The schemas are held as text, so a slip in one would otherwise surface only at the
        // provider; parse throws on malformed JSON.
        const auto schema = nlohmann::json::parse(tool.ParametersJson.toStdString());
        EXPECT_EQ(schema["type"], "object") << tool.Name.toStdString();
        EXPECT_TRUE(tool.Description.endsWith(u'.')) << tool.Name.toStdString();
    }
    EXPECT_EQ(
        tools->at(0),
        (AssistantToolDefinition{
            u"read_file"_s, u"Read the full contents of a file by path."_s,
            uR"({"type":"object","properties":{"path":{"type":"string","description":"File path relative to workspace root or absolute"}},"required":["path"]})"_s}));
    // open_file takes the same single path as read_file and must keep the same schema.
    EXPECT_EQ(tools->at(2).ParametersJson, tools->at(0).ParametersJson);
    EXPECT_EQ(tools->at(3).Description,
              u"Read Morvane language documentation. Omit topic or pass 'list' to get available "
              u"topics; pass a topic like 'language-reference/expressions' to read that page.");
    EXPECT_EQ(tools->at(4).ParametersJson, uR"({"type":"object","properties":{}})"_s);
    EXPECT_EQ(
        tools->at(11),
        (AssistantToolDefinition{
            u"run_command"_s, u"Run a shell command in the workspace directory."_s,
            uR"({"type":"object","properties":{"command":{"type":"string","description":"Shell command to execute"}},"required":["command"]})"_s}));
    // The contents are equal, so this compares the lists by identity: each call builds a new list
    // instead of sharing one.
    EXPECT_NE(IdeAssistantSession::BuildToolDefinitions(true, true), tools);
}

TEST_F(IdeAssistantSessionTest, AStreamingProviderGetsTheUpdateCallback) {
    QList<AssistantStreamUpdate> updates;
    // Calls the session directly because prompt passes no stream callback. The null step callback
    // shows that it can be left out in chat mode.
    IdeAssistantSession assistant(std::make_shared<StreamingProvider>(), callbacks(), time.clock(),
                                  time.delay());
    EXPECT_EQ(finish(assistant.ProcessPromptAsync(
                  u"Hi"_s, false, false, false, nullptr,
                  [&updates](const AssistantStreamUpdate &update) { updates.append(update); },
                  CancellationToken())),
              u"streamed");
    // The delta arrives through the callback alone. The reply is the provider's final text, not
    // the deltas put together.
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(updates[0].Text, u"str"_s);
}

TEST_F(IdeAssistantSessionTest, DisposingTheSessionDisposesAProviderThatHoldsResources) {
    const auto disposable = std::make_shared<DisposableProvider>();
    auto assistant = session(disposable);
    finish(assistant.DisposeAsync());
    EXPECT_EQ(disposable->disposals, 1);

    // A provider without the disposal interface is simply left alone.
    auto plain = session(provider);
    EXPECT_NO_THROW(finish(plain.DisposeAsync()));
}

TEST_F(IdeAssistantSessionTest, ClearingEmptiesTheConversation) {
    auto assistant = session(provider);
    prompt(assistant, u"Hi"_s);
    assistant.clearConversation();
    EXPECT_TRUE(assistant.Conversation().empty());
    prompt(assistant, u"Again"_s);
    // Without the clearing this request would carry 3 messages: the first prompt, its answer and
    // the new prompt.
    EXPECT_EQ(provider->conversations.back()->size(), 1u);
}
