/*
 * Translates between the agent's JSON and the IDE's own types, in both directions and without
 * keeping state. Settings and permission decisions are written out; the ping, session, model list,
 * event and permission messages are read in. Missing optional members fall back to empty or false,
 * while a missing session id or model list is an error. Unknown kinds do not throw: an event
 * becomes none and a permission request becomes PermissionRequestOther.
 */
#include "CopilotProtocol.h"

#include "CopilotAgentError.h"

#include "assistant/AssistantJson.h"
#include "support/Errors.h"

namespace Morvane {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// An absent member reads as the empty text, like JSON null.
QString optionalText(const json &object, const char *name) {
    const json *member = findJsonMember(object, name);
    return member ? jsonTextOrEmpty(*member, name) : QString();
}

// An absent or null member reads as false; any other value that is not a boolean throws
// InvalidDataError, so the text "true" is not accepted.
bool optionalFlag(const json &object, const char *name) {
    const json *member = findJsonMember(object, name);
    if (!member || member->is_null())
        return false;
    if (!member->is_boolean())
        throw InvalidDataError(QStringLiteral("The JSON member '") + QString::fromUtf8(name) +
                               QStringLiteral("' is not true or false."));
    return member->get<bool>();
}

// Events without data carry none or an empty object.
const json &dataObject(const json &data) {
    // Static because the function returns a reference, which must stay valid after the call.
    static const json empty = json::object();
    return data.is_null() ? empty : data;
}

} // namespace

// Demands an exact match, so a newer agent is refused just like an older one. A version that is
// missing or not an integer gets its own message.
void checkProtocolVersion(const json &pingResult) {
    const json *version = findJsonMember(pingResult, "protocolVersion");
    const QString expected = QString::number(copilotProtocolVersion);
    if (!version || !version->is_number_integer())
        throw CopilotAgentError(
            QStringLiteral("The Copilot agent did not tell its protocol version; this IDE "
                           "speaks version ") +
            expected + u'.');
    if (version->get<qint64>() != copilotProtocolVersion)
        throw CopilotAgentError(QStringLiteral("The Copilot agent speaks protocol version ") +
                                QString::number(version->get<qint64>()) +
                                QStringLiteral("; this IDE speaks version ") + expected + u'.');
}

// Settings that are not set are left out rather than sent as null.
ordered_json sessionCreateParams(const SessionConfig &config) {
    ordered_json params = ordered_json::object();
    if (config.Model)
        params["model"] = toValidUtf8(*config.Model);
    params["workingDirectory"] = toValidUtf8(config.WorkingDirectory);
    // An empty list is still written, as an empty array; this is how a request without tools
    // differs from one that sets no limit.
    if (config.AvailableTools) {
        ordered_json tools = ordered_json::array();
        for (const QString &tool : *config.AvailableTools)
            tools.push_back(toValidUtf8(tool));
        params["availableTools"] = std::move(tools);
    }
    if (config.InfiniteSessions)
        params["infiniteSessions"] = ordered_json{{"enabled", config.InfiniteSessions->Enabled}};
    params["streaming"] = config.Streaming;
    // Only tells whether a handler exists. The handler itself stays in this process and answers
    // when the agent asks.
    params["requestPermission"] = bool(config.OnPermissionRequest);
    if (config.SystemMessage)
        params["systemMessage"] = ordered_json{
            {"mode", "append"}, {"content", toValidUtf8(config.SystemMessage->Content)}};
    return params;
}

// Throws for an empty id as well, since the session could not be addressed by it.
QString sessionIdFromJson(const json &createResult) {
    const QString id = jsonTextOrEmpty(requireJsonMember(createResult, "sessionId"), "sessionId");
    if (id.isEmpty())
        throw InvalidDataError(QStringLiteral("The JSON member 'sessionId' is empty."));
    return id;
}

// A model without an id adds an empty text; FetchAvailableModelsAsync drops it later as blank.
QStringList modelIdsFromJson(const json &listResult) {
    const json &models = requireJsonMember(listResult, "models");
    if (!models.is_array())
        throw InvalidDataError(QStringLiteral("The JSON member 'models' is not an array."));
    QStringList ids;
    for (const json &model : models)
        ids.append(optionalText(model, "id"));
    return ids;
}

// Gives none for a type not listed here, so the caller can pass over events the IDE has no use
// for.
std::optional<CopilotSessionEvent> sessionEventFromJson(std::string_view type, const json &data) {
    const json &object = dataObject(data);
    if (type == "assistant.message_delta")
        return AssistantMessageDeltaEvent{optionalText(object, "deltaContent")};
    if (type == "assistant.reasoning_delta")
        return AssistantReasoningDeltaEvent{};
    if (type == "tool.execution_start")
        return ToolExecutionStartEvent{optionalText(object, "toolName")};
    if (type == "tool.execution_progress")
        return ToolExecutionProgressEvent{optionalText(object, "progressMessage")};
    // An absent success flag reads as failure, and the provider then reports no file changes for
    // the call.
    if (type == "tool.execution_complete")
        return ToolExecutionCompleteEvent{optionalFlag(object, "success"),
                                          optionalText(object, "toolCallId")};
    if (type == "assistant.message")
        return AssistantMessageEvent{optionalText(object, "content")};
    if (type == "session.error")
        return SessionErrorEvent{optionalText(object, "message")};
    if (type == "session.idle")
        return SessionIdleEvent{};
    return std::nullopt;
}

// None means that the request came without details, PermissionRequestOther that its kind is not
// known here. The provider refuses both.
std::optional<PermissionRequest> permissionRequestFromJson(const json *request) {
    if (!request || request->is_null())
        return std::nullopt;
    const QString kind = optionalText(*request, "kind");
    if (kind == u"write")
        return PermissionRequestWrite{optionalText(*request, "fileName"),
                                      optionalText(*request, "toolCallId")};
    if (kind == u"read")
        return PermissionRequestRead{optionalText(*request, "path")};
    if (kind == u"url")
        return PermissionRequestUrl{};
    if (kind == u"shell")
        return PermissionRequestShell{};
    return PermissionRequestOther{};
}

// The feedback travels with a refusal only; an approval covers just the one request.
ordered_json permissionResultJson(const PermissionDecision &decision) {
    if (const auto *reject = std::get_if<PermissionDecisionReject>(&decision))
        return ordered_json{{"kind", "reject"}, {"feedback", toValidUtf8(reject->Feedback)}};
    return ordered_json{{"kind", "approve-once"}};
}

} // namespace Morvane
