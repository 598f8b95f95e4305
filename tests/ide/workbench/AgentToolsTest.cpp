/*
 * Calls the agent's tools by name with JSON arguments and compares the exact text they answer,
 * along with what they leave on disk and in the window. Each test writes its files into the test
 * folder, where "w" is the workspace, opens a document so that the tools have a folder to work in,
 * and then makes its calls. Order matters within a test: relative paths start in the current
 * document's folder, so opening or selecting a tab changes what the next call means. The answers
 * are compared whole, so a reworded answer fails here.
 */
#include "AgentWindowTestSupport.h"

#include "ProcessRights.h"
#include "ProgramTestSupport.h"

#include "assistant/AssistantWorkspace.h"
#include "editor/TextEditor.h"
#include "help/HelpTopicNames.h"
#include "workbench/DocumentTab.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::AgentWindowTest;

// The path is quoted as the caller gave it, not resolved: "../outside.mv" comes back as
// "../outside.mv".
QString outsideError(const QString &path) {
    return u"Tool error: path '"_s + path + u"' is outside the workspace folder."_s;
}

QJsonObject pathArgument(const QString &path) {
    return {{u"path"_s, path}};
}

class AgentTools : public AgentWindowTest {
protected:
    QTabWidget *tabs() { return control<QTabWidget>("EditorTabControl"); }
    // Accept and Undo can be clicked.
    bool changeButtonsShown() {
        // isHidden() tells whether the button itself was hidden, so the result does not depend on
        // whether the window around it is on screen.
        for (const char *name : {"AssistantUndoButton", "AssistantAcceptButton"}) {
            const auto *button = control<QPushButton>(name);
            if (button->isHidden() || !button->isEnabled())
                return false;
        }
        return true;
    }
    // Every tool that takes a path, called with it.
    QStringList callPathTools(const QString &path) {
        // A braced list is evaluated from left to right, so the calls run in this order: the file
        // is created before the replacement is tried on it, and the main file is set last.
        return {callTool(u"read_file"_s, pathArgument(path)),
                callTool(u"open_file"_s, pathArgument(path)),
                callTool(u"create_file"_s, {{u"path"_s, path}, {u"content"_s, u"new"_s}}),
                callTool(u"replace_in_file"_s,
                         {{u"path"_s, path}, {u"old_text"_s, u"1"_s}, {u"new_text"_s, u"2"_s}}),
                callTool(u"set_main_file"_s, pathArgument(path))};
    }
    // The answer is split and sorted so that the tests do not depend on the order in which folders
    // are walked. Upper case sorts before lower case, so "Bin/x.mv" comes before "src/a.mv". An
    // answer without matches becomes a list of one line, the message itself.
    QStringList searchLines(const QString &pattern, const QString &query) {
        const QString answer =
            callTool(u"search_workspace"_s, {{u"include_pattern"_s, pattern}, {u"query"_s, query}});
        QStringList lines = answer.split(u'\n');
        lines.sort();
        return lines;
    }
};

TEST_F(AgentTools, PathsOutsideTheWorkspaceAreRefusedByEveryToolAndNothingIsTouched) {
    openWorkspaceDocument();
    const QString outsideFile = writeAt(filePath(u"outside.mv"_s), "x = 1\n");
    writeAt(filePath(u"outside/f.mv"_s), "x = 1\n");
    // link() takes the target first. Both links lie in the workspace by name but lead out of it,
    // so a check of the path's text alone would let them through.
    ASSERT_TRUE(QFile::link(outsideFile, inWorkspace(u"link.mv"_s)));
    ASSERT_TRUE(QFile::link(filePath(u"outside"_s), inWorkspace(u"linked"_s)));

    // The paths leave in different ways: by a parent step, as an absolute path, through a linked
    // file, through a linked folder to an old and to a new file, into a folder that does not
    // exist, and by a detour. In the last one "sub/.." cancels out and the second ".." leaves "w",
    // although "sub" was never made.
    for (const QString &path :
         {u"../outside.mv"_s, outsideFile, u"link.mv"_s, u"linked/f.mv"_s, u"linked/new.mv"_s,
          u"../fresh/new.mv"_s, u"sub/../../outside.mv"_s}) {
        SCOPED_TRACE(path.toStdString());
        const QStringList answers = callPathTools(path);
        for (const QString &answer : answers)
            EXPECT_EQ(answer, outsideError(path));
    }
    // A replacement that got through would leave "x = 2" and a creation "new", so the unchanged
    // bytes rule out both.
    EXPECT_EQ(readAt(outsideFile), "x = 1\n");
    EXPECT_EQ(readAt(filePath(u"outside/f.mv"_s)), "x = 1\n");
    EXPECT_FALSE(QFileInfo::exists(filePath(u"outside/new.mv"_s)));
    // A refused creation must not leave the parent folders of the new file behind either.
    EXPECT_FALSE(QFileInfo::exists(filePath(u"fresh"_s)));
    EXPECT_EQ(window().openDocuments().size(), 1u) << "nothing was opened";
    EXPECT_EQ(window().mainDocument(), nullptr);
    EXPECT_TRUE(window().agentChanges().isEmpty());
    EXPECT_FALSE(changeButtonsShown());
}

TEST_F(AgentTools, PathsInsideTheWorkspaceWorkRelativeAbsoluteAndInNewFolders) {
    openWorkspaceDocument();
    // Kept so that the test can return to main.mv, whose folder is the workspace, after the tools
    // have opened other tabs.
    QWidget *mainTab = window().GetCurrentDocument()->Tab;
    const QString source = writeAt(inWorkspace(u"src/a.mv"_s), "x = 1\n");
    const QString fresh = inWorkspace(u"new/sub/b.mv"_s);
    // This link stays inside the workspace, so it is followed and read like the file itself.
    ASSERT_TRUE(QFile::link(source, inWorkspace(u"alias.mv"_s)));

    EXPECT_EQ(callTool(u"read_file"_s, pathArgument(u"src/a.mv"_s)), u"x = 1\n"_s);
    EXPECT_EQ(callTool(u"read_file"_s, pathArgument(source)), u"x = 1\n"_s);
    EXPECT_EQ(callTool(u"read_file"_s, pathArgument(u"alias.mv"_s)), u"x = 1\n"_s);
    // A missing file in the workspace passes the folder check and gets each tool's own message,
    // with the full path in place of the relative one that was given.
    EXPECT_EQ(callTool(u"read_file"_s, pathArgument(u"new/sub/b.mv"_s)),
              u"File not found: "_s + fresh);
    EXPECT_EQ(callTool(u"open_file"_s, pathArgument(u"new/sub/b.mv"_s)),
              u"Failed to open file: "_s + fresh);
    EXPECT_EQ(callTool(u"replace_in_file"_s, {{u"path"_s, u"new/sub/b.mv"_s},
                                              {u"old_text"_s, u"1"_s},
                                              {u"new_text"_s, u"2"_s}}),
              u"File not found: "_s + fresh);
    EXPECT_EQ(callTool(u"set_main_file"_s, pathArgument(u"new/sub/b.mv"_s)),
              u"Could not open file: "_s + fresh);
    EXPECT_TRUE(window().agentChanges().isEmpty());

    // The folders "new" and "new/sub" do not exist yet, so this works only if the tool makes them.
    EXPECT_EQ(callTool(u"create_file"_s,
                       {{u"path"_s, u"new/sub/b.mv"_s}, {u"content"_s, u"Print(2)\n"_s}}),
              u"Created and opened b.mv in the editor."_s);
    EXPECT_EQ(readAt(fresh), "Print(2)\n");
    // b.mv is the current document now: relative paths start in its folder.
    EXPECT_EQ(callTool(u"set_main_file"_s, pathArgument(u"b.mv"_s)), u"Main file set to b.mv."_s);
    EXPECT_EQ(window().mainDocument(), window().FindDocumentByPath(fresh));

    // With b.mv current the workspace would be "w/new/sub", and src/a.mv would lie outside it.
    tabs()->setCurrentWidget(mainTab);
    EXPECT_EQ(callTool(u"open_file"_s, pathArgument(source)), u"Opened a.mv in the editor."_s);
    EXPECT_EQ(window().GetCurrentDocument(), window().FindDocumentByPath(source));
    // Opening a.mv made "w/src" the starting folder, where this relative path would mean
    // "w/src/src/a.mv". Selecting main.mv again makes it lead to the file that is already open.
    tabs()->setCurrentWidget(mainTab);
    EXPECT_EQ(callTool(u"open_file"_s, pathArgument(u"src/../src/a.mv"_s)),
              u"Opened a.mv in the editor."_s);
    EXPECT_EQ(window().openDocuments().size(), 3u) << "the open tab is reused";
}

TEST_F(AgentTools, TheWorkspaceIsTheCurrentDocumentsFolderElseTheMainFilesAndNeverTheProcesss) {
    // Three files share the relative path src/a.mv, in the test folder, in "w" and in "other".
    // Each has its own text, so the answer tells which folder was taken.
    writeAt(filePath(u"src/a.mv"_s), "in the process's folder\n");
    const QString noProject = u"Tool error: open a file of the project first."_s;
    // With neither an open document nor a main file, all of these tools give the same refusal, the
    // shell command included. The checks below look for b.mv and "ran" in the test folder, where a
    // fallback would have put them.
    for (const QString &answer :
         {callTool(u"read_file"_s, pathArgument(u"src/a.mv"_s)),
          callTool(u"search_workspace"_s, {{u"query"_s, u"folder"_s}}),
          callTool(u"open_file"_s, pathArgument(u"src/a.mv"_s)),
          callTool(u"create_file"_s, {{u"path"_s, u"b.mv"_s}, {u"content"_s, u"x"_s}}),
          callTool(u"replace_in_file"_s,
                   {{u"path"_s, u"src/a.mv"_s}, {u"old_text"_s, u"in"_s}, {u"new_text"_s, u"x"_s}}),
          callTool(u"set_main_file"_s, pathArgument(u"src/a.mv"_s)),
          callTool(u"run_command"_s, {{u"command"_s, u"touch ran"_s}})})
        EXPECT_EQ(answer, noProject);
    EXPECT_FALSE(QFileInfo::exists(filePath(u"b.mv"_s)));
    EXPECT_FALSE(QFileInfo::exists(filePath(u"ran"_s)));
    EXPECT_EQ(readAt(filePath(u"src/a.mv"_s)), "in the process's folder\n");
    EXPECT_TRUE(window().openDocuments().empty());

    writeAt(inWorkspace(u"src/a.mv"_s), "in the workspace\n");
    writeAt(filePath(u"other/src/a.mv"_s), "in the other folder\n");
    openWorkspaceDocument();
    EXPECT_EQ(callTool(u"read_file"_s, pathArgument(u"src/a.mv"_s)), u"in the workspace\n"_s);
    // x.mv becomes the current document, so the same relative path now leads into "other".
    openFiles({writeAt(filePath(u"other/x.mv"_s), "")});
    EXPECT_EQ(callTool(u"read_file"_s, pathArgument(u"src/a.mv"_s)), u"in the other folder\n"_s);

    // An untitled tab has no folder: the main file's is taken.
    window().ToggleMainDocument(*window().FindDocumentByPath(inWorkspace(u"main.mv"_s)));
    window().NewFile_Click();
    // other/x.mv is still open, yet the answer comes from "w": the main file decides here, not a
    // tab that was used before.
    EXPECT_EQ(callTool(u"read_file"_s, pathArgument(u"src/a.mv"_s)), u"in the workspace\n"_s);
}

TEST_F(AgentTools, PathsCompareCaseSensitively) {
    // The test needs a file system that keeps the two names apart. Otherwise the second write
    // would replace the first file's text.
    const QString upper = writeAt(inWorkspace(u"A.mv"_s), "upper\n");
    const QString lower = writeAt(inWorkspace(u"a.mv"_s), "lower\n");
    EXPECT_FALSE(PathsEqual(upper, lower));
    // The parent step is resolved before the comparison, and "sub" need not exist for that.
    EXPECT_TRUE(PathsEqual(upper, inWorkspace(u"sub/../A.mv"_s)));
    openFiles({upper});
    // If case were ignored, the tab of A.mv would be taken for a.mv and the count below would stay
    // at 1.
    EXPECT_EQ(callTool(u"open_file"_s, pathArgument(u"a.mv"_s)), u"Opened a.mv in the editor."_s);
    EXPECT_EQ(window().openDocuments().size(), 2u);
    EXPECT_EQ(window().FindDocumentByPath(lower)->CurrentText, u"lower\n"_s);
    EXPECT_EQ(window().FindDocumentByPath(upper)->CurrentText, u"upper\n"_s);
}

TEST_F(AgentTools, TheActiveEditorIsSentCutTo5000Characters) {
    openWorkspaceDocument();
    const QString main = inWorkspace(u"main.mv"_s);
    // The file's text ends with a line break of its own and another one is put before the closing
    // fence, which gives the empty line.
    EXPECT_EQ(window().GetActiveDocumentContext(),
              u"Active editor file: "_s + main + u"\n```morvane\nDebugPrint(\"a\")\n\n```"_s);

    QString text;
    for (int i = 0; text.size() < 6000; ++i)
        text += u"x = "_s + QString::number(i) + u'\n';
    // The loop stops at the first length of 6000 or more, and the cut makes it exactly 6000. Of
    // these, 5000 are sent and 1000 give way to the marker.
    text.truncate(6000);
    window().GetCurrentDocument()->Editor->setText(text);
    EXPECT_EQ(window().GetActiveDocumentContext(), u"Active editor file: "_s + main +
                                                       u"\n```morvane\n"_s + text.left(5000) +
                                                       u"\n' ...truncated...\n```"_s);

    // A text of nothing but white space counts as no context at all, not as an empty block.
    window().GetCurrentDocument()->Editor->setText(u" \n\t"_s);
    EXPECT_EQ(window().GetActiveDocumentContext(), std::nullopt);
    window().NewFile_Click();
    // An untitled document has no path, so its tab name stands in the heading.
    window().GetCurrentDocument()->Editor->setText(u"Print(2)"_s);
    EXPECT_EQ(window().GetActiveDocumentContext(),
              u"Active editor file: untitled1.mv\n```morvane\nPrint(2)\n```"_s);
}

TEST_F(AgentTools, SearchFollowsThePatternSkipsBuildFoldersAndEndsOnALinkLoop) {
    openWorkspaceDocument();
    writeAt(inWorkspace(u"src/a.mv"_s), "  Hit one  \nmiss\n");
    writeAt(inWorkspace(u"src/b.MV"_s), "hit upper\n");
    // Folder names are compared with case when folders are skipped: "bin", "obj" and ".git" are
    // left out, while "Bin" is searched like any other.
    writeAt(inWorkspace(u"Bin/x.mv"_s), "hit Bin\n");
    writeAt(inWorkspace(u"bin/x.mv"_s), "hit bin\n");
    writeAt(inWorkspace(u"obj/x.mv"_s), "hit obj\n");
    writeAt(inWorkspace(u".git/x.mv"_s), "hit git\n");
    writeAt(inWorkspace(u"notes.txt"_s), "hit text\n");
    // The link leads from "src" back up to the workspace. A walk that followed it would find the
    // same files again and again, so each hit has to appear just once below.
    ASSERT_TRUE(QFile::link(workspace(), inWorkspace(u"src/loop"_s)));

    // Pattern and query both ignore case: "*.MV" takes a.mv and b.MV, and "HIT" finds "Hit one".
    // The line is given without its outer spaces, after the relative path and a line number that
    // counts from 1.
    EXPECT_EQ(searchLines(u"*.MV"_s, u"HIT"_s),
              (QStringList{u"Bin/x.mv:1: hit Bin"_s, u"src/a.mv:1: Hit one"_s,
                           u"src/b.MV:1: hit upper"_s}));
    EXPECT_EQ(searchLines(u"*"_s, u"text"_s), QStringList{u"notes.txt:1: hit text"_s});
    EXPECT_EQ(searchLines(u"*"_s, u"nowhere"_s), QStringList{u"No matches found."_s});

    QByteArray lines;
    for (int i = 1; i <= 130; ++i)
        lines += "line " + QByteArray::number(i) + '\n';
    writeAt(inWorkspace(u"long.mv"_s), lines);
    // Without a query each line is a hit, so the 130 lines run into the limit of 120 and the last
    // ten are missing from the answer.
    const QString capped = callTool(u"search_workspace"_s, {{u"include_pattern"_s, u"long.mv"_s}});
    const QStringList cappedLines = capped.split(u'\n');
    ASSERT_EQ(cappedLines.size(), 120);
    EXPECT_EQ(cappedLines.first(), u"long.mv:1: line 1"_s);
    EXPECT_EQ(cappedLines.last(), u"long.mv:120: line 120"_s);
}

TEST_F(AgentTools, SearchSkipsAFileThatCannotBeRead) {
    openWorkspaceDocument();
    const QString locked = writeAt(inWorkspace(u"locked.mv"_s), "hit\n");
    const QString open = writeAt(inWorkspace(u"open.mv"_s), "hit\n");
    // Whichever user the search runs as has to pass through both folders to reach open.mv, so
    // everyone gets the right to list and enter them.
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                          QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(folder.path(), everyone));
    ASSERT_TRUE(QFile::setPermissions(workspace(), everyone));
    ASSERT_TRUE(
        QFile::setPermissions(open, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::Permissions()));
    QStringList found;
    {
        // Permission bits do not stop root from reading, so in a run as root the locked file would
        // be found as well. The scope covers the search alone and has ended by the time the
        // results are compared.
        const AssistantTests::UnprivilegedScope unprivileged;
        found = searchLines(u"*"_s, u"hit"_s);
    }
    EXPECT_EQ(found, QStringList{u"open.mv:1: hit"_s});
}

TEST_F(AgentTools, ReadHelpListsTheTopicsAndReadsPagesOnlyInsideTheHelpFolder) {
    const QString help = filePath(u"Help"_s);
    // The page covers the conversion to text: the title and the heading each give a line, hence
    // "Expressions" twice, style and script vanish, spaces shrink to one, entities are decoded
    // with the non-breaking space kept, and list items get their own lines.
    writeAt(help + u"/language-reference/expressions.html"_s,
            "<html><head><title>Expressions</title><style>p { color: red }</style></head>"
            "<body><h1>Expressions</h1><p>A   sum:&#160;<code>1 &lt; 2</code> &amp; more</p>"
            "<ul><li>one</li><li>two</li></ul><script>alert(1)</script></body></html>");
    // This page lies beside the help folder, where "../secret" with ".html" added would find it.
    writeAt(filePath(u"secret.html"_s), "<p>secret</p>");
    // This replaces the window and the session, so it has to come before the first tool call.
    useHelpFolder(help);

    QString list = u"Available Morvane help topics:"_s;
    for (const auto &name : HelpTopicNames)
        list += u"\n- "_s + name.toString();
    EXPECT_EQ(callTool(u"read_help"_s, {}), list);
    EXPECT_EQ(callTool(u"read_help"_s, {{u"topic"_s, u"LIST"_s}}), list);
    EXPECT_EQ(callTool(u"read_help"_s, {{u"topic"_s, u"language-reference/expressions"_s}}),
              u"Expressions\nExpressions\nA sum:\u00a01 < 2 & more\none\ntwo"_s);
    // A topic that leads out of the folder gets the same answer as a missing one, so the answer
    // does not tell that the file exists.
    for (const QString &topic : {u"language-reference/missing"_s, u"../secret"_s}) {
        EXPECT_EQ(callTool(u"read_help"_s, {{u"topic"_s, topic}}),
                  u"Help topic '"_s + topic +
                      u"' not found. Call read_help without a topic argument to list "
                      "available topics."_s);
    }
}

TEST_F(AgentTools, IdeActionsAnswerWithTheirResults) {
    openWorkspaceDocument();
    writeAt(inWorkspace(u"notes.txt"_s), "text\n");
    // The file exists in the workspace, so the refusal is due to its kind and not to its path.
    EXPECT_EQ(callTool(u"set_main_file"_s, pathArgument(u"notes.txt"_s)),
              u"Only Morvane source files can be marked as main."_s);
    EXPECT_EQ(window().mainDocument(), nullptr);
    EXPECT_EQ(callTool(u"set_main_file"_s, pathArgument(u"  "_s)),
              u"A file path is required for set_main_file."_s);
    EXPECT_EQ(callTool(u"set_main_file"_s, pathArgument(u"main.mv"_s)),
              u"Main file set to main.mv."_s);
    EXPECT_EQ(callTool(u"set_main_file"_s, pathArgument(u"main.mv"_s)),
              u"Main file set to main.mv."_s)
        << "a second call keeps the mark";
    EXPECT_EQ(window().mainDocument(), window().FindDocumentByPath(inWorkspace(u"main.mv"_s)));
    // This asks the window directly and not through the session, to reach the answer for an action
    // name it does not know.
    EXPECT_EQ(DebugTests::awaitTask(window().IdeActionAsync(u"reboot"_s, QString())),
              u"Unknown IDE action: reboot"_s);
    EXPECT_EQ(callTool(u"stop_program"_s, {}), u"Stop command issued."_s);
}

TEST_F(AgentTools, CheckSyntaxGivesItsThreeResults) {
    // This has to come first, while no document is open yet.
    EXPECT_EQ(callTool(u"check_syntax"_s, {}), u"No document is open to check."_s);
    openWorkspaceDocument();
    EXPECT_EQ(callTool(u"check_syntax"_s, {}),
              u"Syntax check passed \u2014 no diagnostics reported."_s);

    MainWindow::DocumentTab &document = *window().GetCurrentDocument();
    document.Editor->setText(u"DebugPrint(\"a\")\nWend\nNext\n"_s);
    const QString answer = callTool(u"check_syntax"_s, {});
    ASSERT_FALSE(document.Analysis.Diagnostics->empty());
    QStringList expected;
    for (const EditorDiagnostic &diagnostic : *document.Analysis.Diagnostics)
        expected.append(u"Line "_s + QString::number(diagnostic.LineNumber) + u": "_s +
                        diagnostic.Message);
    EXPECT_EQ(answer, expected.join(u'\n'));
    EXPECT_TRUE(answer.startsWith(u"Line 2: "_s)) << answer.toStdString();
}

TEST_F(AgentTools, RunProgramStartsTheRunFlow) {
    openFiles({writeAt(inWorkspace(u"main.mv"_s), "Wend\n")});
    EXPECT_EQ(callTool(u"run_program"_s, {}), u"Run command issued."_s);
    EXPECT_TRUE(output().startsWith(u"Build started for main.mv."_s)) << output().toStdString();
    // The answer above tells only that the run was issued, and the build goes on after it. The
    // wait lets it come to its end before the test takes the window down.
    EXPECT_TRUE(waitFor([&] {
        return status() != u"Building..."_s &&
               control<QPushButton>("RunProgramButton")->isEnabled();
    })) << status().toStdString();
}

TEST_F(AgentTools, RunCommandReportsFailuresCopesWithMuchOutputAndEndsWhenCancelled) {
    openWorkspaceDocument();
    // A failed command is answered with its exit code and its error output; "out" from the
    // standard output is left out.
    EXPECT_EQ(callTool(u"run_command"_s, {{u"command"_s, u"echo out; echo err >&2; exit 3"_s}}),
              u"Command failed with exit code 3.\nerr"_s);
    // The physical path is compared with the canonical one because the test folder may itself be
    // reached through a link. The read must meet the end of input at once; if it waited for input,
    // the command would hang.
    EXPECT_EQ(callTool(u"run_command"_s, {{u"command"_s, u"pwd -P; read line || echo no input"_s}}),
              QFileInfo(workspace()).canonicalFilePath() + u"\nno input"_s);

    // Five million bytes are far more than a pipe holds, so the command can end only if its output
    // is read while it runs. The answer keeps 1024 * 1024 = 1,048,576 of them.
    const QString flooded = callTool(
        u"run_command"_s,
        {{u"command"_s, u"head -c 5000000 /dev/zero | tr '\\0' e >&2; echo little; exit 1"_s}});
    const QString failed = u"Command failed with exit code 1.\n"_s;
    ASSERT_TRUE(flooded.startsWith(failed));
    EXPECT_EQ(flooded.mid(failed.size()), QString(1024 * 1024, u'e'));

    const QString pidFile = inWorkspace(u"sleep.pid"_s);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The size of a missing file is 0, so the cancellation waits until the shell has started
        // the sleep and written its process number.
        if (QFileInfo(pidFile).size() > 0)
            commandCancellation.cancel();
    });
    poll.start(20);
    QElapsedTimer elapsed;
    elapsed.start();
    // The sleep runs as a child in the background and "wait" keeps the shell alive beside it, so
    // cancelling has two processes to end.
    EXPECT_EQ(
        callTool(u"run_command"_s, {{u"command"_s, u"sleep 100 & echo $! > sleep.pid; wait"_s}}),
        u"Tool error: The operation was canceled."_s);
    // Far below the 100 seconds of the sleep, which shows that the cancellation ended the command.
    EXPECT_LT(elapsed.elapsed(), 10'000);
    const qint64 sleeper = readAt(pidFile).trimmed().toLongLong();
    // Text that is not a number converts to 0, which must not be taken for a process.
    ASSERT_GT(sleeper, 0);
    EXPECT_TRUE(waitFor([&] { return AssistantTests::isProcessGone(sleeper); }));
}

} // namespace
} // namespace Morvane
