#pragma once

#include "CopilotPermission.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace Morvane {

// Whether the agent may compact a long session and go on with it.
struct InfiniteSessionConfig {
    bool Enabled = false;
    bool operator==(const InfiniteSessionConfig &) const = default;
};

enum class SystemMessageMode {
    // After the agent's own system message.
    Append = 0,
};

struct SystemMessageConfig {
    SystemMessageMode Mode = SystemMessageMode::Append;
    QString Content;
    bool operator==(const SystemMessageConfig &) const = default;
};

// How one agent session is opened. Unset members leave the agent's defaults.
struct SessionConfig {
    // None lets the agent pick the model.
    std::optional<QString> Model;
    QString WorkingDirectory;
    // The agent's own tools it may use; an empty list allows none.
    std::optional<QStringList> AvailableTools;
    std::optional<InfiniteSessionConfig> InfiniteSessions;
    bool Streaming = false;
    PermissionHandler OnPermissionRequest;
    std::optional<SystemMessageConfig> SystemMessage;
};

} // namespace Morvane
