/*
 * Drives changes made by the assistant through the main window and checks that the file, its
 * editor tab, the undo entries and the Undo and Accept buttons agree. Changes enter either as tool
 * calls or as a FileChanged update about a file already altered on disk. Each changed path gets
 * one entry with its original text; Accept keeps the new text and Undo brings back the old one.
 * Both refuse while a changed tab holds later edits.
 */
#include "AgentWindowTestSupport.h"

#include "ProgramTestSupport.h"

#include "assistant/AssistantStreamUpdate.h"
#include "editor/TextEditor.h"
#include "workbench/DocumentTab.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::AgentWindowTest;

class AgentChanges : public AgentWindowTest {
protected:
    QPushButton *undoButton() { return control<QPushButton>("AssistantUndoButton"); }
    QPushButton *acceptButton() { return control<QPushButton>("AssistantAcceptButton"); }
    // Not the opposite of changeButtonsHidden: with one button hidden or disabled, both functions
    // can return false. isHidden looks at the button's own state, so the result does not depend on
    // whether its parents are on screen.
    bool changeButtonsShown() {
        return !undoButton()->isHidden() && undoButton()->isEnabled() &&
               !acceptButton()->isHidden() && acceptButton()->isEnabled();
    }
    bool changeButtonsHidden() { return undoButton()->isHidden() && acceptButton()->isHidden(); }
    // Lets the work started by the click finish before the caller checks its outcome.
    void clickAndSettle(QPushButton *button) {
        button->click();
        settle();
    }
    QString replace(const QString &path, const QString &oldText, const QString &newText) {
        return callTool(u"replace_in_file"_s,
                        {{u"path"_s, path}, {u"old_text"_s, oldText}, {u"new_text"_s, newText}});
    }
    QString create(const QString &path, const QString &content) {
        return callTool(u"create_file"_s, {{u"path"_s, path}, {u"content"_s, content}});
    }
    // Edits through a separate cursor on the document, so the editor's caret and selection play no
    // part.
    static void typeInto(MainWindow::DocumentTab &document, const QString &text) {
        QTextCursor end(document.Editor->document());
        end.movePosition(QTextCursor::End);
        end.insertText(text);
    }
    // Removes as many characters from the end as the text has, without comparing them. Pass
    // exactly what typeInto appended last.
    static void removeTyped(MainWindow::DocumentTab &document, const QString &text) {
        QTextCursor end(document.Editor->document());
        end.movePosition(QTextCursor::End);
        end.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, int(text.size()));
        end.removeSelectedText();
    }
    QString tabText(const MainWindow::DocumentTab &document) {
        auto *tabs = control<QTabWidget>("EditorTabControl");
        // The tab is looked up by its widget, so the result stays right when tabs are opened or
        // moved.
        return tabs->tabText(tabs->indexOf(document.Tab));
    }
    // Imitates an assistant that has written the file itself: the caller prepares the file on disk
    // first, and this only announces the change along with the earlier text.
    void applyFileChange(const QString &path, std::optional<QString> originalContent) {
        AssistantStreamUpdate update;
        update.Kind = AssistantStreamUpdateKind::FileChanged;
        update.Text = u"Changed "_s + QFileInfo(path).fileName();
        update.FilePath = path;
        update.OriginalContent = std::move(originalContent);
        // The coroutine uses its captures through the temporary lambda, which lives until the end
        // of this statement. The wait therefore has to stay in the same statement.
        DebugTests::awaitTask([&]() -> QCoro::Task<bool> {
            co_await window().ApplyAssistantFileChangeAsync(update);
            co_return true;
        }());
    }
};

TEST_F(AgentChanges, TheButtonsCanBeClickedExactlyWhileChangesArePending) {
    EXPECT_FALSE(undoButton()->isEnabled());
    EXPECT_FALSE(acceptButton()->isEnabled());
    openWorkspaceDocument();
    EXPECT_EQ(create(u"b.mv"_s, u"Print(2)\n"_s), u"Created and opened b.mv in the editor."_s);
    EXPECT_TRUE(changeButtonsShown());
    clickAndSettle(acceptButton());
    EXPECT_TRUE(changeButtonsHidden());
}

TEST_F(AgentChanges, ReplaceChangesEveryOccurrenceAndTheOpenTabShowsItDirty) {
    const QString path = writeAt(inWorkspace(u"a.mv"_s), "x = 1\nx = 1\ny = x = 1\n");
    openFiles({path});
    MainWindow::DocumentTab &document = *window().FindDocumentByPath(path);

    // The third match lies inside "y = x = 1", so matching works on plain text and not on whole
    // lines.
    EXPECT_EQ(replace(u"a.mv"_s, u"x = 1"_s, u"z"_s),
              u"Replaced 3 occurrence(s) in "_s + path + u"."_s);
    EXPECT_EQ(readAt(path), "z\nz\ny = z\n");
    EXPECT_EQ(document.CurrentText, u"z\nz\ny = z\n"_s);
    // The tab is dirty although the file already holds the same text: the mark stands for a change
    // not yet accepted.
    EXPECT_TRUE(document.IsDirty);
    EXPECT_EQ(tabText(document), u"a.mv*"_s);
    EXPECT_TRUE(changeButtonsShown());
    ASSERT_EQ(window().agentChanges().entries().size(), 1u);
    // The entry keeps the complete earlier text, not the replaced pieces, so undo can write it
    // back whole.
    EXPECT_EQ(window().agentChanges().entries()[0],
              (AgentUndoEntry{path, u"x = 1\nx = 1\ny = x = 1\n"_s}));
    EXPECT_EQ(replace(u"a.mv"_s, u"absent"_s, u"z"_s), u"No replacements were made."_s);
}

TEST_F(AgentChanges, UnsavedEditsInTheTabAreNeverOverwritten) {
    const QString path = writeAt(inWorkspace(u"a.mv"_s), "x = 1\n");
    openFiles({path});
    MainWindow::DocumentTab &document = *window().FindDocumentByPath(path);
    typeInto(document, u"typed\n"_s);

    // Both tools give the same refusal, and it leaves the file, the tab and the list of entries as
    // they were.
    const QString refusal = u"Could not change a.mv because its editor tab has unsaved changes."_s;
    EXPECT_EQ(replace(u"a.mv"_s, u"x"_s, u"y"_s), refusal);
    EXPECT_EQ(create(u"a.mv"_s, u"new"_s), refusal);
    EXPECT_EQ(readAt(path), "x = 1\n");
    EXPECT_EQ(document.CurrentText, u"x = 1\ntyped\n"_s);
    EXPECT_TRUE(window().agentChanges().isEmpty());
    EXPECT_FALSE(changeButtonsShown());

    // Once the file is gone the tab holds the only copy of its text.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(create(u"a.mv"_s, u"new"_s), refusal);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(document.CurrentText, u"x = 1\ntyped\n"_s);
    EXPECT_TRUE(window().agentChanges().isEmpty());
}

TEST_F(AgentChanges, AFileWithWindowsLineEndsIsChangedAndKeepsThem) {
    const QString path = writeAt(inWorkspace(u"a.mv"_s), "x = 1\r\ny = 2\r\n");
    openFiles({path});
    MainWindow::DocumentTab &document = *window().FindDocumentByPath(path);
    EXPECT_EQ(replace(u"a.mv"_s, u"y = 2"_s, u"y = 3"_s),
              u"Replaced 1 occurrence(s) in "_s + path + u"."_s);
    EXPECT_EQ(readAt(path), "x = 1\r\ny = 3\r\n");
    // The editor text has plain line feeds while the file keeps its carriage returns. Accept below
    // still succeeds, so this difference does not count as an unsaved edit.
    EXPECT_EQ(document.CurrentText, u"x = 1\ny = 3\n"_s);
    clickAndSettle(acceptButton());
    EXPECT_EQ(status(), u"Accepted 1 agent change(s)."_s);
    EXPECT_FALSE(document.IsDirty);
}

TEST_F(AgentChanges, ReplaceOpensAFileThatWasNotOpen) {
    openWorkspaceDocument();
    const QString path = writeAt(inWorkspace(u"b.mv"_s), "x = 1\n");
    // This call passes the full path, where the other replace tests pass one relative to the
    // workspace.
    EXPECT_EQ(replace(path, u"1"_s, u"2"_s), u"Replaced 1 occurrence(s) in "_s + path + u"."_s);
    MainWindow::DocumentTab *document = window().GetCurrentDocument();
    ASSERT_EQ(document, window().FindDocumentByPath(path));
    EXPECT_EQ(document->CurrentText, u"x = 2\n"_s);
    // Although the tab was only just opened, it is dirty because the change is still pending.
    EXPECT_TRUE(document->IsDirty);
}

TEST_F(AgentChanges, UndoOfACreatedFileClosesItsTabWithoutAskingAndDeletesTheFile) {
    openWorkspaceDocument();
    const QString path = inWorkspace(u"new/b.mv"_s);
    EXPECT_EQ(create(u"new/b.mv"_s, u"Print(2)\n"_s), u"Created and opened b.mv in the editor."_s);
    ASSERT_NE(window().FindDocumentByPath(path), nullptr);
    EXPECT_EQ(window().GetCurrentDocument(), window().FindDocumentByPath(path));
    // The empty original marks a file that did not exist before, which is why undo deletes it
    // instead of writing text.
    EXPECT_EQ(window().agentChanges().entries(), (std::vector<AgentUndoEntry>{{path, {}}}));
    EXPECT_TRUE(changeButtonsShown());

    clickAndSettle(undoButton());
    EXPECT_EQ(status(), u"Undid 1 agent change(s)."_s);
    EXPECT_EQ(window().FindDocumentByPath(path), nullptr);
    // Closing the tab asks nothing about saving, since the file it shows is being removed.
    EXPECT_TRUE(saveChangesPrompt->askedAbout.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(window().agentChanges().isEmpty());
    EXPECT_TRUE(changeButtonsHidden());
}

TEST_F(AgentChanges, TwoEditsKeepOneEntryAndUndoRestoresTheFirstText) {
    openWorkspaceDocument();
    const QString path = writeAt(inWorkspace(u"a.mv"_s), "first\n");
    EXPECT_EQ(replace(u"a.mv"_s, u"first"_s, u"second"_s),
              u"Replaced 1 occurrence(s) in "_s + path + u"."_s);
    // create_file also replaces an existing file, and its reply is the same as for a new one.
    EXPECT_EQ(create(u"a.mv"_s, u"third\n"_s), u"Created and opened a.mv in the editor."_s);
    // The second change to a path leaves its entry alone. Were the text replaced by "second", undo
    // could no longer get back to "first".
    EXPECT_EQ(window().agentChanges().entries(),
              (std::vector<AgentUndoEntry>{{path, u"first\n"_s}}));
    MainWindow::DocumentTab &document = *window().FindDocumentByPath(path);
    EXPECT_EQ(document.CurrentText, u"third\n"_s);

    clickAndSettle(undoButton());
    EXPECT_EQ(status(), u"Undid 1 agent change(s)."_s);
    EXPECT_EQ(readAt(path), "first\n");
    EXPECT_EQ(document.CurrentText, u"first\n"_s);
    // Undo resets the saved text as well as the current one, which clears the dirty mark and the
    // star on the tab.
    EXPECT_EQ(document.SavedText, u"first\n"_s);
    EXPECT_FALSE(document.IsDirty);
    EXPECT_EQ(tabText(document), u"a.mv"_s);
}

TEST_F(AgentChanges, AcceptAndUndoRefuseWhileAChangedTabWasEditedAfterwards) {
    openWorkspaceDocument();
    const QString path = writeAt(inWorkspace(u"a.mv"_s), "x = 1\n");
    replace(u"a.mv"_s, u"1"_s, u"2"_s);
    MainWindow::DocumentTab &document = *window().FindDocumentByPath(path);
    // The tab now differs from what the agent wrote, "x = 2", so accepting or undoing would have
    // to decide about the typed line too.
    typeInto(document, u"typed\n"_s);

    clickAndSettle(acceptButton());
    EXPECT_EQ(status(), u"Cannot accept while a.mv has unsaved edits."_s);
    clickAndSettle(undoButton());
    EXPECT_EQ(status(), u"Cannot undo while a.mv has unsaved edits."_s);
    // A refusal keeps the entry and the buttons, so the user can sort out the tab and try again.
    EXPECT_EQ(window().agentChanges().entries().size(), 1u);
    EXPECT_TRUE(changeButtonsShown());
    EXPECT_EQ(readAt(path), "x = 2\n");

    // Taking the typed text out again is enough for Accept to work: what counts is the present
    // text, not that an edit once took place.
    removeTyped(document, u"typed\n"_s);
    EXPECT_EQ(document.CurrentText, u"x = 2\n"_s);
    clickAndSettle(acceptButton());
    EXPECT_EQ(status(), u"Accepted 1 agent change(s)."_s);
    EXPECT_EQ(readAt(path), "x = 2\n");
    EXPECT_FALSE(document.IsDirty);
    // Accept makes the agent's text the saved one; the file already had it.
    EXPECT_EQ(document.SavedText, u"x = 2\n"_s);
    EXPECT_EQ(tabText(document), u"a.mv"_s);
    EXPECT_TRUE(window().agentChanges().isEmpty());
    EXPECT_TRUE(changeButtonsHidden());
}

TEST_F(AgentChanges, UndoTouchesNothingOnceAChangedPathLeadsOutOfTheWorkspace) {
    openWorkspaceDocument();
    create(u"sub/x.mv"_s, u"created\n"_s);
    control<QTabWidget>("EditorTabControl")
        ->setCurrentWidget(window().FindDocumentByPath(inWorkspace(u"main.mv"_s))->Tab);
    // The folder on the way becomes a link to a folder outside holding a file of that name.
    ASSERT_TRUE(QDir().rename(inWorkspace(u"sub"_s), filePath(u"elsewhere"_s)));
    ASSERT_TRUE(QFile::link(filePath(u"elsewhere"_s), inWorkspace(u"sub"_s)));

    clickAndSettle(undoButton());
    EXPECT_EQ(status(), u"Operation failed."_s);
    EXPECT_TRUE(output().endsWith(u"Operation failed: path '"_s + inWorkspace(u"sub/x.mv"_s) +
                                  u"' is outside the workspace folder."_s))
        << output().toStdString();
    // The outside file, the tab, the entry and the buttons all remain, so the failed undo has not
    // done half of its work.
    EXPECT_EQ(readAt(filePath(u"elsewhere/x.mv"_s)), "created\n");
    EXPECT_NE(window().FindDocumentByPath(inWorkspace(u"sub/x.mv"_s)), nullptr);
    EXPECT_EQ(window().agentChanges().entries().size(), 1u);
    EXPECT_TRUE(changeButtonsShown());
}

TEST_F(AgentChanges, ACopilotChangeIsRecordedAndShownUnlessTheTabHoldsEditsOfItsOwn) {
    openWorkspaceDocument();
    const QString edited = writeAt(inWorkspace(u"edited.mv"_s), "before\n");
    openFiles({edited});
    MainWindow::DocumentTab &editedDocument = *window().FindDocumentByPath(edited);
    typeInto(editedDocument, u"mine\n"_s);
    // The file changes on disk while the tab holds "mine", so there are now two different texts
    // for one path.
    writeAt(edited, "agent\n");
    applyFileChange(edited, u"before\n"_s);
    EXPECT_EQ(status(), u"Assistant changed edited.mv on disk; its tab has unsaved edits and was "
                        "not overwritten."_s);
    EXPECT_EQ(editedDocument.CurrentText, u"before\nmine\n"_s);
    // The change is recorded even though the tab was not updated, with the text from before the
    // assistant's write and without the user's line.
    EXPECT_EQ(window().agentChanges().entries(),
              (std::vector<AgentUndoEntry>{{edited, u"before\n"_s}}));

    const QString closed = writeAt(inWorkspace(u"closed.mv"_s), "agent\n");
    // No tab shows this file, so it is opened, made current and marked dirty like a file changed
    // by a tool call.
    applyFileChange(closed, u"before\n"_s);
    EXPECT_EQ(status(), u"Assistant changed closed.mv. Accept or undo the change."_s);
    MainWindow::DocumentTab *closedDocument = window().GetCurrentDocument();
    ASSERT_EQ(closedDocument, window().FindDocumentByPath(closed));
    EXPECT_EQ(closedDocument->CurrentText, u"agent\n"_s);
    EXPECT_TRUE(closedDocument->IsDirty);

    // No file was written at this path, so the update is reported as a removal. Its original text
    // is still recorded, which makes three entries.
    applyFileChange(inWorkspace(u"gone.mv"_s), u"was here\n"_s);
    EXPECT_EQ(status(), u"Assistant removed gone.mv. Accept or undo the change."_s);
    EXPECT_EQ(window().agentChanges().entries().size(), 3u);
    EXPECT_TRUE(changeButtonsShown());

    const QString outside = writeAt(filePath(u"outside.mv"_s), "agent\n");
    const QString statusBefore = status();
    const int tabsBefore = int(window().openDocuments().size());
    // A file outside the workspace is ignored, whether named by its full path or by a relative one
    // that climbs out: no entry, no tab and no new status.
    applyFileChange(outside, u"before\n"_s);
    applyFileChange(u"../outside.mv"_s, u"before\n"_s);
    EXPECT_EQ(window().agentChanges().entries().size(), 3u);
    EXPECT_EQ(int(window().openDocuments().size()), tabsBefore);
    EXPECT_EQ(window().FindDocumentByPath(outside), nullptr);
    EXPECT_EQ(status(), statusBefore);
}

} // namespace
} // namespace Morvane
