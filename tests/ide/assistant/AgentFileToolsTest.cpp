/*
 * Checks the file side of the assistant: reading and writing text, replacing, creating, and
 * undoing or accepting what was changed. The edits follow a fixed order: a record function first
 * saves the old text in an AgentChangeList, then the write function changes the file, and later
 * restoreAgentChange puts the old state back. Most functions also take the state of the file's
 * editor tab, because a tab with unsaved text stops an edit. The tests work on real files in a
 * ScratchFolder and compare the bytes on disk.
 */
#include "AssistantTestSupport.h"
#include "ScratchFolder.h"

#include "assistant/AgentFileTools.h"
#include "assistant/AssistantWorkspace.h"
#include "codegen/BuildFileSystem.h"

#include "support/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Morvane;
using namespace AssistantTests;
using namespace Qt::Literals::StringLiterals;

namespace Morvane {

// Placed in the namespace of AgentUndoEntry, because the test library finds a printer through the
// type's own namespace.
inline void PrintTo(const AgentUndoEntry &entry, std::ostream *out) {
    *out << entry.toString().toStdString();
}

} // namespace Morvane

namespace {

// An open tab, given by its title and the text it holds now. The title is what messages show.
std::optional<OpenDocumentState> tab(const QString &name, const QString &text) {
    return OpenDocumentState{name, text};
}

// The file has no open tab, so there is no unsaved text to protect.
const std::optional<OpenDocumentState> noTab;

// The full refusal text. The record and write functions answer with the same words.
QString unsaved(const QString &name) {
    return u"Could not change "_s + name + u" because its editor tab has unsaved changes."_s;
}

TEST(TextFileDetectingBomTest, ByteOrderMarksAreHonouredAndNeverWritten) {
    const ScratchFolder folder;
    struct Case {
        QByteArray bytes;
        QString text;
    };
    // The same kind of text as UTF-8 with and without a mark, as UTF-16 in both byte orders, and
    // as an empty file. The mark is never part of the text. The UTF-16 rows pass their length of
    // 8, because they contain zero bytes that would otherwise end the string early.
    const Case cases[] = {
        {"\xEF\xBB\xBFPrint \xC3\xA9", u"Print \u00e9"_s},
        {"Print \xC3\xA9", u"Print \u00e9"_s},
        {QByteArray("\xFF\xFEP\0r\0\xE9\0", 8), u"Pr\u00e9"_s},
        {QByteArray("\xFE\xFF\0P\0r\0\xE9", 8), u"Pr\u00e9"_s},
        {"", QString()},
    };
    for (const Case &c : cases) {
        const QString path = folder.write(u"text.mv"_s, c.bytes);
        EXPECT_EQ(readTextDetectingBom(path), c.text) << c.bytes.toHex().toStdString();
    }

    const QString path = folder.path(u"text.mv"_s);
    // Writing uses UTF-8 without a mark and leaves the line break as it is, so \r\n stays two
    // bytes.
    writeTextReplacingFile(path, u"\u00e9\r\nx"_s);
    EXPECT_EQ(readBytes(path), QByteArray("\xC3\xA9\r\nx"));

    // A missing parent folder is an error and is not created by this function. writeCreatedFile,
    // tested further down, does create folders.
    EXPECT_THROW(writeTextReplacingFile(folder.path(u"missing/x.mv"_s), u"x"_s), IoError);
    EXPECT_FALSE(QFileInfo::exists(folder.path(u"missing"_s)));
    EXPECT_THROW(readTextDetectingBom(folder.path(u"missing.mv"_s)), FileNotFoundError);
}

TEST(AgentFileToolsTest, ReadFileAnswersTheTextOrFileNotFound) {
    const ScratchFolder folder;
    const QString path = folder.write(u"src/a.mv"_s, "\xEF\xBB\xBFPrint 1\n");
    EXPECT_EQ(readWorkspaceFile(ResolveAssistantPath(folder.root(), u"src/a.mv"_s)),
              u"Print 1\n"_s);
    // A folder gets the same answer as a missing file. Both come back as text and not as an
    // exception.
    EXPECT_EQ(readWorkspaceFile(folder.path(u"src"_s)),
              u"File not found: "_s + folder.path(u"src"_s));
    EXPECT_EQ(readWorkspaceFile(folder.path(u"b.mv"_s)),
              u"File not found: "_s + folder.path(u"b.mv"_s));
}

TEST(AgentFileToolsTest, OccurrencesAreCountedWithoutOverlap) {
    struct Case {
        QString text;
        QString value;
        qsizetype count;
    };
    // The search goes on after the end of a match, so "aaaa" holds "aa" twice and "aaa" holds it
    // once. An empty value counts as zero, and case matters.
    const Case cases[] = {
        {u"a b a b a"_s, u"a"_s, 3}, {u"aaaa"_s, u"aa"_s, 2}, {u"aaa"_s, u"aa"_s, 1},
        {u"abc"_s, u""_s, 0},        {u"abc"_s, u"B"_s, 0},   {u""_s, u"x"_s, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CountOccurrences(c.text, c.value), c.count) << c.text.toStdString();
}

TEST(AgentFileToolsTest, ReplaceChangesEveryOccurrenceAndRecordsTheTextBefore) {
    const ScratchFolder folder;
    const QString path = folder.write(u"a.mv"_s, "x = 1\nx = x + 1\n");
    AgentChangeList changes;
    // Has to run before the replacement, since it takes the text to restore from the file on disk.
    // A result of nullopt means the edit may go ahead; otherwise it holds the reason for refusing.
    EXPECT_EQ(recordBeforeReplace(changes, folder.root(), path, u"x"_s, noTab), std::nullopt);
    const FileReplacement replaced = replaceInFile(path, u"x"_s, u"score"_s, noTab);
    // One x on the first line and two on the second make three.
    EXPECT_EQ(replaced.Answer, u"Replaced 3 occurrence(s) in "_s + path + u"."_s);
    EXPECT_EQ(replaced.WrittenText, u"score = 1\nscore = score + 1\n"_s);
    EXPECT_EQ(readBytes(path), "score = 1\nscore = score + 1\n");

    // A second edit keeps the entry of the first.
    EXPECT_EQ(recordBeforeReplace(changes, folder.root(), path, u"1"_s, noTab), std::nullopt);
    // This tab holds the same text as the file, so it has no unsaved changes and does not block
    // the edit.
    replaceInFile(path, u"1"_s, u"2"_s, tab(u"a.mv"_s, u"score = 1\nscore = score + 1\n"_s));
    // The single entry still holds the text from before the first edit, so one undo takes back
    // both.
    EXPECT_EQ(changes.entries(), (std::vector<AgentUndoEntry>{{path, u"x = 1\nx = x + 1\n"_s}}));
    // Throws if a recorded path leads out of its workspace, so it is called before anything is
    // restored.
    changes.requireInsideWorkspaces();
    restoreAgentChange(changes.entries().front());
    EXPECT_EQ(readBytes(path), "x = 1\nx = x + 1\n");
}

TEST(AgentFileToolsTest, ReplaceRefusesWithoutTouchingTheFileOrTheList) {
    const ScratchFolder folder;
    const QString path = folder.write(u"a.mv"_s, "x = 1\n");
    const QString missing = folder.path(u"b.mv"_s);
    struct Case {
        QString path;
        QString oldText;
        std::optional<OpenDocumentState> openDocument;
        QString answer;
    };
    // In order: no such file, a tab that differs from the disk, a text that does not occur, and an
    // empty search text. The last two share an answer.
    const Case cases[] = {
        {missing, u"x"_s, noTab, u"File not found: "_s + missing},
        {path, u"x"_s, tab(u"a.mv"_s, u"x = 2\n"_s), unsaved(u"a.mv"_s)},
        {path, u"y"_s, noTab, u"No replacements were made."_s},
        {path, u""_s, noTab, u"No replacements were made."_s},
    };
    // A new list for each row shows that the refused edit itself recorded nothing. Both functions
    // are called, because each makes the checks on its own and must give the same answer.
    for (const Case &c : cases) {
        AgentChangeList changes;
        EXPECT_EQ(recordBeforeReplace(changes, folder.root(), c.path, c.oldText, c.openDocument),
                  c.answer);
        EXPECT_TRUE(changes.isEmpty());
        const FileReplacement replaced = replaceInFile(c.path, c.oldText, u"z"_s, c.openDocument);
        EXPECT_EQ(replaced.Answer, c.answer);
        EXPECT_EQ(replaced.WrittenText, std::nullopt);
        EXPECT_EQ(readBytes(path), "x = 1\n");
    }
}

TEST(AgentFileToolsTest, ANewFileInANewFolderIsRecordedAsCreatedAndUndoDeletesIt) {
    const ScratchFolder folder;
    const QString path = ResolveAssistantPath(folder.root(), u"levels/one/start.mv"_s);
    AgentChangeList changes;
    EXPECT_EQ(recordBeforeCreate(changes, folder.root(), path, noTab), std::nullopt);
    EXPECT_EQ(writeCreatedFile(path, u"Print 1"_s, noTab), std::nullopt);
    EXPECT_EQ(readBytes(path), "Print 1");
    // An entry without a text means the file did not exist before, so undoing it deletes the file.
    EXPECT_EQ(changes.entries(), (std::vector<AgentUndoEntry>{{path, std::nullopt}}));

    restoreAgentChange(changes.entries().front());
    EXPECT_FALSE(QFileInfo::exists(path));
    // A second undo finds the file already gone and must do nothing, without throwing.
    restoreAgentChange(changes.entries().front());

    // A create_file that failed on a folder still leaves an entry; its Undo spares the folder.
    const QString folderPath = folder.path(u"levels/one"_s);
    changes.recordCreation(folder.root(), folderPath);
    // Undoing start.mv removed the file but not the folders made for it, so levels/one still
    // exists and cannot be written as a file.
    EXPECT_THROW(writeCreatedFile(folderPath, u"x"_s, noTab), IoError);
    restoreAgentChange(changes.entries().back());
    EXPECT_TRUE(QFileInfo(folderPath).isDir());
}

TEST(AgentFileToolsTest, CreatingOverAFileRecordsItsTextUnlessItsTabHoldsOtherText) {
    const ScratchFolder folder;
    const QString path = folder.write(u"a.mv"_s, "old");
    AgentChangeList changes;
    EXPECT_EQ(recordBeforeCreate(changes, folder.root(), path, tab(u"a.mv"_s, u"edited"_s)),
              unsaved(u"a.mv"_s));
    EXPECT_TRUE(changes.isEmpty());
    // The write refuses by itself as well, and does not rely on the record step having been
    // called.
    EXPECT_EQ(writeCreatedFile(path, u"new"_s, tab(u"a.mv"_s, u"edited"_s)), unsaved(u"a.mv"_s));
    EXPECT_EQ(readBytes(path), "old");

    // Now the tab matches the file, so the old text is recorded and the file may be overwritten.
    EXPECT_EQ(recordBeforeCreate(changes, folder.root(), path, tab(u"a.mv"_s, u"old"_s)),
              std::nullopt);
    EXPECT_EQ(writeCreatedFile(path, u"new"_s, tab(u"a.mv"_s, u"old"_s)), std::nullopt);
    EXPECT_EQ(readBytes(path), "new");
    EXPECT_EQ(changes.entries(), (std::vector<AgentUndoEntry>{{path, u"old"_s}}));

    // Removed and created again: Undo, last entry first, deletes it and then restores it.
    QFile::remove(path);
    // The path already has an entry, but the file is missing again, so its creation gets a second
    // one. With only the first entry, the list would not show that the file had been removed in
    // between.
    EXPECT_EQ(recordBeforeCreate(changes, folder.root(), path, noTab), std::nullopt);
    EXPECT_EQ(changes.entries(),
              (std::vector<AgentUndoEntry>{{path, u"old"_s}, {path, std::nullopt}}));
}

TEST(AgentFileToolsTest, NothingOutsideTheWorkspaceIsReadWrittenOrRecorded) {
    const ScratchFolder folder;
    writeBytes(folder.outside() + u"/outside.mv"_s, "outside");
    folder.link(u"out"_s, folder.outside());
    // Four ways out: up through the parent folder, through a link to an existing file, through a
    // link to a file that does not exist yet, and by absolute path. The third shows that links are
    // followed even when the target is missing.
    for (const QString &path : {u"../outside/outside.mv"_s, u"out/outside.mv"_s, u"out/new.mv"_s,
                                folder.outside() + u"/outside.mv"_s})
        EXPECT_THROW(ResolveAssistantPath(folder.root(), path), InvalidOperationError);

    AgentChangeList changes;
    AssistantStreamUpdate update;
    update.Kind = AssistantStreamUpdateKind::FileChanged;
    update.FilePath = folder.path(u"out/outside.mv"_s);
    update.OriginalContent = u"before"_s;
    // The path is checked before the tab is looked up, so the lookup fails the test if it is
    // called at all.
    const AssistantFileChange change =
        recordAssistantFileChange(changes, folder.root(), update, [](const QString &) {
            ADD_FAILURE() << "no tab is looked up";
            return noTab;
        });
    EXPECT_EQ(change.Kind, AssistantFileChangeKind::OutsideWorkspace);
    EXPECT_THROW(
        changes.recordChange(folder.root(), folder.outside() + u"/outside.mv"_s, u"before"_s),
        InvalidOperationError);
    EXPECT_THROW(changes.recordCreation(folder.root(), folder.path(u"out/new.mv"_s)),
                 InvalidOperationError);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(readBytes(folder.outside() + u"/outside.mv"_s), "outside");
}

TEST(AgentFileToolsTest, UndoRefusesAPathThatHasComeToLeadOutOfTheWorkspace) {
    const ScratchFolder folder;
    const QString path = folder.write(u"src/a.mv"_s, "inside");
    writeBytes(folder.outside() + u"/a.mv"_s, "outside");
    AgentChangeList changes;
    // At this moment the path is inside the workspace, so recording it succeeds.
    EXPECT_EQ(recordBeforeReplace(changes, folder.root(), path, u"inside"_s, noTab), std::nullopt);
    // The real folder has to be gone before a link can take its name. After that the recorded path
    // is unchanged as text but leads outside, which is why the check is made again at undo time.
    ASSERT_TRUE(QDir(folder.path(u"src"_s)).removeRecursively());
    folder.link(u"src"_s, folder.outside());
    EXPECT_THROW(changes.requireInsideWorkspaces(), InvalidOperationError);
    EXPECT_EQ(readBytes(folder.outside() + u"/a.mv"_s), "outside");
}

TEST(AgentFileToolsTest, AConflictIsAChangedFilesTabThatDiffersFromWhatAcceptAndUndoExpect) {
    const ScratchFolder folder;
    const QString kept = folder.write(u"kept.mv"_s, "agent text");
    const QString gone = folder.path(u"gone.mv"_s);
    const QString closed = folder.write(u"closed.mv"_s, "agent text");
    AgentChangeList changes;
    // Three recorded changes: closed.mv has no tab, gone.mv no longer exists on disk, and kept.mv
    // is still there.
    changes.recordChange(folder.root(), closed, u"before"_s);
    changes.recordChange(folder.root(), gone, u"gone before"_s);
    changes.recordChange(folder.root(), kept, u"before"_s);

    // The expected tab text depends on the file. For kept.mv it is what is on disk; for gone.mv,
    // which has no file, it is the text recorded before the change. closed.mv has no tab and so
    // cannot conflict.
    std::map<QString, OpenDocumentState> tabs{
        {gone, {u"gone.mv"_s, u"gone before"_s}},
        {kept, {u"kept.mv"_s, u"agent text"_s}},
    };
    // Captures the map by reference, so the edits to the tabs below are seen by the next call.
    const OpenDocumentLookup lookup = [&](const QString &path) -> std::optional<OpenDocumentState> {
        const auto found = tabs.find(path);
        return found == tabs.end() ? noTab : std::optional(found->second);
    };
    EXPECT_EQ(findAgentChangeConflict(changes, lookup), std::nullopt);
    tabs[kept].CurrentText = u"edited later"_s;
    EXPECT_EQ(findAgentChangeConflict(changes, lookup), u"kept.mv"_s);
    // Both tabs are in conflict now, and only one name comes back: gone.mv, which was recorded
    // before kept.mv.
    tabs[gone].CurrentText = u"edited later"_s;
    EXPECT_EQ(findAgentChangeConflict(changes, lookup), u"gone.mv"_s);
}

TEST(AgentFileToolsTest, AcceptClosesTabsOfRemovedFilesAndMarksTabsThatShowTheFileSaved) {
    const ScratchFolder folder;
    const AgentUndoEntry present{folder.write(u"a.mv"_s, "agent"), u"before"_s};
    const AgentUndoEntry removed{folder.path(u"b.mv"_s), u"before"_s};
    // A tab equal to the file can be marked saved, while one with other text is left alone so that
    // its edits survive. If the file is gone, an open tab is closed.
    EXPECT_EQ(acceptActionFor(present, tab(u"a.mv"_s, u"agent"_s)),
              AgentAcceptAction::MarkTabSaved);
    EXPECT_EQ(acceptActionFor(present, tab(u"a.mv"_s, u"other"_s)), AgentAcceptAction::LeaveTab);
    EXPECT_EQ(acceptActionFor(present, noTab), AgentAcceptAction::LeaveTab);
    EXPECT_EQ(acceptActionFor(removed, tab(u"b.mv"_s, u"before"_s)), AgentAcceptAction::CloseTab);
    EXPECT_EQ(acceptActionFor(removed, noTab), AgentAcceptAction::LeaveTab);
}

TEST(AgentFileToolsTest, ACopilotChangeIsRecordedOnceAndSparesATabWithEditsOfItsOwn) {
    const ScratchFolder folder;
    const QString path = folder.write(u"a.mv"_s, "agent");
    AgentChangeList changes;
    std::optional<OpenDocumentState> openTab;
    // Returns whatever openTab holds at the time of the call, so assigning to it below changes the
    // tab the next update sees.
    const OpenDocumentLookup lookup = [&](const QString &) { return openTab; };
    const auto update = [&](const QString &filePath, std::optional<QString> original) {
        AssistantStreamUpdate result;
        result.Kind = AssistantStreamUpdateKind::FileChanged;
        result.FilePath = filePath;
        result.OriginalContent = std::move(original);
        return recordAssistantFileChange(changes, folder.root(), result, lookup);
    };

    // The relative path is resolved against the workspace root, and the change reports the full
    // path with the text now on disk.
    AssistantFileChange change = update(u"a.mv"_s, u"before"_s);
    EXPECT_EQ(change.Kind, AssistantFileChangeKind::Changed);
    EXPECT_EQ(change.Path, path);
    EXPECT_EQ(change.FileText, u"agent"_s);

    // The tab holds neither the text on disk nor the original, so it has edits of its own and must
    // not be overwritten.
    openTab = tab(u"a.mv"_s, u"mine"_s);
    change = update(path, u"before"_s);
    EXPECT_EQ(change.Kind, AssistantFileChangeKind::UnsavedTabKept);
    EXPECT_EQ(
        change.Status,
        u"Assistant changed a.mv on disk; its tab has unsaved edits and was not overwritten."_s);
    // The tab still shows the original text, so nothing is lost by updating it, although it
    // differs from the disk.
    openTab = tab(u"a.mv"_s, u"before"_s);
    EXPECT_EQ(update(path, u"before"_s).Kind, AssistantFileChangeKind::Changed);
    openTab = tab(u"a.mv"_s, u"mine"_s);
    // Without an original text there is nothing to compare the tab with, so the same tab is not
    // reported as unsaved here.
    EXPECT_EQ(update(path, std::nullopt).Kind, AssistantFileChangeKind::Changed);

    // This file was never written. A path that does not exist on disk is reported as removed.
    const QString created = folder.path(u"b.mv"_s);
    change = update(created, std::nullopt);
    EXPECT_EQ(change.Kind, AssistantFileChangeKind::Removed);
    EXPECT_EQ(change.Status, u"Assistant removed b.mv. Accept or undo the change."_s);

    // Four updates to a.mv left one entry, with the text from the first. The last of them, which
    // had no original, did not replace it.
    EXPECT_EQ(changes.entries(),
              (std::vector<AgentUndoEntry>{{path, u"before"_s}, {created, std::nullopt}}));
}

} // namespace
