#pragma once

#include <QString>

#include <optional>

namespace Morvane {

// The state of one file before the agent's first change to it. No OriginalContent means the
// file did not exist then: the agent created it.
struct AgentUndoEntry {
    QString Path;
    std::optional<QString> OriginalContent;

    bool operator==(const AgentUndoEntry &) const = default;

    QString toString() const;
};

} // namespace Morvane
