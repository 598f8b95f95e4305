/*
 * Checks how the text editor works together with the main window: clipboard commands on whole
 * lines, moving lines, overstrike, undo, the number margin, themes and preferences. Each test
 * opens a small file, sends keys or menu actions, and compares the editor with the document state
 * and the status line around it. The key helper settles the window after each press, so effects
 * that arrive on a later turn are in place before the checks.
 */
#include "MainWindowTestSupport.h"

#include "editor/EditorIndicatorBar.h"
#include "editor/LineNumberMargin.h"
#include "editor/TextEditor.h"
#include "workbench/DocumentTab.h"
#include "workbench/EditorPreferences.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QTextBlock>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::DocumentWindowTest;

// Lines and columns in these helpers count from 1, as in the status line.
class EditorIntegration : public DocumentWindowTest {
protected:
    // The reference belongs to the editor just opened and stays usable when a later file becomes
    // current.
    TextEditor &openText(const QByteArray &text, const QString &name = u"edit.mv"_s) {
        openFiles({writeFile(name, text)});
        return currentEditor();
    }
    static void caretAt(TextEditor &editor, int line, int column = 1) {
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(editor.document()->findBlockByNumber(line - 1).position() + column - 1);
        editor.setTextCursor(cursor);
    }
    static void press(TextEditor &editor, Qt::Key key,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&editor, key, modifiers);
        settle();
    }
    static QString clipboardText() { return QGuiApplication::clipboard()->text(); }
    int marginWidth(TextEditor &editor) { return editor.lineNumberMargin()->width(); }
    static QByteArray lines(int count) {
        QByteArray text;
        for (int line = 1; line <= count; ++line)
            text += "Print " + QByteArray::number(line) + (line < count ? "\n" : "");
        return text;
    }
};

// A copy without a selection is remembered as a whole line, and the next paste puts it below the
// caret's line wherever the caret stands in it.
TEST_F(EditorIntegration, CopyAndPasteWithoutASelectionTakeWholeLines) {
    TextEditor &editor = openText("Cls\nDebugPrint 1\nEnd");
    caretAt(editor, 2, 3);
    press(editor, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(status(), u"Copy line."_s);
    EXPECT_EQ(clipboardText(), u"DebugPrint 1\n"_s);

    caretAt(editor, 1, 2);
    press(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(status(), u"Paste line."_s);
    EXPECT_EQ(editor.text(), u"Cls\nDebugPrint 1\nDebugPrint 1\nEnd"_s);
    EXPECT_EQ(editor.caretLine(), 2);
    // The caret ends up after the last of the 12 characters of the pasted line.
    EXPECT_EQ(editor.textCursor().positionInBlock(), 12);
    // One undo removes the whole pasted line.
    press(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.text(), u"Cls\nDebugPrint 1\nEnd"_s);

    // The last line takes a line feed; pasting below it starts a line.
    caretAt(editor, 3);
    press(editor, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboardText(), u"End\n"_s);
    press(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor.text(), u"Cls\nDebugPrint 1\nEnd\nEnd\n"_s);

    // After Cut the clipboard's text pastes as the editor pastes it.
    caretAt(editor, 1);
    // Nothing is selected, so Cut leaves the clipboard's "End\n" alone, but it ends the whole-line
    // mode. The next paste goes in at the caret, between C and ls.
    control<QAction>("CutMenuItem")->trigger();
    EXPECT_EQ(status(), u"Cut."_s);
    caretAt(editor, 1, 2);
    press(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(status(), u"Paste."_s);
    EXPECT_EQ(editor.text(), u"CEnd\nls\nDebugPrint 1\nEnd\nEnd\n"_s);
}

TEST_F(EditorIntegration, CopyWithASelectionCopiesIt) {
    TextEditor &editor = openText("Cls\nEnd");
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(1);
    // Moving with the anchor kept selects offsets 1 to 3, the text "ls".
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
    control<QAction>("CopyMenuItem")->trigger();
    settle();
    EXPECT_EQ(status(), u"Copy."_s);
    EXPECT_EQ(clipboardText(), u"ls"_s);
    // A selection is replaced, not pasted below.
    control<QAction>("PasteMenuItem")->trigger();
    settle();
    EXPECT_EQ(status(), u"Paste."_s);
    EXPECT_EQ(editor.text(), u"Cls\nEnd"_s);
}

TEST_F(EditorIntegration, AltArrowsMoveLinesWithTheirBreakpoints) {
    TextEditor &editor = openText("Cls\nDebugPrint 1\nEnd");
    MainWindow::DocumentTab &document = currentDocument();
    // Emitting the signal has the same effect as a click in the bar, and the window records the
    // breakpoint.
    emit document.IndicatorBar->BreakpointToggled(document.IndicatorBar, 2);
    // Set directly, so no program has to run for the line to be tracked.
    document.ExecutionLine = 2;
    caretAt(editor, 2, 4);
    press(editor, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(editor.text(), u"Cls\nEnd\nDebugPrint 1"_s);
    EXPECT_EQ(document.Breakpoints, QSet<int>{3});
    EXPECT_EQ(document.ExecutionLine, 3);
    EXPECT_EQ(document.IndicatorBar->breakpointLines(), QSet<int>{3});
    EXPECT_EQ(editor.caretLine(), 3);

    // Nothing moves past the last line; one undo brings the line back.
    press(editor, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(editor.text(), u"Cls\nEnd\nDebugPrint 1"_s);
    // The refused move has added no undo step, so the first undo takes back the real one.
    press(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.text(), u"Cls\nDebugPrint 1\nEnd"_s);
    caretAt(editor, 1);
    press(editor, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(editor.text(), u"Cls\nDebugPrint 1\nEnd"_s);
}

// The mode belongs to the window, not to one editor: a key press in b.mv also switches a.mv, and
// editors opened later start in it.
TEST_F(EditorIntegration, InsertSwitchesEveryEditorToOverstrike) {
    TextEditor &first = openText("Cls", u"a.mv"_s);
    TextEditor &second = openText("End", u"b.mv"_s);
    press(second, Qt::Key_Insert);
    EXPECT_EQ(control<QLabel>("InsertModeTextBlock")->text(), u"OVR"_s);
    EXPECT_TRUE(first.overwriteMode());
    EXPECT_TRUE(second.overwriteMode());
    // The typed letter needs a character to replace: at the start of "End", W takes the place of
    // E.
    caretAt(second, 1);
    QTest::keyClicks(&second, u"W"_s);
    EXPECT_EQ(second.text(), u"Wnd"_s);
    // New editors follow, until Insert again.
    control<QAction>("NewFileMenuItem")->trigger();
    EXPECT_TRUE(currentEditor().overwriteMode());
    press(currentEditor(), Qt::Key_Insert);
    EXPECT_EQ(control<QLabel>("InsertModeTextBlock")->text(), u"INS"_s);
    EXPECT_FALSE(first.overwriteMode());
}

// The flag compares against the saved point in the undo history, so undoing back to it makes the
// document clean without a save.
TEST_F(EditorIntegration, DirtyFollowsTheUndoHistory) {
    TextEditor &editor = openText("Cls\n");
    MainWindow::DocumentTab &document = currentDocument();
    EXPECT_FALSE(document.IsDirty);
    QTest::keyClicks(&editor, u"x"_s);
    EXPECT_TRUE(document.IsDirty);
    EXPECT_EQ(headerTexts(document), QStringList{u"edit.mv*"_s});
    // The document's copy of the text follows each edit, not just a save.
    EXPECT_EQ(document.CurrentText, u"xCls\n"_s);
    press(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(document.IsDirty);
    EXPECT_EQ(headerTexts(document), QStringList{u"edit.mv"_s});
    EXPECT_EQ(window().windowTitle(), u"Morvane IDE - edit.mv"_s);
}

// The width has room for at least two digits, so the step from 9 to 10 lines changes nothing and
// the step from 99 to 100 does.
TEST_F(EditorIntegration, TheLineNumberMarginWidensAtAThirdDigit) {
    TextEditor &editor = openText(lines(9));
    settle();
    const int twoDigits = marginWidth(editor);
    // 14 pixels: 14 x 0.62 x 2 + 8 + 2 is 27.36, and 4 of spacing on either side.
    EXPECT_EQ(MainWindow::GetDesiredLineNumberMarginWidth(editor, 8), 28);
    EXPECT_EQ(editor.lineNumberMargin()->minimumWidth(), 36);
    editor.moveCursor(QTextCursor::End);
    press(editor, Qt::Key_Return);
    EXPECT_EQ(editor.lineCount(), 10);
    EXPECT_EQ(marginWidth(editor), twoDigits);

    TextEditor &longer = openText(lines(99), u"long.mv"_s);
    settle();
    EXPECT_EQ(marginWidth(longer), twoDigits);
    longer.moveCursor(QTextCursor::End);
    press(longer, Qt::Key_Return);
    // Three digits take 14 x 0.62 x 3 + 8 + 2 = 36.04, rounded up to 37, and 45 with the spacing.
    EXPECT_EQ(MainWindow::GetDesiredLineNumberMarginWidth(longer, 8), 37);
    EXPECT_EQ(longer.lineNumberMargin()->minimumWidth(), 45);
    EXPECT_GT(marginWidth(longer), twoDigits);
}

TEST_F(EditorIntegration, AThemeChangeRecoloursTheOpenEditors) {
    TextEditor &editor = openText("Cls\n");
    app().ApplyThemeFlavor(CatppuccinThemeFlavor::Mocha, true);
    EXPECT_EQ(status(), u"Theme changed to Mocha."_s);
    // The brushes are looked up after the change, so the expected colours are those of the new
    // theme.
    EXPECT_EQ(editor.palette().color(QPalette::Base), brush(u"EditorBackgroundBrush"_s));
    EXPECT_EQ(editor.palette().color(QPalette::Text), brush(u"EditorForegroundBrush"_s));
    EXPECT_EQ(editor.palette().color(QPalette::Highlight), brush(u"SelectionBackgroundBrush"_s));
    EXPECT_EQ(editor.lineNumberMargin()->foreground(), brush(u"LineNumberForegroundBrush"_s));
    // The drawn pixel is checked as well as the palette. It lies near the bottom right corner,
    // away from the short text.
    EXPECT_EQ(Testing::pixelAt(editor, QPoint(editor.width() - 30, editor.height() - 30)),
              brush(u"EditorBackgroundBrush"_s));
    app().ApplyThemeFlavor(CatppuccinThemeFlavor::Classic, true);
    EXPECT_EQ(editor.palette().color(QPalette::Base), brush(u"EditorBackgroundBrush"_s));
}

TEST_F(EditorIntegration, PreferencesReachTheOpenEditors) {
    TextEditor &editor = openText("Cls\n");
    EXPECT_EQ(editor.font().pixelSize(), 14);
    EXPECT_TRUE(editor.showLineNumbers());
    // Works on a copy; the application sees the values once UpdatePreferences is called.
    UserPreferences changed = app().Preferences();
    changed.EditorFontFamily = u"DejaVu Sans Mono"_s;
    changed.EditorFontSize = 20;
    changed.ShowLineNumbers = false;
    app().UpdatePreferences(changed);
    // Storing the preferences is followed by this separate call, which passes them on to editors
    // that are already open.
    window().ApplyEditorPreferencesToOpenDocuments();
    EXPECT_EQ(editor.font().family(), u"DejaVu Sans Mono"_s);
    EXPECT_EQ(editor.font().pixelSize(), 20);
    EXPECT_FALSE(editor.showLineNumbers());
}

// A value that cannot be used is replaced by the default and not moved to the nearest limit.
TEST_F(EditorIntegration, PreferenceReadersApplyTheirStandByValues) {
    const struct {
        std::optional<QString> family;
        // Sizes 6 and 72 are kept, while 5.5 and 200 both become 14.
        std::optional<double> size;
        // An indent of 0 gives four spaces and 16 is kept; with tabs on, the unit is one tab
        // whatever the number.
        qint32 indent;
        bool useTabs;
        QString expectedFamily;
        double expectedSize;
        QString expectedUnit;
    } cases[] = {
        {std::nullopt, std::nullopt, 4, false, u"Consolas"_s, 14, u"    "_s},
        {u"  "_s, 200, 0, false, u"Consolas"_s, 14, u"    "_s},
        {u"Fira Code"_s, 6, 16, false, u"Fira Code"_s, 6, QString(16, u' ')},
        {u"Fira Code"_s, 72, 17, true, u"Fira Code"_s, 72, u"\t"_s},
        {u"Fira Code"_s, 5.5, 2, false, u"Fira Code"_s, 14, u"  "_s},
    };
    for (const auto &entry : cases) {
        UserPreferences preferences = app().Preferences();
        preferences.EditorFontFamily = entry.family;
        preferences.EditorFontSize = entry.size;
        preferences.IndentSize = entry.indent;
        preferences.UseTabs = entry.useTabs;
        app().UpdatePreferences(preferences);
        EXPECT_EQ(GetConfiguredEditorFontFamily(), entry.expectedFamily);
        EXPECT_EQ(GetConfiguredEditorFontSize(), entry.expectedSize);
        EXPECT_EQ(GetConfiguredIndentUnit(), entry.expectedUnit);
    }
}

TEST_F(EditorIntegration, TheEditMenuWorksOnTheCurrentEditor) {
    // No document is open yet, and the command must still run and report without an editor.
    control<QAction>("UndoMenuItem")->trigger();
    EXPECT_EQ(status(), u"Undo."_s);
    TextEditor &editor = openText("Cls\n");
    QTest::keyClicks(&editor, u"ab"_s);
    // The two letters typed in a row form one undo step, so a single Undo removes both.
    control<QAction>("UndoMenuItem")->trigger();
    EXPECT_EQ(editor.text(), u"Cls\n"_s);
}

} // namespace
} // namespace Morvane
