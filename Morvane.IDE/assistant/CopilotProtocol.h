#pragma once

#include "CopilotPermission.h"
#include "CopilotSessionEvent.h"
#include "SessionConfig.h"

#include <nlohmann/json.hpp>

#include <QStringList>

#include <optional>
#include <string_view>

namespace Morvane {

// The agent's JSON-RPC messages as this IDE reads and writes them. Readers raise
// InvalidDataError, naming the member, for a value of the wrong kind.

// The agent's SDK protocol version this IDE speaks.
constexpr int copilotProtocolVersion = 3;

// The answer to ping must name the version this IDE speaks; CopilotAgentError otherwise.
void checkProtocolVersion(const nlohmann::json &pingResult);

nlohmann::ordered_json sessionCreateParams(const SessionConfig &config);
QString sessionIdFromJson(const nlohmann::json &createResult);
QStringList modelIdsFromJson(const nlohmann::json &listResult);

// The event named by type, or none for a kind this IDE does not follow.
std::optional<CopilotSessionEvent> sessionEventFromJson(std::string_view type,
                                                        const nlohmann::json &data);
// None when the agent gave no request object.
std::optional<PermissionRequest> permissionRequestFromJson(const nlohmann::json *request);
nlohmann::ordered_json permissionResultJson(const PermissionDecision &decision);

} // namespace Morvane
