#pragma once

#include "AssistantToolCall.h"

#include <QString>

namespace Morvane {

// One answer of a provider: text, or calls the model wants executed before it answers further.
struct AssistantResponse {
    QString Content;
    AssistantToolCallList ToolCalls;

    // No calls, or an empty list of them: nothing is left to execute.
    bool isFinal() const { return !ToolCalls || ToolCalls->empty(); }

    bool operator==(const AssistantResponse &) const = default;

    QString toString() const;
};

} // namespace Morvane
