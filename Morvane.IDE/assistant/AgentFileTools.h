#pragma once

#include "AgentChangeList.h"

#include "assistant/AssistantStreamUpdate.h"

#include <QString>

#include <functional>
#include <optional>

namespace Morvane {

// The disk side of the agent's file tools and of Accept and Undo; the window applies the
// outcomes to its tabs. Paths are full paths that ResolveAssistantPath has accepted.

// What the file tools need to know of a file's open tab.
struct OpenDocumentState {
    QString Name;
    QString CurrentText;
};

// The open tab of a full path, or none.
using OpenDocumentLookup = std::function<std::optional<OpenDocumentState>(const QString &path)>;

// read_file: the file's whole text, or "File not found: " and the path.
QString readWorkspaceFile(const QString &path);

// The non-overlapping occurrences of value, left to right; 0 for an empty value.
qsizetype CountOccurrences(const QString &text, const QString &value);

// create_file before anything is written: the refusal when the file's tab holds text that
// differs from the file, else the file's present state (or its absence) is recorded and the
// answer is none.
std::optional<QString> recordBeforeCreate(AgentChangeList &changes, const QString &workspaceRoot,
                                          const QString &path,
                                          const std::optional<OpenDocumentState> &openDocument);

// Creates the file's missing folders, then writes the content unless the file exists and its
// tab holds other text, which gives the refusal; none when written.
std::optional<QString> writeCreatedFile(const QString &path, const QString &content,
                                        const std::optional<OpenDocumentState> &openDocument);

// replace_in_file before anything is written: the answer that ends the tool (the file is
// missing, its tab holds other text, the old text does not occur), or none once the file's text
// is recorded.
std::optional<QString> recordBeforeReplace(AgentChangeList &changes, const QString &workspaceRoot,
                                           const QString &path, const QString &oldText,
                                           const std::optional<OpenDocumentState> &openDocument);

struct FileReplacement {
    QString Answer;
    // The file's new text, when it was written.
    std::optional<QString> WrittenText;
};

// Replaces every occurrence of the old text in the file, unless the file is missing, its tab
// holds other text, or the old text does not occur.
FileReplacement replaceInFile(const QString &path, const QString &oldText, const QString &newText,
                              const std::optional<OpenDocumentState> &openDocument);

// The first changed file, in recording order, whose tab holds text that differs from what Accept
// and Undo expect (the file's text, or the recorded content of a file that is gone): its
// document name.
std::optional<QString> findAgentChangeConflict(const AgentChangeList &changes,
                                               const OpenDocumentLookup &openDocumentOf);

enum class AgentAcceptAction {
    LeaveTab,
    // The file is gone: its tab closes without a save prompt.
    CloseTab,
    // The tab holds the file's text: it becomes the saved state.
    MarkTabSaved,
};

AgentAcceptAction acceptActionFor(const AgentUndoEntry &entry,
                                  const std::optional<OpenDocumentState> &openDocument);

// Undo of one entry on disk: the recorded content written back, or the created file deleted (a
// folder in its place is left alone). The window closes a created file's tab before, and reloads
// a restored file's tab after.
void restoreAgentChange(const AgentUndoEntry &entry);

enum class AssistantFileChangeKind {
    // Neither recorded nor opened.
    OutsideWorkspace,
    Removed,
    // The tab holds edits of its own; it is left alone.
    UnsavedTabKept,
    // The tab (opened when there is none) is to show FileText.
    Changed,
};

// A file the Copilot agent has changed, as recorded.
struct AssistantFileChange {
    AssistantFileChangeKind Kind = AssistantFileChangeKind::OutsideWorkspace;
    QString Path;
    QString FileText;
    // The status line, except for Changed, whose line names the document the window opens.
    QString Status;
};

AssistantFileChange recordAssistantFileChange(AgentChangeList &changes,
                                              const QString &workspaceRoot,
                                              const AssistantStreamUpdate &update,
                                              const OpenDocumentLookup &openDocumentOf);

} // namespace Morvane
