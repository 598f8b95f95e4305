/*
 * Reads, checks, writes and restores files on disk for the agent's tools, and reports the outcomes
 * as values so that the caller can update its tabs. A create or a replace takes two steps: a
 * recordBefore function checks the open tab and puts the old state in the AgentChangeList, then
 * writeCreatedFile or replaceInFile checks again and writes. From the recordBefore functions and
 * writeCreatedFile, a returned text ends the tool with that answer, and none means go on. The
 * functions for Accept and Undo work later from the recorded entries.
 */
#include "AgentFileTools.h"

#include "AgentTexts.h"
#include "AssistantWorkspace.h"

#include "codegen/BuildFileSystem.h"
#include "support/Errors.h"

#include <QFileInfo>

namespace Morvane {

namespace {

bool isFile(const QString &path) {
    return QFileInfo(path).isFile();
}

// Keeps a missing file apart from an empty one: none against an empty string. A folder at the path
// counts as missing.
std::optional<QString> textIfFile(const QString &path) {
    if (!isFile(path))
        return std::nullopt;
    return readTextDetectingBom(path);
}

// The tab's text differs from what the file holds.
bool tabDiffers(const std::optional<OpenDocumentState> &openDocument, const QString &fileText) {
    return openDocument && openDocument->CurrentText != fileText;
}

} // namespace

QString readWorkspaceFile(const QString &path) {
    return textIfFile(path).value_or(fileNotFoundResult(path));
}

qsizetype CountOccurrences(const QString &text, const QString &value) {
    // An empty value matches at every position and would never move the search forward, so the
    // loop below would not end.
    if (value.isEmpty())
        return 0;
    qsizetype count = 0;
    // The search resumes after the whole match, so "aa" is counted twice in "aaaa" and once in
    // "aaa". QString::replace steps the same way, which keeps the count reported by replaceInFile
    // true.
    for (qsizetype at = text.indexOf(value); at >= 0; at = text.indexOf(value, at + value.size()))
        ++count;
    return count;
}

std::optional<QString> recordBeforeCreate(AgentChangeList &changes, const QString &workspaceRoot,
                                          const QString &path,
                                          const std::optional<OpenDocumentState> &openDocument) {
    const std::optional<QString> previous = textIfFile(path);
    // The tab is compared before anything is recorded, so a refused create leaves no entry behind.
    // When the file is missing there is no text to compare with, and the tab is not looked at.
    if (previous && tabDiffers(openDocument, *previous))
        return unsavedTabRefusal(openDocument->Name);
    // The test is for presence, not for content: an existing empty file is recorded as a change
    // with empty content, so Undo writes it back instead of deleting it.
    if (previous)
        changes.recordChange(workspaceRoot, path, previous);
    else
        changes.recordCreation(workspaceRoot, path);
    return std::nullopt;
}

std::optional<QString> writeCreatedFile(const QString &path, const QString &content,
                                        const std::optional<OpenDocumentState> &openDocument) {
    const QString folder = QFileInfo(path).path();
    if (!folder.trimmed().isEmpty())
        createDirectoryWithParents(folder);
    // The file is read afresh instead of relying on recordBeforeCreate, so a difference that has
    // arisen since then still gives the refusal.
    if (openDocument) {
        if (const std::optional<QString> present = textIfFile(path);
            present && tabDiffers(openDocument, *present))
            return unsavedTabRefusal(openDocument->Name);
    }
    writeTextReplacingFile(path, content);
    return std::nullopt;
}

std::optional<QString> recordBeforeReplace(AgentChangeList &changes, const QString &workspaceRoot,
                                           const QString &path, const QString &oldText,
                                           const std::optional<OpenDocumentState> &openDocument) {
    if (!isFile(path))
        return fileNotFoundResult(path);
    const QString text = readTextDetectingBom(path);
    if (tabDiffers(openDocument, text))
        return unsavedTabRefusal(openDocument->Name);
    // The empty text needs its own test, because contains is true for it in any text and an entry
    // would be recorded for a file that replaceInFile then leaves unchanged.
    if (oldText.isEmpty() || !text.contains(oldText))
        return noReplacementsResult.toString();
    changes.recordChange(workspaceRoot, path, text);
    return std::nullopt;
}

FileReplacement replaceInFile(const QString &path, const QString &oldText, const QString &newText,
                              const std::optional<OpenDocumentState> &openDocument) {
    if (!isFile(path))
        return {fileNotFoundResult(path), std::nullopt};
    QString text = readTextDetectingBom(path);
    if (tabDiffers(openDocument, text))
        return {unsavedTabRefusal(openDocument->Name), std::nullopt};
    // Counted before the replacement, since newText may itself contain oldText and distort a later
    // count. An empty oldText counts as 0 and so never reaches replace.
    const qsizetype count = CountOccurrences(text, oldText);
    if (count == 0)
        return {noReplacementsResult.toString(), std::nullopt};
    text.replace(oldText, newText);
    writeTextReplacingFile(path, text);
    return {replacedResult(count, path), text};
}

std::optional<QString> findAgentChangeConflict(const AgentChangeList &changes,
                                               const OpenDocumentLookup &openDocumentOf) {
    for (const AgentUndoEntry &entry : changes.entries()) {
        const std::optional<OpenDocumentState> openDocument = openDocumentOf(entry.Path);
        if (!openDocument)
            continue;
        // While the file exists its present text is the measure, otherwise the recorded content. A
        // created file that is gone again has neither, so its tab is not reported as a conflict.
        const std::optional<QString> expected =
            isFile(entry.Path) ? readTextDetectingBom(entry.Path) : entry.OriginalContent;
        if (expected && openDocument->CurrentText != *expected)
            return openDocument->Name;
    }
    return std::nullopt;
}

AgentAcceptAction acceptActionFor(const AgentUndoEntry &entry,
                                  const std::optional<OpenDocumentState> &openDocument) {
    if (!openDocument)
        return AgentAcceptAction::LeaveTab;
    // A missing file has to be ruled out first, because the comparison below reads it.
    if (!isFile(entry.Path))
        return AgentAcceptAction::CloseTab;
    return openDocument->CurrentText == readTextDetectingBom(entry.Path)
               ? AgentAcceptAction::MarkTabSaved
               : AgentAcceptAction::LeaveTab;
}

void restoreAgentChange(const AgentUndoEntry &entry) {
    // An entry with empty content still holds a value, so a file that was empty is written back;
    // only an entry without a value leads to the deletion.
    if (entry.OriginalContent)
        writeTextReplacingFile(entry.Path, *entry.OriginalContent);
    else if (isFile(entry.Path))
        deleteFileIfExists(entry.Path);
}

// Works after the fact: the disk already holds the new state, so the old one has to come from the
// update.
AssistantFileChange recordAssistantFileChange(AgentChangeList &changes,
                                              const QString &workspaceRoot,
                                              const AssistantStreamUpdate &update,
                                              const OpenDocumentLookup &openDocumentOf) {
    AssistantFileChange change;
    try {
        change.Path = ResolveAssistantPath(workspaceRoot, update.FilePath.value_or(QString()));
    } catch (const InvalidOperationError &) {
        // The default Kind, OutsideWorkspace, is returned and nothing has been recorded.
        return change;
    }
    // Recorded before the disk and the tab are looked at, so a removed file and one whose tab is
    // kept also have an entry for Undo.
    changes.recordChange(workspaceRoot, change.Path, update.OriginalContent);
    if (!isFile(change.Path)) {
        change.Kind = AssistantFileChangeKind::Removed;
        change.Status = assistantRemovedStatus(QFileInfo(change.Path).fileName());
        return change;
    }
    change.FileText = readTextDetectingBom(change.Path);
    const std::optional<OpenDocumentState> openDocument = openDocumentOf(change.Path);
    // The tab has edits of its own when it matches neither the old nor the new text. With "a"
    // recorded and "b" on disk, a tab holding "a" is merely behind and one holding "b" is up to
    // date, so both give Changed; a tab holding "c" is kept.
    if (openDocument && update.OriginalContent &&
        openDocument->CurrentText != *update.OriginalContent &&
        openDocument->CurrentText != change.FileText) {
        change.Kind = AssistantFileChangeKind::UnsavedTabKept;
        change.Status = assistantChangeKeptOutStatus(openDocument->Name);
        return change;
    }
    change.Kind = AssistantFileChangeKind::Changed;
    return change;
}

} // namespace Morvane
