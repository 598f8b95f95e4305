#pragma once

#include "AgentUndoEntry.h"

#include <QString>

#include <optional>
#include <vector>

namespace Morvane {

// The files the agent has changed since the last Accept or Undo, each with its state before
// the first change, in recording order. Only paths inside the workspace are recorded (others
// throw the outside-the-workspace error); the list keeps that folder so Undo can check the path
// again.
class AgentChangeList {
public:
    const std::vector<AgentUndoEntry> &entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.empty(); }
    bool contains(const QString &path) const;

    // A change to a file: recorded unless the file has an entry already, which keeps the oldest
    // state.
    void recordChange(const QString &workspaceRoot, const QString &path,
                      std::optional<QString> originalContent);
    // The agent creates a file that does not exist: always recorded, even when an entry from
    // before the file was removed exists; Undo, last entry first, deletes it and then restores
    // that entry's content.
    void recordCreation(const QString &workspaceRoot, const QString &path);

    // Throws the outside-the-workspace error for the first entry whose file no longer lies in
    // its workspace (a folder on its way has become a link), before anything is undone.
    void requireInsideWorkspaces() const;

    void clear();

private:
    std::vector<AgentUndoEntry> m_entries;
    std::vector<QString> m_workspaceRoots;
};

} // namespace Morvane
