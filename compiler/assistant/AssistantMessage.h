#pragma once

#include "AssistantClock.h"
#include "AssistantToolCall.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace Morvane {

// One entry of a conversation. Role is "user" (a prompt), "assistant" (an answer) or "tool"
// (the result of one call). ToolCalls is present only on an answer that requested tools,
// ToolCallId only on a tool result. The stamp is taken from the clock, in UTC.
struct AssistantMessage {
    AssistantMessage(const AssistantClock &clock, QString role, QString content,
                     AssistantToolCallList toolCalls = nullptr,
                     std::optional<QString> toolCallId = std::nullopt);

    QString Role;
    QString Content;
    QDateTime Timestamp;
    AssistantToolCallList ToolCalls;
    std::optional<QString> ToolCallId;

    bool operator==(const AssistantMessage &) const = default;

    QString toString() const;
};

using AssistantMessageList = std::shared_ptr<const std::vector<AssistantMessage>>;

} // namespace Morvane
