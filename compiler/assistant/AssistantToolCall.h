#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace Morvane {

// One tool call requested by the model; the answer to it carries Id back as its ToolCallId.
// ArgumentsJson is the text of a JSON object exactly as the model wrote it.
struct AssistantToolCall {
    QString Id;
    QString FunctionName;
    QString ArgumentsJson;

    bool operator==(const AssistantToolCall &) const = default;

    QString toString() const;
};

using AssistantToolCallList = std::shared_ptr<const std::vector<AssistantToolCall>>;

} // namespace Morvane
