#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <optional>
#include <variant>

namespace Morvane {

// What the agent asks leave for before one of its own tools acts.

// Writing a file; FileName may be relative to the session's working directory.
struct PermissionRequestWrite {
    QString FileName;
    QString ToolCallId;
    bool operator==(const PermissionRequestWrite &) const = default;
};

// Reading a file or folder; Path may be relative to the session's working directory.
struct PermissionRequestRead {
    QString Path;
    bool operator==(const PermissionRequestRead &) const = default;
};

// Fetching a web address.
struct PermissionRequestUrl {
    bool operator==(const PermissionRequestUrl &) const = default;
};

// Running a shell command.
struct PermissionRequestShell {
    bool operator==(const PermissionRequestShell &) const = default;
};

// Any other kind (a tool of a plug-in server, a memory, ...).
struct PermissionRequestOther {
    bool operator==(const PermissionRequestOther &) const = default;
};

using PermissionRequest =
    std::variant<PermissionRequestWrite, PermissionRequestRead, PermissionRequestUrl,
                 PermissionRequestShell, PermissionRequestOther>;

struct PermissionDecisionApproveOnce {
    bool operator==(const PermissionDecisionApproveOnce &) const = default;
};

// Feedback tells the agent why, so it can tell the user.
struct PermissionDecisionReject {
    QString Feedback;
    bool operator==(const PermissionDecisionReject &) const = default;
};

using PermissionDecision = std::variant<PermissionDecisionApproveOnce, PermissionDecisionReject>;

QString toString(const PermissionDecision &decision);

// Decides one request; an absent request is one the agent sent without its details.
using PermissionHandler =
    std::function<QCoro::Task<PermissionDecision>(std::optional<PermissionRequest> request)>;

} // namespace Morvane
