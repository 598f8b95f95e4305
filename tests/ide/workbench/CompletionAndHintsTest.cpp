/*
 * Types into a real editor and checks two aids: the completion popup opened by Ctrl+Space and the
 * parameter hint for the call around the caret. Completing names from the user's own program needs
 * a semantic model, so those tests first pin the analysis to a text that parses. Hints appear
 * after a delay, which is why they are polled for and why their absence is checked again after a
 * fixed wait.
 */
#include "MainWindowTestSupport.h"

#include "app/StyleClasses.h"
#include "editor/CompletionWindow.h"
#include "editor/TextEditor.h"
#include "workbench/DocumentTab.h"
#include "workbench/ElidingTextBlock.h"

#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTest>
#include <QTextBlock>
#include <QTextDocumentFragment>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::DocumentWindowTest;

// Lines 9 to 12 are the routine's range; line 14 lies outside it.
const QString program = uR"(Type Vec
    Field y, x
End Type
Type Player
    Field pos As Vec
    Field name$
End Type
Dim p As Player
Function Advance(rate As Integer) As Integer
    Dim steps As Integer
    steps = rate + 1
    Return steps
End Function
x = 1)"_s;

class CompletionAndHints : public DocumentWindowTest {
protected:
    TextEditor &openText(const QString &text, const QString &name = u"game.mv"_s) {
        openFiles({writeFile(name, text.toUtf8())});
        TextEditor &editor = currentEditor();
        editor.moveCursor(QTextCursor::End);
        return editor;
    }
    // Typing leaves a program that does not parse, which has no model; the analysis stands for
    // the last one that had a model, made before the typing.
    TextEditor &openAnalysed(const QString &text) {
        // This has to be set before the file is opened, because opening starts the analysis. The
        // text is captured by value, as the analyser outlives this call.
        window().setDocumentAnalyzer([text](const DocumentAnalysisInputs &inputs) {
            DocumentAnalysisInputs before = inputs;
            before.Text = text;
            return analyzeDocument(before);
        });
        TextEditor &editor = openText(text);
        // EXPECT is used because an ASSERT would return without a value, which this function
        // cannot do.
        EXPECT_TRUE(waitFor([&] { return currentDocument().Analysis.SemanticModel != nullptr; }));
        return editor;
    }
    static void caretAtEndOfLine(TextEditor &editor, int line) {
        QTextCursor cursor(editor.document()->findBlockByNumber(line - 1));
        cursor.movePosition(QTextCursor::EndOfBlock);
        editor.setTextCursor(cursor);
    }
    static void type(TextEditor &editor, const QString &text) {
        QTest::keyClicks(&editor, text);
        settle();
    }
    static void replaceText(TextEditor &editor, const QString &text) {
        editor.clear();
        type(editor, text);
    }
    // The result is null when no word matches. It should be used only until the popup is closed or
    // another Ctrl+Space replaces it.
    CompletionWindow *complete(TextEditor &editor) {
        QTest::keyClick(&editor, Qt::Key_Space, Qt::ControlModifier);
        settle();
        return currentDocument().CompletionWindow;
    }
    // The rows the popup shows, as "text (description)".
    static QStringList shown(const CompletionWindow &popup) {
        // count() includes hidden rows, so these are skipped; the tooltip is HTML and is reduced
        // to plain text for comparison.
        QStringList rows;
        for (int row = 0; row < popup.count(); ++row) {
            const QListWidgetItem *item = popup.item(row);
            if (!item->isHidden())
                rows.append(item->text() + u" ("_s +
                            QTextDocumentFragment::fromHtml(item->toolTip()).toPlainText() + u')');
        }
        return rows;
    }

    ElidingTextBlock &hint() { return *control<ElidingTextBlock>("ParameterHintTextBlock"); }
    QString boldText() {
        QString bold;
        for (const TextRun &run : hint().runs())
            if (run.Bold)
                bold += run.Text;
        return bold;
    }
    bool waitForHint(const QString &text) {
        return waitFor([&] { return hint().text() == text; });
    }
};

TEST_F(CompletionAndHints, CtrlSpaceListsTheWordsOfThePrefixByPriorityThenName) {
    TextEditor &editor = openText(u"dr"_s);
    CompletionWindow *popup = complete(editor);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(hasStyleClass(popup, u"completion-popup"));
    const QStringList rows = shown(*popup);
    EXPECT_TRUE(rows.contains(u"DrawText (System function)"_s)) << rows.join(u", ").toStdString();
    QStringList sorted = rows;
    // All rows here are of one kind, so the priority plays no part and plain name order without
    // regard to case must hold.
    std::sort(sorted.begin(), sorted.end(), [](const QString &left, const QString &right) {
        return left.compare(right, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(rows, sorted);
    for (const QString &row : rows) {
        EXPECT_TRUE(row.startsWith(u"Dr"_s, Qt::CaseInsensitive)) << row.toStdString();
        EXPECT_TRUE(row.endsWith(u" (System function)"_s)) << row.toStdString();
    }

    // A new Ctrl+Space replaces the open list.
    const QPointer<CompletionWindow> first(popup);
    popup = complete(editor);
    ASSERT_NE(popup, nullptr);
    // QPointer turns null once its object is deleted, so both a deleted and a merely hidden old
    // popup pass.
    EXPECT_TRUE(!first || !first->isVisible());
    EXPECT_EQ(shown(*popup), rows);

    replaceText(editor, u"e"_s);
    popup = complete(editor);
    ASSERT_NE(popup, nullptr);
    const QStringList keywordsFirst = shown(*popup);
    ASSERT_FALSE(keywordsFirst.isEmpty());
    EXPECT_EQ(keywordsFirst.first(), u"Else (Keyword)"_s);
    const qsizetype lastKeyword = keywordsFirst.lastIndexOf(QRegularExpression(u".*Keyword\\)"_s));
    const qsizetype firstFunction =
        keywordsFirst.indexOf(QRegularExpression(u".*System function\\)"_s));
    // A missing row gives -1, so the function must be found first; then the last keyword standing
    // before it proves that no keyword follows a function.
    EXPECT_GE(firstFunction, 0);
    EXPECT_LT(lastKeyword, firstFunction);
}

TEST_F(CompletionAndHints, ChoosingAnItemReplacesTheTypedWord) {
    TextEditor &editor = openText(u"x = drawt"_s);
    CompletionWindow *popup = complete(editor);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(shown(*popup), QStringList{u"DrawText (System function)"_s});
    // Return goes to the popup, not to the editor. It replaces the five typed letters and leaves
    // "x = " alone.
    QTest::keyClick(popup, Qt::Key_Return);
    settle();
    EXPECT_EQ(editor.text(), u"x = DrawText"_s);
    EXPECT_EQ(currentDocument().CompletionWindow, nullptr);
}

TEST_F(CompletionAndHints, NoMatchOpensNothing) {
    TextEditor &editor = openText(u"x = qqz"_s);
    EXPECT_EQ(complete(editor), nullptr);
    EXPECT_EQ(window().findChild<CompletionWindow *>(), nullptr);
}

TEST_F(CompletionAndHints, OfTwoWordsDifferingInCaseTheLaterSourceStays) {
    TextEditor &editor =
        openAnalysed(u"Function Area$(v)\n    Return \"a\"\nEnd Function\nDim area$\nx = 1"_s);
    // The routine Area$ and the variable area$ differ only in case and share one row, shown with
    // the routine's spelling.
    type(editor, u" + area"_s);
    CompletionWindow *popup = complete(editor);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(shown(*popup), QStringList{u"Area$ (User routine)"_s});
}

TEST_F(CompletionAndHints, AfterADotTheFieldsOfTheUserType) {
    TextEditor &editor = openAnalysed(program);
    type(editor, u" + p."_s);
    CompletionWindow *popup = complete(editor);
    ASSERT_NE(popup, nullptr);
    // p is a Player, whose fields are declared pos first but listed by name. Through pos the next
    // dot reaches Vec, whose fields have no declared type and so show Unknown.
    EXPECT_EQ(shown(*popup), QStringList({u"name$ (Field String)"_s, u"pos (Field Vec)"_s}));
    QTest::keyClick(popup, Qt::Key_Escape);
    type(editor, u"pos."_s);
    popup = complete(editor);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(shown(*popup), QStringList({u"x (Field Unknown)"_s, u"y (Field Unknown)"_s}));
}

TEST_F(CompletionAndHints, LocalsOnlyWithinTheirRoutinesRange) {
    TextEditor &editor = openAnalysed(program);
    const auto wordsAtEndOfLine = [&](int line) {
        // The typed text stays in the line. No line is added, so the numbers used by the later
        // calls still hold, and the pinned analysis does not see the change.
        caretAtEndOfLine(editor, line);
        type(editor, u" + ste"_s);
        CompletionWindow *popup = complete(editor);
        const QStringList rows = popup ? shown(*popup) : QStringList();
        if (popup)
            QTest::keyClick(popup, Qt::Key_Escape);
        return rows;
    };
    EXPECT_TRUE(wordsAtEndOfLine(11).contains(u"steps (Variable Integer)"_s));
    EXPECT_FALSE(wordsAtEndOfLine(14).contains(u"steps (Variable Integer)"_s));
    // The routine's closing line lies outside its range.
    EXPECT_FALSE(wordsAtEndOfLine(13).contains(u"steps (Variable Integer)"_s));
}

TEST_F(CompletionAndHints, TheHintShowsTheCallAroundTheCaret) {
    // The bold parameter follows the commas of the innermost open call. In the first case Left$ is
    // already closed, so its comma does not count and the one after it selects DrawText's second
    // parameter; in the second case Left$ is still open. A doubled quote stays inside its string,
    // and a comma in brackets belongs to the index, so the third and fourth cases each count two
    // commas and reach y. Terminate shows both forms, with the bold only in the one that takes a
    // parameter.
    const struct {
        QString typed;
        QString hint;
        QString bold;
    } cases[] = {
        {u"DrawText(Left$(s, 1), "_s,
         u"DrawText(fontReference As Integer, x As Integer, y As Integer, text As String)"_s,
         u"x As Integer"_s},
        {u"DrawText(Left$(s, "_s, u"Left$(text As String, length As Integer)"_s,
         u"length As Integer"_s},
        {u"drawtext(\"a\"\"b\", 1, "_s,
         u"DrawText(fontReference As Integer, x As Integer, y As Integer, text As String)"_s,
         u"y As Integer"_s},
        {u"DrawText f, a[1, 2], "_s,
         u"DrawText(fontReference As Integer, x As Integer, y As Integer, text As String)"_s,
         u"y As Integer"_s},
        {u"Terminate "_s, u"Terminate()   |   Terminate(exitCode As Integer)"_s,
         u"exitCode As Integer"_s},
    };
    TextEditor &editor = openText(QString());
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.typed.toStdString());
        replaceText(editor, entry.typed);
        EXPECT_TRUE(waitForHint(entry.hint)) << hint().text().toStdString();
        EXPECT_EQ(boldText(), entry.bold);
    }
}

TEST_F(CompletionAndHints, NoHintInsideAStringOrAComment) {
    const QString callee =
        u"DrawText(fontReference As Integer, x As Integer, y As Integer, text As String)"_s;
    // The first text opens a string inside the call. The second closes the call and starts a
    // comment, where the new DrawText( must not count.
    for (const QString &rest : {u"\"open, "_s, u"1, 2) ' DrawText("_s}) {
        SCOPED_TRACE(rest.toStdString());
        TextEditor &editor = openText(QString());
        replaceText(editor, u"DrawText("_s);
        ASSERT_TRUE(waitForHint(callee));
        type(editor, rest);
        EXPECT_TRUE(waitForHint(QString()));
        // A late result could still fill the hint after it was first seen empty.
        QTest::qWait(150);
        EXPECT_EQ(hint().text(), QString());
    }
}

TEST_F(CompletionAndHints, ACaretMovedDuringTheWaitDropsTheResult) {
    TextEditor &editor = openText(u"Cls\nDrawText(Left$(s, 1), "_s);
    const QString drawText =
        u"DrawText(fontReference As Integer, x As Integer, y As Integer, text As String)"_s;
    ASSERT_TRUE(waitForHint(drawText));
    // The analysis of the opened text asks for a hint of its own once applied.
    ASSERT_TRUE(waitFor([&] { return !currentDocument().Analysis.Diagnostics->empty(); }));
    // A request inside Left$, then a move that makes no request of its own.
    editor.setCaretOffset(int(editor.text().indexOf(u"s,"_s)));
    {
        // Blocking the editor's signals hides this move, so no new request replaces the pending
        // one. The caret is then at 1, inside Cls, when the request for Left$ is due.
        const QSignalBlocker quiet(editor);
        editor.setCaretOffset(1);
    }
    QTest::qWait(200);
    EXPECT_EQ(hint().text(), drawText);

    // A move the editor reports asks for its own hint.
    editor.setCaretOffset(int(editor.text().indexOf(u"s,"_s)));
    EXPECT_TRUE(waitForHint(u"Left$(text As String, length As Integer)"_s));
    EXPECT_EQ(boldText(), u"text As String"_s);
}

TEST_F(CompletionAndHints, OnlyTheCurrentDocumentsHintIsShown) {
    TextEditor &background = openText(u"DrawText("_s, u"a.mv"_s);
    ASSERT_TRUE(waitForHint(
        u"DrawText(fontReference As Integer, x As Integer, y As Integer, text As String)"_s));
    // Typing ")" closes the hint at once.
    type(background, u")"_s);
    EXPECT_EQ(hint().text(), QString());
    background.undo();
    openText(u"x = 1"_s, u"b.mv"_s);
    EXPECT_TRUE(waitForHint(QString()));
    // This changes a document that is not in front. The wait gives its hint time to appear if it
    // were wrongly shown.
    background.insertPlainText(u"1, "_s);
    QTest::qWait(200);
    EXPECT_EQ(hint().text(), QString());
}

} // namespace
} // namespace Morvane
