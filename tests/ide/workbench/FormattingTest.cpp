/*
 * Drives the code editor inside the main window with key presses, menu actions and preferences,
 * and checks how it spells reserved words, indents and closes blocks, and formats a whole
 * document. A test writes a source file, opens it through openText() and works on the editor which
 * that call returns. Text goes in as single key events, so the checks cover what the editor does
 * while keys arrive. After input the helpers call settle(), and the test then compares the text,
 * caret, status line or dirty flag.
 */
#include "MainWindowTestSupport.h"

#include "editor/TextEditor.h"
#include "workbench/DocumentTab.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTest>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::DocumentWindowTest;

class Formatting : public DocumentWindowTest {
protected:
    // Returns the editor in front after opening, so the reference belongs to the file opened last.
    // The name's extension counts: Format Code works on the .mv files here and turns a .txt file
    // away. Tests that open several files give each its own name.
    TextEditor &openText(const QByteArray &text, const QString &name = u"game.mv"_s) {
        openFiles({writeFile(name, text)});
        return currentEditor();
    }
    static void type(TextEditor &editor, const QString &text) {
        QTest::keyClicks(&editor, text);
        settle();
    }
    static void enter(TextEditor &editor) {
        QTest::keyClick(&editor, Qt::Key_Return);
        settle();
    }
    // The editor's text with "|" at the caret.
    static QString markedText(const TextEditor &editor) {
        // With the text "ab" and the caret at offset 1 this gives "a|b", so one comparison checks
        // both the text and the caret.
        return editor.text().insert(editor.caretOffset(), u'|');
    }
    void formatCode() {
        control<QAction>("FormatCodeMenuItem")->trigger();
        settle();
    }
    // Changes two fields of a copy of the current preferences and hands the whole copy back, so
    // the other settings keep their values. setTypingAids() works the same way.
    void setIndentation(bool useTabs, int indentSize) {
        UserPreferences preferences = app().Preferences();
        preferences.UseTabs = useTabs;
        preferences.IndentSize = indentSize;
        app().UpdatePreferences(preferences);
    }
    void setTypingAids(bool autoIndent, bool autoClose) {
        UserPreferences preferences = app().Preferences();
        preferences.AutoIndent = autoIndent;
        preferences.AutoCloseControlBlocks = autoClose;
        app().UpdatePreferences(preferences);
    }
    QByteArray fileBytes(const QString &name) {
        QFile file(filePath(name));
        // A function that returns a value can't use ASSERT_TRUE, so a file that fails to open
        // records a failure and then yields an empty array. The file is opened without the Text
        // flag, which leaves carriage returns visible to the comparison.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
};

TEST_F(Formatting, EnterAfterATypedIfCapitalisesIndentsAndClosesTheBlock) {
    TextEditor &editor = openText("");
    type(editor, u"if x = 1 then"_s);
    enter(editor);
    // The space after "if" capitalised it; Enter capitalises nothing.
    EXPECT_EQ(markedText(editor), u"If x = 1 then\n    |\nEnd If"_s);
    // The caret stands after the four spaces of the block, so the new word lands inside it, and
    // its trailing space turns "wend" into "Wend".
    type(editor, u"wend "_s);
    EXPECT_EQ(markedText(editor), u"If x = 1 then\n    Wend |\nEnd If"_s);
}

TEST_F(Formatting, EnterClosesOnlyBlocksTheTextLeavesOpen) {
    // The first case starts with two spaces: the body gets 2 + 4 = 6 of them and the closing line
    // gets 2 again, with the loop variable repeated after Next. "for k" has no assignment and gets
    // a bare Next. An If with a statement after Then is complete on its line, so nothing is closed
    // or indented. In the last case the End If already below serves as the closing line and no
    // second one is added.
    const struct {
        QByteArray text;
        QString typed;
        QString result;
    } cases[] = {
        {"", u"  for i = 1 to 3"_s, u"  For i = 1 To 3\n      |\n  Next i"_s},
        {"", u"for k"_s, u"For k\n    |\nNext"_s},
        {"", u"while ready"_s, u"While ready\n    |\nWend"_s},
        {"", u"if x then y = 1"_s, u"If x Then y = 1\n|"_s},
        {"\nEnd If", u"if x then"_s, u"If x then\n    |\nEnd If"_s},
    };
    int file = 0;
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.typed.toStdString());
        TextEditor &editor = openText(entry.text, u"case%1.mv"_s.arg(++file));
        // This matters for the case that starts with text: its typing has to go before the
        // existing End If.
        editor.setCaretOffset(0);
        type(editor, entry.typed);
        enter(editor);
        EXPECT_EQ(markedText(editor), entry.result);
    }
}

TEST_F(Formatting, TheTypingAidsFollowTheirPreferences) {
    setTypingAids(true, false);
    TextEditor &editor = openText("");
    type(editor, u"if x then"_s);
    enter(editor);
    EXPECT_EQ(markedText(editor), u"If x then\n    |"_s);

    // With indenting off, the caret lands in column 0, yet the added Loop still takes the four
    // spaces of the "do" line it closes. "do" keeps its small letter because Enter follows it
    // directly.
    setTypingAids(false, true);
    editor.moveCursor(QTextCursor::End);
    type(editor, u"do"_s);
    enter(editor);
    EXPECT_EQ(markedText(editor), u"If x then\n    do\n|\n    Loop"_s);
}

// Pasted text keeps its lower case as well, and the caret stays in column 0 after the newline: the
// typing aids react to typed keys, not to inserted text.
TEST_F(Formatting, APastedNewlineNeverClosesABlock) {
    TextEditor &editor = openText("");
    QGuiApplication::clipboard()->setText(u"if x then\n"_s);
    QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
    settle();
    EXPECT_EQ(markedText(editor), u"if x then\n|"_s);
}

TEST_F(Formatting, ASeparatorAfterAReservedWordGivesItsSpelling) {
    // A space or an opening bracket ends a word and triggers the spelling. Words inside a string
    // or a comment stay as typed. A digit or letter joined to the word makes it a different name,
    // so "wend1" and "xwend" are left alone.
    const struct {
        QString typed;
        QString result;
    } cases[] = {
        {u"wend "_s, u"Wend |"_s},
        {u"keydown "_s, u"KeyDown |"_s},
        {u"key_space "_s, u"KEY_SPACE |"_s},
        {u"x = true "_s, u"x = True |"_s},
        {u"left$(s"_s, u"Left$(s|"_s},
        {u"s$ = \"wend "_s, u"s$ = \"wend |"_s},
        {u"x = 1 ' wend "_s, u"x = 1 ' wend |"_s},
        {u"wend1"_s, u"wend1|"_s},
        {u"xwend "_s, u"xwend |"_s},
    };
    TextEditor &editor = openText("");
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.typed.toStdString());
        editor.clear();
        type(editor, entry.typed);
        EXPECT_EQ(markedText(editor), entry.result);
    }
}

TEST_F(Formatting, FormatCodeReindentsInOneUndoStep) {
    const QByteArray text = "If a Then\nb = 1\n  Else\n      Select b\n Case 1\nc = 2\nEnd Select\n"
                            "End If\nRem\n   keep   \nEnd Rem\n";
    TextEditor &editor = openText(text);
    editor.moveCursor(QTextCursor::End);
    formatCode();
    EXPECT_EQ(status(), u"Code formatted."_s);
    EXPECT_EQ(
        editor.text(),
        u"If a Then\n    b = 1\nElse\n    Select b\n    Case 1\n        c = 2\n    End Select\n"
        "End If\nRem\nkeep\nEnd Rem\n"_s);
    // The caret keeps its offset, not its place in the code. The old text has 93 characters and
    // the new one 102, so a caret that was at the end now stands right after "keep".
    EXPECT_EQ(editor.caretOffset(), text.size());
    EXPECT_TRUE(currentDocument().IsDirty);

    // Formatting again changes nothing and adds no undo step, so the single undo below goes
    // straight back to the original text and clears the dirty flag.
    formatCode();
    EXPECT_EQ(status(), u"Code is already formatted."_s);
    control<QAction>("UndoMenuItem")->trigger();
    EXPECT_EQ(editor.text(), QString::fromUtf8(text));
    EXPECT_FALSE(currentDocument().IsDirty);

    // Where the new text is shorter, the caret goes to its end.
    TextEditor &shorter = openText("x = 1      ", u"short.mv"_s);
    shorter.moveCursor(QTextCursor::End);
    formatCode();
    // The caret was at offset 11, behind six trailing spaces. Formatting removes them, which
    // leaves 5 characters, and the caret is held to 5.
    EXPECT_EQ(markedText(shorter), u"x = 1|"_s);
}

TEST_F(Formatting, FormatCodeTakesTheIndentationPreferences) {
    // With tabs on, one level is one tab whatever the size. The sizes 0 and 20 both end in four
    // spaces. The cases share one editor, so each starts from the indentation the previous one
    // left.
    const struct {
        bool useTabs;
        int indentSize;
        QString result;
    } cases[] = {
        {true, 2, u"While a\n\tb = 1\nWend"_s},
        {false, 2, u"While a\n  b = 1\nWend"_s},
        {false, 0, u"While a\n    b = 1\nWend"_s},
        {false, 20, u"While a\n    b = 1\nWend"_s},
    };
    TextEditor &editor = openText("While a\nb = 1\nWend");
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.indentSize);
        setIndentation(entry.useTabs, entry.indentSize);
        formatCode();
        EXPECT_EQ(editor.text(), entry.result);
    }
}

TEST_F(Formatting, FormattingACrlfDocumentGivesItLineFeedsUntilUndo) {
    // The lines are indented correctly already, so the line ending is all that formatting can
    // change here. That alone has to count as a change: it sets the dirty flag and can be undone.
    TextEditor &editor = openText("If a Then\r\n    b = 1\r\nEnd If\r\n");
    MainWindow::DocumentTab &document = currentDocument();
    formatCode();
    EXPECT_EQ(status(), u"Code formatted."_s);
    EXPECT_EQ(editor.lineEnding(), u"\n"_s);
    EXPECT_TRUE(document.IsDirty);
    EXPECT_EQ(headerTexts(document), QStringList{u"game.mv*"_s});
    formatCode();
    EXPECT_EQ(status(), u"Code is already formatted."_s);

    control<QAction>("UndoMenuItem")->trigger();
    settle();
    EXPECT_EQ(editor.lineEnding(), u"\r\n"_s);
    EXPECT_FALSE(document.IsDirty);
    EXPECT_EQ(headerTexts(document), QStringList{u"game.mv"_s});

    editor.redo();
    settle();
    EXPECT_EQ(editor.lineEnding(), u"\n"_s);
    // Saving after the redo shows that the editor's line ending reaches the disk. The test waits
    // for the status text before it reads the file.
    control<QAction>("SaveFileMenuItem")->trigger();
    EXPECT_TRUE(waitForStatus(u"Document saved."_s)) << status().toStdString();
    EXPECT_EQ(fileBytes(u"game.mv"_s), "If a Then\n    b = 1\nEnd If\n");
}

TEST_F(Formatting, OnlyCodeDocumentsAreFormatted) {
    TextEditor &notes = openText("If a Then\nb = 1\nEnd If", u"notes.txt"_s);
    formatCode();
    EXPECT_EQ(status(), u"No code document to format."_s);
    EXPECT_EQ(notes.text(), u"If a Then\nb = 1\nEnd If"_s);

    // The window's key runs it too.
    TextEditor &code = openText("If a Then\nb = 1\nEnd If");
    // The key goes to the window, not to the editor, so this covers the shortcut as well as the
    // menu item used by formatCode().
    QTest::keyClick(&window(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    EXPECT_EQ(status(), u"Code formatted."_s);
    EXPECT_EQ(code.text(), u"If a Then\n    b = 1\nEnd If"_s);
}

} // namespace
} // namespace Morvane
