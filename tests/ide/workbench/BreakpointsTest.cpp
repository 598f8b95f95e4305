/*
 * Toggles breakpoints in the editor window, then edits, closes, reopens or saves the documents and
 * checks which lines still carry them. A document's Breakpoints set is the state under test, and
 * the edit cases also compare the indicator bar and the line renderer with it. Most toggles are
 * sent by emitting the bar's signal; one test uses a real click. Closing a tab is a coroutine and
 * must finish before a file is opened again.
 */
#include "MainWindowTestSupport.h"

#include "debug/DebugBreakpoint.h"
#include "editor/EditorDebugLineRenderer.h"
#include "editor/EditorIndicatorBar.h"
#include "editor/TextEditor.h"
#include "editor/TextView.h"
#include "workbench/DocumentTab.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QTextBlock>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::DocumentWindowTest;
using Testing::localFile;

// Ten lines "Print 1" to "Print 10".
const QByteArray tenLines = [] {
    QByteArray text;
    for (int line = 1; line <= 10; ++line)
        text += "Print " + QByteArray::number(line) + "\n";
    return text;
}();

class Breakpoints : public DocumentWindowTest {
protected:
    // Each line in the list is toggled once and must hold code. A line given twice would end up
    // without a breakpoint, since the second toggle removes the first.
    MainWindow::DocumentTab &openWithBreakpoints(const QString &name, QList<int> lines) {
        openFiles({writeFile(name, tenLines)});
        MainWindow::DocumentTab &document = currentDocument();
        for (const int line : lines)
            toggle(document, line);
        return document;
    }
    // Emitting the bar's own signal skips the mouse, so a test can also send line numbers that no
    // click could give, such as 0.
    static void toggle(MainWindow::DocumentTab &document, int line) {
        emit document.IndicatorBar->BreakpointToggled(document.IndicatorBar, line);
    }
    static int lineStart(TextEditor &editor, int line) {
        return editor.document()->findBlockByNumber(line - 1).position();
    }
    static void select(TextEditor &editor, int from, int to) {
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
    }
};

TEST_F(Breakpoints, EditsMoveThemWithTheirLines) {
    const auto lineEnd = [](TextEditor &editor, int line) {
        // A block's length counts its line separator, so one is taken off: "Print 5" has length 8
        // and ends at its start plus 7.
        const QTextBlock block = editor.document()->findBlockByNumber(line - 1);
        return block.position() + block.length() - 1;
    };
    // Each case starts with breakpoints on 3, 5 and 6 and the execution line on 6; the last two
    // values are what the edit must leave.
    const struct {
        const char *edit;
        std::function<void(TextEditor &)> perform;
        QSet<int> breakpoints;
        std::optional<int> executionLine;
    } edits[] = {
        {"Enter at column 1 of line 5",
         [&](TextEditor &editor) {
             editor.setCaretOffset(lineStart(editor, 5));
             QTest::keyClick(&editor, Qt::Key_Return);
         },
         {3, 6, 7},
         7},
        {"Enter at the end of line 5",
         [&](TextEditor &editor) {
             editor.setCaretOffset(lineEnd(editor, 5));
             QTest::keyClick(&editor, Qt::Key_Return);
         },
         {3, 5, 7},
         7},
        {"deleting lines 5 to 7",
         [&](TextEditor &editor) {
             select(editor, lineStart(editor, 5), lineStart(editor, 8));
             QTest::keyClick(&editor, Qt::Key_Delete);
         },
         {3},
         5},
        {"line 5 made blank",
         [&](TextEditor &editor) {
             select(editor, lineStart(editor, 5), lineEnd(editor, 5));
             QTest::keyClick(&editor, Qt::Key_Delete);
         },
         {3, 6},
         6},
        {"a three-line paste at line 5, the caret ending below",
         [&](TextEditor &editor) {
             QGuiApplication::clipboard()->setText(u"Cls\nCls\nCls\n"_s);
             editor.setCaretOffset(lineStart(editor, 5));
             QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
         },
         {3, 8, 9},
         9},
        {"a three-line paste at line 5 undone with the caret on line 1",
         [&](TextEditor &editor) {
             QGuiApplication::clipboard()->setText(u"Cls\nCls\nCls\n"_s);
             editor.setCaretOffset(lineStart(editor, 5));
             QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
             // Moving the caret away first means its position says nothing about where undo takes
             // the lines out.
             editor.setCaretOffset(0);
             QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
         },
         {3, 5, 6},
         6},
        {"Backspace joining line 6 to line 5",
         [&](TextEditor &editor) {
             editor.setCaretOffset(lineStart(editor, 6));
             QTest::keyClick(&editor, Qt::Key_Backspace);
         },
         {3, 5},
         6},
    };
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.edit);
        // Every case gets a file of its own, because breakpoints are kept by path and toggling a
        // restored one would clear it.
        MainWindow::DocumentTab &document = openWithBreakpoints(
            QString::fromLatin1(edit.edit).replace(u' ', u'_') + u".mv"_s, {3, 5, 6});
        document.ExecutionLine = 6;
        edit.perform(*document.Editor);
        settle();
        EXPECT_EQ(document.Breakpoints, edit.breakpoints);
        EXPECT_EQ(document.ExecutionLine, edit.executionLine);
        EXPECT_EQ(document.IndicatorBar->breakpointLines(), edit.breakpoints);
        EXPECT_EQ(document.DebugLineRenderer->breakpointLines(), edit.breakpoints);
    }
}

TEST_F(Breakpoints, TogglingNeedsALineWithCode) {
    openFiles({writeFile(u"blank.mv"_s, "Cls\n\n   \nEnd")});
    MainWindow::DocumentTab &document = currentDocument();
    for (const int line : {2, 3, 0, 9})
        toggle(document, line);
    EXPECT_TRUE(document.Breakpoints.isEmpty());
    toggle(document, 4);
    EXPECT_EQ(document.Breakpoints, QSet<int>{4});
    toggle(document, 4);
    EXPECT_TRUE(document.Breakpoints.isEmpty());

    // A click on the bar toggles the line under the pointer.
    TextEditor &editor = *document.Editor;
    const VisualLine first = editor.textView()->visualLines().front();
    QTest::mouseClick(document.IndicatorBar, Qt::LeftButton, {},
                      QPoint(4, int(first.Top + first.Height / 2)));
    EXPECT_EQ(document.Breakpoints, QSet<int>{1});
}

TEST_F(Breakpoints, ReopeningAFileRestoresThem) {
    MainWindow::DocumentTab &document = openWithBreakpoints(u"keep.mv"_s, {2, 4});
    const QString path = *document.FilePath;
    QCoro::waitFor(window().CloseTabAsync(document.Tab));
    ASSERT_TRUE(window().openDocuments().empty());
    openFiles({path});
    EXPECT_EQ(currentDocument().Breakpoints, (QSet<int>{2, 4}));
    EXPECT_EQ(currentDocument().IndicatorBar->breakpointLines(), (QSet<int>{2, 4}));
}

TEST_F(Breakpoints, SaveAsMovesThemToTheNewPath) {
    MainWindow::DocumentTab &document = openWithBreakpoints(u"old.mv"_s, {2});
    const QString oldPath = *document.FilePath;
    documentPicker->saveAnswers = {localFile(filePath(u"new.mv"_s))};
    control<QAction>("SaveFileAsMenuItem")->trigger();
    settle();
    ASSERT_EQ(currentDocument().Name, u"new.mv"_s);
    QCoro::waitFor(window().CloseTabAsync(currentDocument().Tab));

    // The old file is still on disk, but its path no longer brings a breakpoint back.
    openFiles({oldPath});
    EXPECT_TRUE(currentDocument().Breakpoints.isEmpty());
    openFiles({filePath(u"new.mv"_s)});
    EXPECT_EQ(currentDocument().Breakpoints, QSet<int>{2});
}

TEST_F(Breakpoints, UntitledDocumentsKeepThemOnlyOnceSaved) {
    control<QAction>("NewFileMenuItem")->trigger();
    MainWindow::DocumentTab &untitled = currentDocument();
    QTest::keyClicks(untitled.Editor, u"Cls"_s);
    toggle(untitled, 1);
    EXPECT_EQ(untitled.IndicatorBar->breakpointLines(), QSet<int>{1});
    openWithBreakpoints(u"notes.txt"_s, {1});
    MainWindow::DocumentTab &source = openWithBreakpoints(u"main.mv"_s, {2});
    // The untitled document and notes.txt were toggled too, yet only the saved .mv file may
    // contribute.
    EXPECT_EQ(window().CollectBreakpoints(), (QList<DebugBreakpoint>{{*source.FilePath, 2}}));

    documentPicker->saveAnswers = {localFile(filePath(u"saved.mv"_s))};
    // The untitled document is passed explicitly because main.mv is the current one by now.
    QCoro::waitFor(window().SaveCurrentDocumentAsAsync(untitled.shared_from_this()));
    QCoro::waitFor(window().CloseTabAsync(untitled.Tab));
    openFiles({filePath(u"saved.mv"_s)});
    EXPECT_EQ(currentDocument().Breakpoints, QSet<int>{1});
}

} // namespace
} // namespace Morvane
