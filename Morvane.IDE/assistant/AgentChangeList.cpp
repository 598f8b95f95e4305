/*
 * Collects undo entries for files, checking each path against its workspace before storing it.
 * Entries and roots sit in two parallel vectors, so each append or clear must touch both.
 */
#include "AgentChangeList.h"

#include "AssistantWorkspace.h"

#include <algorithm>

namespace Morvane {

bool AgentChangeList::contains(const QString &path) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const AgentUndoEntry &entry) { return PathsEqual(entry.Path, path); });
}

void AgentChangeList::recordChange(const QString &workspaceRoot, const QString &path,
                                   std::optional<QString> originalContent) {
    requireInsideWorkspace(workspaceRoot, path, path);
    // The first record of a path wins: after two edits, the entry still holds the content from
    // before the first.
    if (contains(path))
        return;
    m_entries.push_back({path, std::move(originalContent)});
    m_workspaceRoots.push_back(workspaceRoot);
}

void AgentChangeList::recordCreation(const QString &workspaceRoot, const QString &path) {
    requireInsideWorkspace(workspaceRoot, path, path);
    // No original content is stored, as a created file had none.
    m_entries.push_back({path, std::nullopt});
    m_workspaceRoots.push_back(workspaceRoot);
}

void AgentChangeList::requireInsideWorkspaces() const {
    for (size_t i = 0; i < m_entries.size(); ++i)
        requireInsideWorkspace(m_workspaceRoots[i], m_entries[i].Path, m_entries[i].Path);
}

void AgentChangeList::clear() {
    m_entries.clear();
    m_workspaceRoots.clear();
}

} // namespace Morvane
