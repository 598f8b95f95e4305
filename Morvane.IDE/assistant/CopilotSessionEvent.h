#pragma once

#include <QString>

#include <variant>

namespace Morvane {

// What an agent session reports while it answers a prompt.

// The next stretch of the answer.
struct AssistantMessageDeltaEvent {
    QString DeltaContent;
    bool operator==(const AssistantMessageDeltaEvent &) const = default;
};

// The model is reasoning; what it reasons is not shown.
struct AssistantReasoningDeltaEvent {
    bool operator==(const AssistantReasoningDeltaEvent &) const = default;
};

struct ToolExecutionStartEvent {
    QString ToolName;
    bool operator==(const ToolExecutionStartEvent &) const = default;
};

struct ToolExecutionProgressEvent {
    QString ProgressMessage;
    bool operator==(const ToolExecutionProgressEvent &) const = default;
};

struct ToolExecutionCompleteEvent {
    bool Success = false;
    QString ToolCallId;
    bool operator==(const ToolExecutionCompleteEvent &) const = default;
};

// A whole message of the answer; a later one replaces it.
struct AssistantMessageEvent {
    QString Content;
    bool operator==(const AssistantMessageEvent &) const = default;
};

// The session failed; no answer follows.
struct SessionErrorEvent {
    QString Message;
    bool operator==(const SessionErrorEvent &) const = default;
};

// The agent has finished with the prompt.
struct SessionIdleEvent {
    bool operator==(const SessionIdleEvent &) const = default;
};

using CopilotSessionEvent =
    std::variant<AssistantMessageDeltaEvent, AssistantReasoningDeltaEvent, ToolExecutionStartEvent,
                 ToolExecutionProgressEvent, ToolExecutionCompleteEvent, AssistantMessageEvent,
                 SessionErrorEvent, SessionIdleEvent>;

} // namespace Morvane
