/*
 * Turns a user's prompt into an answer, using the IDE callbacks, the model provider and a stored
 * list of messages. Text is first tried as a slash command, which runs a callback directly and
 * leaves the stored messages alone. Other text is stored with the editor's context and sent to the
 * provider as part of a trimmed copy of the conversation. In agent mode the reply's tool calls run
 * in order, their results are stored under the call ids, and the provider is asked again. The two
 * permission flags decide both which tools are offered and which calls are carried out.
 */
#include "IdeAssistantSession.h"

#include "ToolArguments.h"

#include "assistant/IAsyncDisposable.h"

#include <array>

namespace Morvane {

namespace {

// Counts requests to the provider, not tool calls, since one reply may hold several calls. Steps 0
// to 14 each ask once.
constexpr int maximumAgentSteps = 15;
// Waited before every request but the first, so a prompt that uses all 15 steps spends 14 pauses,
// or 28 seconds, waiting.
constexpr std::chrono::milliseconds agentStepPause{2000};
// Measured in QString units, which are UTF-16 code units and not bytes.
constexpr qsizetype toolResultLimit = 3000;
// Must stay above keptTailLength: the trimming subtracts that length from the message count in
// unsigned arithmetic, which would wrap round if the count were smaller.
constexpr std::size_t untrimmedConversationLimit = 12;
constexpr std::size_t keptTailLength = 10;

// The tool tables below copy these strings while the program's globals are being initialized. That
// happens in order of definition within a file, so the schemas must stay above the tables.
const QString pathSchema = QStringLiteral(
    R"({"type":"object","properties":{"path":{"type":"string","description":"File path relative to workspace root or absolute"}},"required":["path"]})");
const QString noArgumentsSchema = QStringLiteral(R"({"type":"object","properties":{}})");

// Offered in every prompt, in this order; the edit tools and the command tool follow when
// allowed.
const std::array baseTools{
    AssistantToolDefinition{QStringLiteral("read_file"),
                            QStringLiteral("Read the full contents of a file by path."),
                            pathSchema},
    AssistantToolDefinition{
        QStringLiteral("search_workspace"),
        QStringLiteral("Search for text across files in the workspace."),
        QStringLiteral(
            R"({"type":"object","properties":{"include_pattern":{"type":"string","description":"File glob pattern such as *.mv or *"},"query":{"type":"string","description":"Text to search for"}},"required":["include_pattern","query"]})")},
    AssistantToolDefinition{
        QStringLiteral("open_file"),
        QStringLiteral("Open a file in the IDE editor as a tab so the user can see it."),
        pathSchema},
    AssistantToolDefinition{
        QStringLiteral("read_help"),
        QStringLiteral("Read Morvane language documentation. Omit topic or pass 'list' to get "
                       "available topics; pass a topic like 'language-reference/expressions' to "
                       "read that page."),
        QStringLiteral(
            R"({"type":"object","properties":{"topic":{"type":"string","description":"Help topic to read, e.g. 'language-reference/expressions'. Omit or use 'list' to list all topics."}}})")},
    AssistantToolDefinition{QStringLiteral("check_syntax"),
                            QStringLiteral("Check the current program for syntax and semantic "
                                           "errors and report any diagnostics."),
                            noArgumentsSchema},
    AssistantToolDefinition{QStringLiteral("run_program"),
                            QStringLiteral("Build and run the current Morvane program."),
                            noArgumentsSchema},
    AssistantToolDefinition{
        QStringLiteral("debug_program"),
        QStringLiteral("Build and run the current Morvane program in debug mode."),
        noArgumentsSchema},
    AssistantToolDefinition{QStringLiteral("stop_program"),
                            QStringLiteral("Stop the currently running or debugging program."),
                            noArgumentsSchema},
    AssistantToolDefinition{
        QStringLiteral("set_main_file"),
        QStringLiteral(
            "Set a specific file as the main entry point used for building and running."),
        QStringLiteral(
            R"({"type":"object","properties":{"path":{"type":"string","description":"File path to set as the main file"}},"required":["path"]})")},
};

// The names and property names here are matched as plain text in ExecuteToolCallAsync and
// FormatToolCallStep. Renaming one means changing all three places, or the call ends as an unknown
// tool or a missing argument.
const std::array editTools{
    AssistantToolDefinition{
        QStringLiteral("replace_in_file"),
        QStringLiteral("Replace an exact span of text in a file with new content."),
        QStringLiteral(
            R"({"type":"object","properties":{"path":{"type":"string","description":"File path"},"old_text":{"type":"string","description":"Exact existing text to replace"},"new_text":{"type":"string","description":"Replacement text"}},"required":["path","old_text","new_text"]})")},
    AssistantToolDefinition{
        QStringLiteral("create_file"),
        QStringLiteral("Create a new file with the given content and open it in the editor."),
        QStringLiteral(
            R"({"type":"object","properties":{"path":{"type":"string","description":"File path relative to workspace root or absolute"},"content":{"type":"string","description":"Full content to write to the new file"}},"required":["path","content"]})")},
};

const AssistantToolDefinition commandTool{
    QStringLiteral("run_command"),
    QStringLiteral("Run a shell command in the workspace directory."),
    QStringLiteral(
        R"({"type":"object","properties":{"command":{"type":"string","description":"Shell command to execute"}},"required":["command"]})")};

// Given to the model as the tool's result, so it can tell the user which option to turn on. Slash
// commands have their own wording.
const QString editRefusal =
    QStringLiteral("Edit permission is disabled. Enable 'Edits' in the assistant options.");
const QString commandRefusal =
    QStringLiteral("Command permission is disabled. Enable 'Cmd' in the assistant options.");

// These tools take no arguments and reach the IdeAction callback under their own names. Running
// and labelling a call both ask here, so a new action of this kind needs one change for the two.
bool isProgramAction(QStringView name) {
    return name == u"check_syntax" || name == u"run_program" || name == u"debug_program" ||
           name == u"stop_program";
}

// A null list and an empty list both mean that no tools were called. Trimming may cut just before
// such a message, because no tool results depend on it.
bool isFinalAnswer(const AssistantMessage &message) {
    return message.Role == u"assistant" && (!message.ToolCalls || message.ToolCalls->empty());
}

// The text after a prefix of the given length, trimmed.
QString restAfter(const QString &text, QStringView prefix) {
    // The prefix is not compared here, only its length is used, so the caller must have matched it
    // already.
    return text.mid(prefix.size()).trimmed();
}

// The callbacks are held by reference across the wait, so they must outlive this coroutine; the
// session's own member does as long as the session lives. The text is taken by value, so the
// coroutine keeps its own copy.
QCoro::Task<QString> searchAnswer(const IdeAssistantCallbacks &callbacks, QString text) {
    // The first blank ends the glob and the rest is the query: "*.mv let x" searches *.mv for "let
    // x". A glob with a blank in it can't be given this way.
    const qsizetype blank = text.indexOf(u' ');
    if (blank < 0)
        co_return QStringLiteral("Usage: /search <path-glob-or-*> <text>");
    const QStringList lines =
        co_await callbacks.Search(text.left(blank).trimmed(), text.mid(blank + 1).trimmed());
    co_return lines.isEmpty() ? QStringLiteral("No matches found.")
                              : lines.join(QStringLiteral("\r\n"));
}

// Splits at the first blank and then at the first arrow: "a.mv x = 1 => x = 2" gives the path
// "a.mv", the old text "x = 1" and the new text "x = 2". The old text therefore can't contain
// "=>", while the new text can. Blanks around either text are trimmed away.
QCoro::Task<QString> replaceAnswer(const IdeAssistantCallbacks &callbacks, QString text) {
    const QString usage = QStringLiteral("Usage: /replace <path> <old> => <new>");
    const qsizetype blank = text.indexOf(u' ');
    if (blank < 0)
        co_return usage;
    const QString path = text.left(blank).trimmed();
    const QString remainder = text.mid(blank + 1);
    const qsizetype arrow = remainder.indexOf(QStringLiteral("=>"));
    if (arrow < 0)
        co_return usage;
    const QString oldText = remainder.left(arrow).trimmed();
    // An arrow with nothing before it ends up here. An empty new text is let through.
    if (oldText.isEmpty())
        co_return QStringLiteral("The <old> value cannot be empty.");
    // The 2 skips both characters of the arrow.
    co_return co_await callbacks.Replace(path, oldText, remainder.mid(arrow + 2).trimmed());
}

} // namespace

IdeAssistantSession::IdeAssistantSession(std::shared_ptr<IAssistantProvider> provider,
                                         IdeAssistantCallbacks callbacks, AssistantClock clock,
                                         AssistantDelay delay)
    : m_provider(std::move(provider))
    , m_callbacks(std::move(callbacks))
    , m_clock(std::move(clock))
    , m_delay(std::move(delay)) {}

// The order of the checks matters: slash commands are tried before the provider is looked at, so
// they work without one, and the provider is checked before anything is stored. The strings and
// callbacks are taken by value because they must survive the waits.
QCoro::Task<QString> IdeAssistantSession::ProcessPromptAsync(QString prompt, bool allowEdits,
                                                             bool allowCommands, bool agentMode,
                                                             StepCallback onStep,
                                                             AssistantStreamUpdateCallback onUpdate,
                                                             CancellationToken cancellation) {
    const QString text = prompt.trimmed();
    // A blank prompt gets an empty answer and stores nothing.
    if (text.isEmpty())
        co_return QString();
    // Neither the command nor its answer is appended, so the model doesn't learn of them from
    // later requests.
    if (auto answer = co_await TryProcessSlashCommandAsync(text, allowEdits, allowCommands))
        co_return *answer;
    if (!m_provider)
        co_return QStringLiteral(
            "Assistant provider is not configured. Sign in to GitHub Copilot, or set "
            "ASSISTANT_API_ENDPOINT, ASSISTANT_API_MODEL, and ASSISTANT_API_KEY.\n\n"
            "Local tools are available with: /read <path>, /search <path-glob-or-*> <text>, "
            "/replace <path> <old> => <new>, /run <command>.");
    // The editor context becomes part of the stored message. Later requests repeat it as it was
    // when the prompt was given, even if the file has changed since.
    append(QStringLiteral("user"), BuildPromptWithEditorContext(text));
    if (agentMode)
        co_return co_await runAgentLoop(allowEdits, allowCommands, std::move(onStep),
                                        std::move(onUpdate), std::move(cancellation));
    // Chat passes no tool list, so only the reply's text is stored.
    const AssistantResponse response =
        co_await GetProviderResponseAsync(nullptr, std::move(onUpdate), std::move(cancellation));
    append(QStringLiteral("assistant"), response.Content);
    co_return response.Content;
}

QCoro::Task<QString> IdeAssistantSession::runAgentLoop(bool allowEdits, bool allowCommands,
                                                       StepCallback onStep,
                                                       AssistantStreamUpdateCallback onUpdate,
                                                       CancellationToken cancellation) {
    // Built once, so the tools on offer stay the same for all steps of this prompt.
    const AssistantToolDefinitionList tools = BuildToolDefinitions(allowEdits, allowCommands);
    for (int step = 0;; ++step) {
        // Checked before asking, so the tool results of the last step are already stored. This
        // text itself is not appended, and the conversation then ends with those results.
        if (step == maximumAgentSteps)
            co_return QStringLiteral(
                "Agent reached the maximum number of steps without completing.");
        if (step > 0)
            co_await m_delay(agentStepPause, cancellation);
        // The update callback and the token are copied here, not moved, because the next step
        // needs them again.
        const AssistantResponse response =
            co_await GetProviderResponseAsync(tools, onUpdate, cancellation);
        // The code below dereferences ToolCalls, so it relies on isFinal() being true whenever
        // that list is null.
        if (response.isFinal()) {
            append(QStringLiteral("assistant"), response.Content);
            co_return response.Content;
        }
        // Stored before the tools run, because each result refers back to a call in this message
        // by its id and must come after it.
        append(QStringLiteral("assistant"), response.Content, response.ToolCalls);
        for (const AssistantToolCall &call : *response.ToolCalls) {
            // Reported before the call runs, so the user sees a long command while it is still at
            // work.
            if (onStep)
                onStep(FormatToolCallStep(call));
            // Calls run one after another in the reply's order, so a later call can build on what
            // an earlier one changed.
            const QString result = co_await ExecuteToolCallAsync(call, allowEdits, allowCommands);
            // Only the shortened text is stored, so a long file costs no more in later requests
            // than in the next one.
            append(QStringLiteral("tool"), TruncateToolResult(result), nullptr, call.Id);
        }
    }
}

// Not every provider needs disposal, so the interface is asked for at run time. The cast gives
// null for a null provider too, which makes this do nothing when none is configured.
QCoro::Task<void> IdeAssistantSession::DisposeAsync() {
    if (auto *disposable = dynamic_cast<IAsyncDisposable *>(m_provider.get()))
        co_await disposable->DisposeAsync();
}

// Errors thrown by a callback pass through to the caller here, whereas ExecuteToolCallAsync turns
// them into text.
QCoro::Task<std::optional<QString>>
IdeAssistantSession::TryProcessSlashCommandAsync(QString text, bool allowEdits,
                                                 bool allowCommands) {
    // Each prefix ends in a blank, so "/readme" is not taken for "/read". ProcessPromptAsync trims
    // the prompt first, so a bare "/read" doesn't match either and goes on as an ordinary prompt.
    constexpr QStringView read = u"/read ";
    constexpr QStringView search = u"/search ";
    constexpr QStringView replace = u"/replace ";
    constexpr QStringView run = u"/run ";
    if (text.startsWith(read, Qt::CaseInsensitive))
        co_return co_await m_callbacks.Read(restAfter(text, read));
    if (text.startsWith(search, Qt::CaseInsensitive))
        co_return co_await searchAnswer(m_callbacks, restAfter(text, search));
    if (text.startsWith(replace, Qt::CaseInsensitive)) {
        if (!allowEdits)
            co_return QStringLiteral(
                "Edit tools are disabled. Enable 'Edits' in the assistant options.");
        co_return co_await replaceAnswer(m_callbacks, restAfter(text, replace));
    }
    if (text.startsWith(run, Qt::CaseInsensitive)) {
        if (!allowCommands)
            co_return QStringLiteral(
                "Command tools are disabled. Enable 'Cmd' in the assistant options.");
        co_return co_await m_callbacks.Run(restAfter(text, run));
    }
    // An unknown slash command also ends here and is treated as a prompt for the model.
    co_return std::nullopt;
}

// The callback is called without a test, so it must be bound: calling an empty std::function
// throws. Context that is missing or blank leaves the prompt as it is, without the heading.
QString IdeAssistantSession::BuildPromptWithEditorContext(const QString &prompt) const {
    const std::optional<QString> context = m_callbacks.Context();
    if (!context || context->trimmed().isEmpty())
        return prompt;
    return *context + QStringLiteral("\n\nUser request:\n") + prompt;
}

QCoro::Task<AssistantResponse>
IdeAssistantSession::GetProviderResponseAsync(AssistantToolDefinitionList tools,
                                              AssistantStreamUpdateCallback onUpdate,
                                              CancellationToken cancellation) {
    // A copy, so messages appended during the wait don't change a request already under way.
    const AssistantMessageList conversation = GetTrimmedConversation();
    // Asked on each request. A provider without streaming gets no update callback, and its caller
    // sees only the finished reply.
    if (auto *streaming = dynamic_cast<IStreamingAssistantProvider *>(m_provider.get()))
        co_return co_await streaming->GetStreamingResponseAsync(
            conversation, std::move(tools), std::move(onUpdate), std::move(cancellation));
    co_return co_await m_provider->GetResponseAsync(conversation, std::move(tools),
                                                    std::move(cancellation));
}

// With 14 messages the walk starts at index 4. If 4 is a tool result, 3 the assistant message with
// its calls and 2 a user prompt, it stops at 2 and sends message 0 and messages 2 to 13, leaving
// out only message 1.
AssistantMessageList IdeAssistantSession::GetTrimmedConversation() const {
    const std::size_t count = m_conversation.size();
    if (count < untrimmedConversationLimit)
        return std::make_shared<const std::vector<AssistantMessage>>(m_conversation);
    std::size_t start = count - keptTailLength;
    // Stops at 1 at the latest, since message 0 is added separately and would otherwise be sent
    // twice. At 1 nothing is left out, so it doesn't matter what kind of message stands there.
    while (start > 1 && m_conversation[start].Role != u"user" &&
           !isFinalAnswer(m_conversation[start]))
        --start;
    auto trimmed = std::make_shared<std::vector<AssistantMessage>>();
    trimmed->reserve(count - start + 1);
    // The conversation opens with a user prompt, so the model keeps sight of the first request
    // however long the exchange grows.
    trimmed->push_back(m_conversation.front());
    trimmed->insert(trimmed->end(), m_conversation.begin() + std::ptrdiff_t(start),
                    m_conversation.end());
    return trimmed;
}

QCoro::Task<QString> IdeAssistantSession::ExecuteToolCallAsync(AssistantToolCall call,
                                                               bool allowEdits,
                                                               bool allowCommands) {
    // Parsing the arguments is inside the try as well, so malformed JSON from the model becomes a
    // result it can read and correct.
    try {
        const ToolArguments arguments(call.ArgumentsJson);
        const QString &name = call.FunctionName;
        if (name == u"read_file")
            co_return co_await m_callbacks.Read(arguments.requiredText("path"));
        if (name == u"search_workspace")
            co_return co_await ExecuteSearchAsync(arguments);
        if (name == u"open_file")
            co_return co_await m_callbacks.Open(arguments.requiredText("path"));
        if (name == u"read_help")
            co_return co_await m_callbacks.Help(
                arguments.optionalText("topic").value_or(QString()));
        if (isProgramAction(name))
            co_return co_await m_callbacks.IdeAction(name, QString());
        if (name == u"set_main_file")
            co_return co_await m_callbacks.IdeAction(
                name, arguments.optionalText("path").value_or(QString()));
        if (name == u"replace_in_file") {
            // Checked again although the tool was not offered: the model can still name it, for
            // instance after seeing it used earlier in the conversation when edits were allowed.
            if (!allowEdits)
                co_return editRefusal;
            co_return co_await m_callbacks.Replace(arguments.requiredText("path"),
                                                   arguments.requiredText("old_text"),
                                                   arguments.requiredText("new_text"));
        }
        if (name == u"create_file") {
            if (!allowEdits)
                co_return editRefusal;
            co_return co_await m_callbacks.Create(arguments.requiredText("path"),
                                                  arguments.requiredText("content"));
        }
        if (name == u"run_command") {
            if (!allowCommands)
                co_return commandRefusal;
            co_return co_await m_callbacks.Run(arguments.requiredText("command"));
        }
        // Names the tool back to the model, so that it can choose another.
        co_return QStringLiteral("Unknown tool: ") + name;
    } catch (const std::exception &error) {
        co_return QStringLiteral("Tool error: ") + QString::fromUtf8(error.what());
    }
}

// Falls back to all files when the pattern is missing, although the schema requires it. Lines are
// joined with a plain line feed here and with CR LF for the slash command. The arguments live in
// the awaiting caller's frame, so they outlast the wait.
QCoro::Task<QString> IdeAssistantSession::ExecuteSearchAsync(const ToolArguments &arguments) {
    const QStringList lines = co_await m_callbacks.Search(
        arguments.optionalText("include_pattern").value_or(QStringLiteral("*")),
        arguments.optionalText("query").value_or(QString()));
    co_return lines.isEmpty() ? QStringLiteral("No matches found.") : lines.join(u'\n');
}

// Gives 9 tools with no permission, 11 with edits, 10 with commands and 12 with both. The list is
// new each time, so adding to it leaves the shared tables alone.
AssistantToolDefinitionList IdeAssistantSession::BuildToolDefinitions(bool allowEdits,
                                                                      bool allowCommands) {
    auto tools =
        std::make_shared<std::vector<AssistantToolDefinition>>(baseTools.begin(), baseTools.end());
    if (allowEdits)
        tools->insert(tools->end(), editTools.begin(), editTools.end());
    if (allowCommands)
        tools->push_back(commandTool);
    return tools;
}

// Makes labels such as read_file(a.mv) or search_workspace(*.mv, "let"). It is only for display,
// so arguments that can't be read give the bare name and the call still goes ahead.
QString IdeAssistantSession::FormatToolCallStep(const AssistantToolCall &call) {
    const QString &name = call.FunctionName;
    const auto withArgument = [&name](const QString &argument) {
        return name + u'(' + argument + u')';
    };
    try {
        const ToolArguments arguments(call.ArgumentsJson);
        if (name == u"read_file" || name == u"open_file" || name == u"replace_in_file" ||
            name == u"create_file")
            return withArgument(arguments.requiredText("path"));
        // Stricter than the search itself: without a pattern the label is just the tool's name,
        // while the search runs with its default.
        if (name == u"search_workspace")
            return withArgument(arguments.requiredText("include_pattern") + QStringLiteral(", \"") +
                                arguments.requiredText("query") + u'"');
        if (name == u"read_help")
            return withArgument(arguments.optionalText("topic").value_or(QStringLiteral("list")));
        if (isProgramAction(name))
            return withArgument(QString());
        if (name == u"set_main_file")
            return withArgument(arguments.optionalText("path").value_or(QString()));
        if (name == u"run_command")
            return withArgument(arguments.requiredText("command"));
    } catch (const std::exception &) {
    }
    return name;
}

// A result of exactly 3000 characters is unchanged; one of 3200 keeps its first 3000 and ends with
// "200 more chars". The note comes on top of the limit and tells the model that text is missing.
QString IdeAssistantSession::TruncateToolResult(const QString &result) {
    if (result.size() <= toolResultLimit)
        return result;
    return result.left(toolResultLimit) + QStringLiteral("\n... (truncated, ") +
           QString::number(result.size() - toolResultLimit) + QStringLiteral(" more chars)");
}

// The one place where the conversation grows. Growing may move the messages in memory, so a
// reference to one of them must not be kept across a call.
void IdeAssistantSession::append(QString role, QString content, AssistantToolCallList toolCalls,
                                 std::optional<QString> toolCallId) {
    m_conversation.emplace_back(m_clock, std::move(role), std::move(content), std::move(toolCalls),
                                std::move(toolCallId));
}

} // namespace Morvane
