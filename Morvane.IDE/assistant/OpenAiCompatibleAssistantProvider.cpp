/*
 * Builds a chat-completions request from a conversation, posts it and turns the answer into text
 * or tool calls. GetResponseAsync builds the body once, before its loop, and sends the same bytes
 * again until a status other than 429 arrives or the attempts run out. The model name decides,
 * through GetModelCapabilities, the role of the system prompt and which optional members the body
 * has. A success answer that cannot be read raises an exception, while a failure status other than
 * 401 ends as the text of the response. FetchAvailableModelsAsync stands apart: it is static and
 * uses the caller's client.
 */
#include "OpenAiCompatibleAssistantProvider.h"

#include "HttpExchange.h"
#include "RetryAfterHeader.h"

#include "assistant/AssistantJson.h"
#include "assistant/AssistantUnauthorizedException.h"
#include "support/NameComparison.h"
#include "support/RecordText.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>

namespace Morvane {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Counts the first request too, so at most three waits lie between the requests.
constexpr int maximumAttempts = 4;
// Sent only for models that GetModelCapabilities does not take for reasoning models.
constexpr double temperature = 0.2;
// Sent only for reasoning models; other requests carry no token limit.
constexpr int maximumCompletionTokens = 16384;

const std::array<QStringView, 3> reasoningModelPrefixes{u"o1", u"o3", u"o4"};

// Matches a whole name, or a prefix followed by a hyphen: "o3" and "o3-mini" match, "o30" does
// not, as a '0' follows the prefix. The size check comes first so that the character behind the
// prefix exists when it is read.
bool isReasoningModel(QStringView model) {
    return std::any_of(
        reasoningModelPrefixes.begin(), reasoningModelPrefixes.end(), [model](QStringView prefix) {
            return namesEqual(model, prefix) ||
                   (model.size() > prefix.size() && namesEqual(model.left(prefix.size()), prefix) &&
                    model[prefix.size()] == u'-');
        });
}

// A null list is an error, but an empty one is allowed: the request then holds just the system
// message.
AssistantMessageList requireConversation(const AssistantMessageList &conversation) {
    if (!conversation)
        throw ArgumentError(QStringLiteral("conversation"),
                            QStringLiteral("Value cannot be null."));
    return conversation;
}

// The arguments go out as a string holding JSON text. They are not parsed here, so text that is
// not JSON passes through as it is.
ordered_json toolCallsJson(const std::vector<AssistantToolCall> &calls) {
    ordered_json array = ordered_json::array();
    for (const AssistantToolCall &call : calls) {
        ordered_json function = ordered_json::object();
        function["name"] = toValidUtf8(call.FunctionName);
        function["arguments"] = toValidUtf8(call.ArgumentsJson);
        ordered_json item = ordered_json::object();
        item["id"] = toValidUtf8(call.Id);
        item["type"] = "function";
        item["function"] = std::move(function);
        array.push_back(std::move(item));
    }
    return array;
}

// Tool calls decide before the role does: a message that has some goes out as assistant, whatever
// its Role says. A role that is neither tool nor assistant goes out as user, so "system" becomes
// "user".
ordered_json messageJson(const AssistantMessage &message) {
    ordered_json item = ordered_json::object();
    if (message.ToolCalls && !message.ToolCalls->empty()) {
        item["role"] = "assistant";
        // Empty text beside tool calls is sent as null, not as an empty string.
        item["content"] = message.Content.isEmpty() ? ordered_json(nullptr)
                                                    : ordered_json(toValidUtf8(message.Content));
        item["tool_calls"] = toolCallsJson(*message.ToolCalls);
    } else if (namesEqual(message.Role, u"tool")) {
        item["role"] = "tool";
        item["tool_call_id"] = toValidUtf8(message.ToolCallId.value_or(QString()));
        item["content"] = toValidUtf8(message.Content);
    } else {
        item["role"] = namesEqual(message.Role, u"assistant") ? "assistant" : "user";
        item["content"] = toValidUtf8(message.Content);
    }
    return item;
}

ordered_json toolsJson(const std::vector<AssistantToolDefinition> &tools) {
    ordered_json array = ordered_json::array();
    for (const AssistantToolDefinition &tool : tools) {
        ordered_json function = ordered_json::object();
        function["name"] = toValidUtf8(tool.Name);
        function["description"] = toValidUtf8(tool.Description);
        // Unlike the arguments of a call, the parameters go out as a JSON value and not as a
        // string, so their text has to be parsed first.
        function["parameters"] = parseOrderedJson(toValidUtf8(tool.ParametersJson));
        ordered_json item = ordered_json::object();
        item["type"] = "function";
        item["function"] = std::move(function);
        array.push_back(std::move(item));
    }
    return array;
}

std::string_view bodyView(const QByteArray &body) {
    return std::string_view(body.constData(), std::size_t(body.size()));
}

// The result refers into root, so root must outlive it; readChatCompletion keeps root in a local
// for that. Choices after the first are not looked at.
const json &firstChoiceMessage(const json &root) {
    const json &choices = requireJsonMember(root, "choices");
    if (!choices.is_array() || choices.empty())
        throw InvalidDataError(
            QStringLiteral("The JSON member 'choices' is not an array with a first choice."));
    return requireJsonMember(choices.front(), "message");
}

// Null arguments become an empty object, so the call still carries JSON text; a missing member is
// an error.
AssistantToolCall toolCallFromJson(const json &element) {
    const QString id = jsonTextOrEmpty(requireJsonMember(element, "id"), "id");
    const json &function = requireJsonMember(element, "function");
    const QString name = jsonTextOrEmpty(requireJsonMember(function, "name"), "name");
    const json &arguments = requireJsonMember(function, "arguments");
    return AssistantToolCall{id, name,
                             arguments.is_null() ? QStringLiteral("{}")
                                                 : jsonTextOrEmpty(arguments, "arguments")};
}

AssistantResponse readChatCompletion(const QByteArray &body) {
    const json root = parseJson(bodyView(body));
    const json &message = firstChoiceMessage(root);
    const json *toolCalls = findJsonMember(message, "tool_calls");
    // An array decides for tool calls, even an empty one, which gives an empty list and not null.
    // The content is optional then; without such an array it has to be present.
    if (toolCalls && toolCalls->is_array()) {
        auto calls = std::make_shared<std::vector<AssistantToolCall>>();
        for (const json &element : *toolCalls)
            calls->push_back(toolCallFromJson(element));
        const json *content = findJsonMember(message, "content");
        return AssistantResponse{content ? jsonTextOrEmpty(*content, "content") : QString(),
                                 std::move(calls)};
    }
    return AssistantResponse{jsonTextOrEmpty(requireJsonMember(message, "content"), "content"),
                             nullptr};
}

// A Retry-After of more than a second is honoured however long it is; otherwise the wait grows
// with the square of the attempt.
std::chrono::milliseconds rateLimitWait(const HttpAnswer &answer, int attempt,
                                        const QDateTime &now) {
    const QByteArray header = answer.header("Retry-After");
    if (const auto seconds = retryAfterSeconds(header, now); seconds && *seconds > 1.0) {
        // Keeps the value within what llround can return, which ends at about 9.22e18; a header
        // with a very long row of digits would go beyond that.
        constexpr double longestMilliseconds = 9.0e18;
        return std::chrono::milliseconds(
            std::llround(std::min(*seconds * 1000.0, longestMilliseconds)));
    }
    // Attempts 1, 2 and 3 wait 5, 20 and 45 seconds. A Retry-After of one second or less, a date
    // in the past and an unreadable header end up here as well.
    return std::chrono::seconds(attempt * attempt * 5);
}

// Takes the first of id and name that is present and not null, then friendly_name, and gives empty
// text if there is none. {"id":null,"name":"m1"} gives m1.
QString modelId(const json &item) {
    for (const char *name : {"id", "name"}) {
        if (const json *member = findJsonMember(item, name); member && !member->is_null())
            return jsonTextOrEmpty(*member, name);
    }
    const json *friendlyName = findJsonMember(item, "friendly_name");
    return friendlyName ? jsonTextOrEmpty(*friendlyName, "friendly_name") : QString();
}

// Accepts an object with a data array, or a bare array. An object without data, or a plain value,
// gives no ids, while data that is not an array is an error.
QStringList modelIds(const json &root) {
    const json *items = nullptr;
    if (root.is_object())
        items = findJsonMember(root, "data");
    else if (root.is_array())
        items = &root;
    if (!items)
        return {};
    if (!items->is_array())
        throw InvalidDataError(QStringLiteral("The JSON member 'data' is not an array."));
    QStringList ids;
    for (const json &item : *items) {
        const QString id = modelId(item);
        if (!id.trimmed().isEmpty())
            ids.append(id);
    }
    return ids;
}

} // namespace

QString OpenAiCompatibleAssistantProvider::ModelCapabilities::toString() const {
    return RecordText(QStringLiteral("ModelCapabilities"))
        .field(u"SupportsTemperature", SupportsTemperature)
        .field(u"SystemRole", SystemRole)
        .field(u"UseCompletionTokens", UseCompletionTokens)
        .toString();
}

OpenAiCompatibleAssistantProvider::OpenAiCompatibleAssistantProvider(QString endpoint,
                                                                     QString model, QString apiKey,
                                                                     QString systemPrompt,
                                                                     AssistantClock clock,
                                                                     AssistantDelay delay)
    : m_client(std::make_unique<QNetworkAccessManager>())
    , m_endpoint(std::move(endpoint))
    , m_model(std::move(model))
    , m_apiKey(std::move(apiKey))
    , m_systemPrompt(std::move(systemPrompt))
    , m_clock(std::move(clock))
    , m_delay(std::move(delay)) {}

// Defined here because the header only declares QNetworkAccessManager, and the unique_ptr needs
// the full type to delete it.
OpenAiCompatibleAssistantProvider::~OpenAiCompatibleAssistantProvider() = default;

// The developer role goes by an o1 start alone: "o1-mini" gets developer and "o3-mini" gets
// system, yet both go without a temperature and with a completion token limit.
OpenAiCompatibleAssistantProvider::ModelCapabilities
OpenAiCompatibleAssistantProvider::GetModelCapabilities(const QString &model) {
    const bool reasoning = isReasoningModel(model);
    const bool developerRole =
        model.size() >= 2 && (model[0] == u'o' || model[0] == u'O') && model[1] == u'1';
    return ModelCapabilities{!reasoning,
                             developerRole ? QStringLiteral("developer") : QStringLiteral("system"),
                             reasoning};
}

QString OpenAiCompatibleAssistantProvider::BuildChatCompletionsRequestBody(
    const AssistantMessageList &conversation, const AssistantToolDefinitionList &tools) const {
    const ModelCapabilities capabilities = GetModelCapabilities(m_model);
    ordered_json messages = ordered_json::array();
    ordered_json systemMessage = ordered_json::object();
    systemMessage["role"] = toValidUtf8(capabilities.SystemRole);
    systemMessage["content"] = toValidUtf8(m_systemPrompt);
    messages.push_back(std::move(systemMessage));
    for (const AssistantMessage &message : *requireConversation(conversation))
        messages.push_back(messageJson(message));

    ordered_json body = ordered_json::object();
    body["model"] = toValidUtf8(m_model);
    body["messages"] = std::move(messages);
    // A null or empty list leaves out both members, so tool_choice is never sent without tools.
    if (tools && !tools->empty()) {
        body["tools"] = toolsJson(*tools);
        body["tool_choice"] = "auto";
    }
    if (capabilities.SupportsTemperature)
        body["temperature"] = temperature;
    if (capabilities.UseCompletionTokens)
        body["max_completion_tokens"] = maximumCompletionTokens;
    return QString::fromStdString(compactJson(body));
}

QCoro::Task<AssistantResponse>
OpenAiCompatibleAssistantProvider::GetResponseAsync(AssistantMessageList conversation,
                                                    AssistantToolDefinitionList tools,
                                                    CancellationToken cancellation) {
    const QByteArray body = BuildChatCompletionsRequestBody(conversation, tools).toUtf8();
    for (int attempt = 1;; ++attempt) {
        QNetworkRequest request{QUrl(m_endpoint)};
        setBearerAuthorization(request, m_apiKey);
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/json; charset=utf-8"));
        const HttpAnswer answer = co_await httpPost(*m_client, request, body, cancellation);
        if (answer.StatusCode == 429) {
            // The last 429 is given back as text, without another wait.
            if (attempt == maximumAttempts)
                co_return AssistantResponse{
                    QStringLiteral("Assistant request failed: rate limit exceeded after multiple "
                                   "retries. Please wait a moment and try again."),
                    nullptr};
            // The clock is read after the answer has come, because a Retry-After date is turned
            // into a wait counted from that moment.
            co_await m_delay(rateLimitWait(answer, attempt, m_clock().toUTC()), cancellation);
            continue;
        }
        if (answer.isSuccess())
            co_return readChatCompletion(answer.Body);
        if (answer.StatusCode == 401)
            throw AssistantUnauthorizedException();
        co_return AssistantResponse{QStringLiteral("Assistant request failed (") +
                                        QString::number(answer.StatusCode) + QStringLiteral("): ") +
                                        QString::fromUtf8(answer.Body),
                                    nullptr};
    }
}

// Closing slashes go first, since the suffix would not match behind them; then the suffix, the
// query and the fragment go. The path /v1/chat/completions/ becomes /v1/models, and a plain /v1
// becomes /v1/models too.
QString
OpenAiCompatibleAssistantProvider::DeriveModelsEndpoint(const QString &chatCompletionsEndpoint) {
    QUrl url(chatCompletionsEndpoint, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        throw ArgumentError(QStringLiteral("chatCompletionsEndpoint"),
                            QStringLiteral("The address is not an absolute URL."));
    // Taken and set back in encoded form, so that an escaped %2F does not turn into a separator.
    QString path = url.path(QUrl::FullyEncoded);
    while (path.endsWith(u'/'))
        path.chop(1);
    constexpr QStringView chatCompletions = u"/chat/completions";
    if (path.endsWith(chatCompletions, Qt::CaseInsensitive))
        path.chop(chatCompletions.size());
    url.setPath(path + QStringLiteral("/models"), QUrl::TolerantMode);
    url.setQuery(QString());
    url.setFragment(QString());
    return url.toString(QUrl::FullyEncoded);
}

QCoro::Task<QStringList> OpenAiCompatibleAssistantProvider::FetchAvailableModelsAsync(
    QNetworkAccessManager &client, QString chatCompletionsEndpoint, QString apiKey,
    CancellationToken cancellation) {
    // The address, the exchange and the reading of the answer are all inside the try, so a bad URL
    // or unreadable JSON also ends as an empty list.
    try {
        QNetworkRequest request{QUrl(DeriveModelsEndpoint(chatCompletionsEndpoint))};
        setBearerAuthorization(request, apiKey);
        request.setRawHeader("Accept", "application/json");
        const HttpAnswer answer = co_await httpGet(client, request, cancellation);
        if (!answer.isSuccess())
            co_return QStringList();
        co_return modelIds(parseJson(bodyView(answer.Body)));
    } catch (const std::exception &) {
        co_return QStringList();
    }
}

} // namespace Morvane
