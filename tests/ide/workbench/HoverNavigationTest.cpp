/*
 * Sends made-up mouse, wheel and key events to a text editor and checks what the window does with
 * them: underlining a name while Control is held, jumping to a declaration, opening a help page,
 * or showing a variable's value while a program is paused. The navigation tests first wait until
 * the analysis knows the routine, because a name can be resolved only after that. They then turn a
 * text offset into a point of the view, send the event there, and read the result from the
 * document tab, the caret and the status text.
 */
#include "ProgramWindowTestSupport.h"

#include "debug/NativeDebugSession.h"
#include "editor/EditorIndicatorBar.h"
#include "editor/EditorNavigationLinkRenderer.h"
#include "editor/TextEditor.h"
#include "editor/TextView.h"
#include "help/HelpHost.h"
#include "workbench/DocumentTab.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSemaphore>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QThreadPool>
#include <QWheelEvent>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::BuiltProgramWindowTest;
using Testing::DocumentWindowTest;

// The comment line in front puts the declaration on block 1 at offset 9, so a jump to it can be
// told from a caret that still stands at 0.
const QByteArray Library = "' Scores\n"
                           "Sub ShowScore()\n"
                           "End Sub\n";
// ShowScore and Left$ occur once each, so a search for the first match finds the use that a test
// wants to point at. ShowScore starts at offset 43.
const QByteArray MainProgram = "Import \"lib.mv\"\n"
                               "x = 1\n"
                               "s$ = Left$(\"abc\", 1)\n"
                               "ShowScore\n";

// The middle of the character at the offset, in the text view's coordinates.
QPoint pointAt(TextEditor &editor, int offset) {
    QTextCursor cursor(editor.document());
    cursor.setPosition(offset);
    // The rectangle is where the caret is drawn at the current scroll position, so a point has to
    // be worked out again after scrolling if it is to stay on the same character.
    const QRect caret = editor.cursorRect(cursor);
    return {caret.left() + int(editor.textView()->characterWidth() / 2), caret.center().y()};
}

int offsetOf(TextEditor &editor, const QString &text) {
    const int offset = int(editor.text().indexOf(text));
    // A missing text fails the test but does not stop it; the caller goes on with -1.
    EXPECT_GE(offset, 0) << text.toStdString();
    return offset;
}

void movePointer(TextEditor &editor, QPoint point, Qt::KeyboardModifiers modifiers) {
    QWidget *view = editor.viewport();
    QMouseEvent move(QEvent::MouseMove, point, view->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                     modifiers);
    // sendEvent delivers the move before it returns, so callers can check the underline on the
    // next line without waiting. The real mouse pointer is not touched.
    QApplication::sendEvent(view, &move);
}

void pressControl(TextEditor &editor) {
    QTest::keyPress(&editor, Qt::Key_Control, Qt::ControlModifier);
}

void releaseControl(TextEditor &editor) {
    // The modifiers describe the keyboard after the change: Control is down after the press above
    // and up after this release.
    QTest::keyRelease(&editor, Qt::Key_Control, Qt::NoModifier);
}

void click(TextEditor &editor, QPoint point, Qt::MouseButton button,
           Qt::KeyboardModifiers modifiers) {
    QTest::mouseClick(editor.viewport(), button, modifiers, point);
}

std::optional<TextSegment> underline(const MainWindow::DocumentTab &document) {
    // Empty when nothing is underlined; otherwise the start offset and length of the underlined
    // name in the document.
    return document.NavigationLinkRenderer->segment();
}

Qt::CursorShape pointerShape(TextEditor &editor) {
    return editor.viewport()->cursor().shape();
}

bool hasRoutine(const MainWindow::DocumentTab &document, const QString &name) {
    // Before the first analysis there is no model to ask, so the answer is false and waitFor can
    // poll this from the moment a file opens. For main.mv a true answer also means that the import
    // was read, since ShowScore is declared in lib.mv.
    if (!document.Analysis.SemanticModel)
        return false;
    for (const auto &routine : *document.Analysis.Routines()) {
        if (routine.Name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

class HoverNavigation : public DocumentWindowTest {
protected:
    HoverNavigation() { window().resize(1200, 800); }

    // The library and the program open, the program selected and analysed.
    MainWindow::DocumentTab &openProgram() {
        openFiles({writeFile(u"lib.mv"_s, Library), writeFile(u"main.mv"_s, MainProgram)});
        MainWindow::DocumentTab &main = currentDocument();
        // The tests rely on the file named last being the selected one after opening.
        EXPECT_EQ(main.Name, u"main.mv"_s);
        EXPECT_TRUE(waitFor([&] { return hasRoutine(main, u"ShowScore"_s); }))
            << main.Analysis.toString().toStdString();
        return main;
    }
    MainWindow::DocumentTab &document(const QString &name) {
        for (const auto &open : window().openDocuments()) {
            if (open->Name == name)
                return *open;
        }
        // A reference has to be returned even when the name is not found, so the failure is
        // recorded and the current document stands in.
        ADD_FAILURE() << name.toStdString();
        return currentDocument();
    }
};

TEST_F(HoverNavigation, ControlClickOnARoutineOfAnotherOpenFileJumpsToItsDeclaration) {
    MainWindow::DocumentTab &main = openProgram();
    TextEditor &editor = *main.Editor;
    // Offset 3 is inside the name, so the jump has to work out the whole word and not just a word
    // that starts under the pointer.
    click(editor, pointAt(editor, offsetOf(editor, u"ShowScore"_s) + 3), Qt::LeftButton,
          Qt::ControlModifier);
    settle();

    MainWindow::DocumentTab &library = document(u"lib.mv"_s);
    EXPECT_EQ(&currentDocument(), &library);
    // The jump goes to the start of the Sub line, not to the name, which begins at column 4 of it.
    EXPECT_EQ(library.Editor->textCursor().blockNumber(), 1);
    EXPECT_EQ(library.Editor->textCursor().positionInBlock(), 0);
    EXPECT_EQ(status(), u"Jumped to declaration."_s);
    EXPECT_FALSE(underline(main)) << "the jump clears the hover it came from";
    EXPECT_FALSE(main.IsHoverActive);
}

TEST_F(HoverNavigation, ControlClickOnASystemFunctionOpensItsHelpPageAndLeavesTheCaret) {
    MainWindow::DocumentTab &main = openProgram();
    TextEditor &editor = *main.Editor;
    // The caret is parked on another line first. Had the click also been handled as an ordinary
    // one, the caret would have moved to Left$ and the last check would fail.
    editor.setCaretOffset(offsetOf(editor, u"x = 1"_s));
    const int caret = editor.caretOffset();
    // Offset 4 is the $ sign, so this also checks that the suffix counts as part of the name,
    // although the help address is written without it.
    click(editor, pointAt(editor, offsetOf(editor, u"Left$"_s) + 4), Qt::LeftButton,
          Qt::ControlModifier);
    settle();

    ASSERT_EQ(window().openHelpPages().size(), 1u);
    EXPECT_EQ(window().openHelpPages().front()->Uri, u"help://system-functions/left"_s);
    EXPECT_EQ(status(), u"Opened symbol help."_s);
    EXPECT_EQ(editor.caretOffset(), caret);
}

TEST_F(HoverNavigation, ClicksWithoutControlOrWithTheRightButtonNeverNavigate) {
    MainWindow::DocumentTab &main = openProgram();
    TextEditor &editor = *main.Editor;
    const struct {
        const char *name;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
    } clicks[] = {
        {"left button alone", Qt::LeftButton, Qt::NoModifier},
        {"left button with Shift", Qt::LeftButton, Qt::ShiftModifier},
        {"right button with Control", Qt::RightButton, Qt::ControlModifier},
    };
    for (const auto &c : clicks) {
        SCOPED_TRACE(c.name);
        for (const QString &name : {u"ShowScore"_s, u"Left$"_s}) {
            // The status is compared with its text just before the click, so whatever opening the
            // files left there does not matter.
            const QString before = status();
            click(editor, pointAt(editor, offsetOf(editor, name) + 2), c.button, c.modifiers);
            settle();
            // A right click may open the editor's menu; it must not navigate.
            if (QWidget *menu = QApplication::activePopupWidget())
                menu->close();
            EXPECT_EQ(&currentDocument(), &main);
            EXPECT_TRUE(window().openHelpPages().empty());
            EXPECT_EQ(status(), before);
        }
    }
}

TEST_F(HoverNavigation, ControlUnderlinesTheNameUnderThePointerUntilItIsReleased) {
    MainWindow::DocumentTab &main = openProgram();
    TextEditor &editor = *main.Editor;
    const int name = offsetOf(editor, u"ShowScore"_s);
    const QPoint onName = pointAt(editor, name + 4);

    // Without Control nothing is underlined, but the resting point is kept.
    movePointer(editor, onName, Qt::NoModifier);
    // The point is stored even though nothing shows yet; the key press below carries no position
    // and depends on it.
    EXPECT_FALSE(underline(main));
    EXPECT_EQ(pointerShape(editor), Qt::IBeamCursor);
    pressControl(editor);
    ASSERT_TRUE(underline(main)) << "Control alone underlines what the pointer rests on";
    EXPECT_EQ(underline(main)->StartOffset, name);
    EXPECT_EQ(underline(main)->Length, 9);
    EXPECT_EQ(pointerShape(editor), Qt::PointingHandCursor);

    releaseControl(editor);
    EXPECT_FALSE(underline(main));
    EXPECT_FALSE(main.IsHoverActive);
    EXPECT_EQ(pointerShape(editor), Qt::IBeamCursor);

    // Moving with Control held follows the pointer from name to name, and off them.
    movePointer(editor, pointAt(editor, offsetOf(editor, u"Left$"_s)), Qt::ControlModifier);
    ASSERT_TRUE(underline(main));
    EXPECT_EQ(underline(main)->StartOffset, offsetOf(editor, u"Left$"_s));
    // This is the comma after the string, where there is no name. Control is still down, so the
    // hover stays active while the underline and the hand pointer go.
    movePointer(editor, pointAt(editor, offsetOf(editor, u", 1)"_s)), Qt::ControlModifier);
    EXPECT_FALSE(underline(main));
    EXPECT_TRUE(main.IsHoverActive);
    EXPECT_EQ(pointerShape(editor), Qt::IBeamCursor);

    // Typing drops the underline but not the armed hover.
    movePointer(editor, onName, Qt::ControlModifier);
    ASSERT_TRUE(underline(main));
    // Two characters typed at offset 0 move the name from 43 to 45, so an underline kept at 43
    // would be drawn two characters too early.
    editor.setCaretOffset(0);
    editor.insertPlainText(u"' "_s);
    EXPECT_FALSE(underline(main));
    EXPECT_TRUE(main.IsHoverActive);

    // Leaving the view forgets the point.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(editor.viewport(), &leave);
    EXPECT_FALSE(main.LastHoverPoint);
    EXPECT_FALSE(main.IsHoverActive);
    // The same key press underlined a name earlier in the test; with no resting point left it has
    // nothing to look up.
    pressControl(editor);
    EXPECT_FALSE(underline(main));
}

TEST_F(HoverNavigation, TheNameIsTakenAtOrBeforeThePointerInScrolledText) {
    openFiles({writeFile(u"lib.mv"_s, Library),
               writeFile(u"main.mv"_s, MainProgram + QByteArray(300, ' ') + "ShowScore\n")});
    MainWindow::DocumentTab &main = currentDocument();
    TextEditor &editor = *main.Editor;
    ASSERT_TRUE(waitFor([&] { return hasRoutine(main, u"ShowScore"_s); }));
    // The name occurs twice here; the last one stands behind 300 spaces, far enough right that the
    // view has to scroll to show it.
    const int name = int(editor.text().lastIndexOf(u"ShowScore"_s));
    editor.horizontalScrollBar()->setValue(editor.horizontalScrollBar()->maximum());
    // Without this check the test could pass in a view wide enough not to scroll, and would then
    // prove nothing about scrolled text.
    ASSERT_GT(editor.horizontalScrollBar()->value(), 0);
    const int width = int(editor.textView()->characterWidth());
    const struct {
        const char *where;
        QPoint point;
    } points[] = {
        {"its first character", pointAt(editor, name)},
        // The nearest caret place would be after the name, where nothing is named.
        {"the right edge of its last character",
         pointAt(editor, name + 8) + QPoint(width / 2 - 1, 0)},
    };
    for (const auto &p : points) {
        SCOPED_TRACE(p.where);
        // Moving away without Control clears the underline of the previous point, so the second
        // pass cannot succeed on what the first one left behind.
        movePointer(editor, QPoint(), Qt::NoModifier);
        movePointer(editor, p.point, Qt::ControlModifier);
        ASSERT_TRUE(underline(main));
        EXPECT_EQ(underline(main)->StartOffset, name);
        EXPECT_EQ(underline(main)->Length, 9);
    }
}

TEST_F(HoverNavigation, AWheelScrollWithControlHeldUnderlinesTheNameNowUnderThePointer) {
    QByteArray text = "Sub Tick()\nEnd Sub\n";
    for (int line = 0; line < 300; ++line)
        text += "Tick\n";
    openFiles({writeFile(u"ticks.mv"_s, text)});
    MainWindow::DocumentTab &ticks = currentDocument();
    TextEditor &editor = *ticks.Editor;
    ASSERT_TRUE(waitFor([&] { return hasRoutine(ticks, u"Tick"_s); }));

    // Block 4 is the third call. The two lines of the Sub take 19 characters and each call takes
    // 5, so its name starts at 29 and the pointer rests on offset 30.
    const QPoint point = pointAt(editor, editor.document()->findBlockByNumber(4).position() + 1);
    movePointer(editor, point, Qt::ControlModifier);
    ASSERT_TRUE(underline(ticks));
    EXPECT_EQ(underline(ticks)->StartOffset, editor.document()->findBlockByNumber(4).position());

    // One wheel step down, sent at the same point and with Control held; the pointer itself does
    // not move, so only the scroll can change the name below it.
    QWheelEvent wheel(point, editor.viewport()->mapToGlobal(point), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor.viewport(), &wheel);
    ASSERT_GT(editor.verticalScrollBar()->value(), 0);
    // Each call starts its line, so the start of the block now under the point is also the start
    // of the expected name. After a scroll of three lines, for example, that would be block 7 at
    // offset 44.
    const int nowUnder = editor.cursorForPosition(point).block().position();
    // The underline is polled because it need not be renewed within the wheel event itself. It has
    // to exist before the next wait, which reads it without asking.
    ASSERT_TRUE(waitFor([&] { return underline(ticks) && underline(ticks)->StartOffset != 0; }));
    EXPECT_TRUE(waitFor([&] { return underline(ticks)->StartOffset == nowUnder; }));
    EXPECT_EQ(underline(ticks)->Length, 4);

    // Control pressed again after a scroll without it finds the name there as well.
    releaseControl(editor);
    editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->value() + 7);
    pressControl(editor);
    ASSERT_TRUE(underline(ticks));
    EXPECT_EQ(underline(ticks)->StartOffset, editor.cursorForPosition(point).block().position());
}

TEST_F(HoverNavigation, AHoverOverAClosedDocumentDoesNothing) {
    MainWindow::DocumentTab &main = openProgram();
    // The pointer turns null when the editor is deleted, which lets the test check below that the
    // editor has outlived the closing of its document.
    const QPointer<TextEditor> editor = main.Editor;
    const QPoint onName = pointAt(*editor, offsetOf(*editor, u"ShowScore"_s) + 1);
    movePointer(*editor, onName, Qt::ControlModifier);
    ASSERT_TRUE(underline(main));
    EditorNavigationLinkRenderer *link = main.NavigationLinkRenderer;
    // Holds the tab, and with it the reference main, after the window has let go of it.
    const std::shared_ptr<MainWindow::DocumentTab> closing = main.shared_from_this();
    window().CloseDocumentAsync(closing);
    ASSERT_FALSE(window().isDocumentOpen(*closing));
    // The editor goes only with the next turn of the event loop; until then it still gets
    // input, which must leave the closed document alone.
    ASSERT_TRUE(editor);
    const QString before = status();
    movePointer(*editor, onName, Qt::ControlModifier);
    pressControl(*editor);
    QWheelEvent wheel(onName, editor->viewport()->mapToGlobal(onName), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor->viewport(), &wheel);
    click(*editor, onName, Qt::LeftButton, Qt::ControlModifier);
    // The segment still has the value from before the close: the events above neither cleared it
    // nor moved it.
    EXPECT_EQ(link->segment()->StartOffset, offsetOf(*editor, u"ShowScore"_s))
        << "nothing re-targets the closed document";
    // This runs the event loop and with it the editor's deletion, so the editor is not used after
    // this line.
    settle();
    EXPECT_EQ(status(), before);
    EXPECT_NE(currentDocument().Name, u"main.mv"_s);
    // A jump that got through would have left the caret of lib.mv at offset 9, the start of the
    // Sub line.
    EXPECT_EQ(currentDocument().Editor->caretOffset(), 0);
}

TEST_F(HoverNavigation, AJumpFromADocumentClosedWhileTheDeclaringFileOpensIsDropped) {
    // The library is written but not opened, so the jump has to read it from disk first. That
    // gives the test a gap in which to close the program.
    writeFile(u"lib.mv"_s, Library);
    openFiles({writeFile(u"main.mv"_s, MainProgram)});
    MainWindow::DocumentTab &main = currentDocument();
    ASSERT_TRUE(waitFor([&] { return hasRoutine(main, u"ShowScore"_s); }));
    TextEditor &editor = *main.Editor;

    // Every worker of the pool that reads files is held, so the declaring file is read only
    // once its origin has closed.
    QThreadPool &pool = *QThreadPool::globalInstance();
    const int workers = pool.maxThreadCount();
    QSemaphore held;
    // If an assertion ends the test early, this still wakes the workers, which would otherwise
    // wait forever. It is declared after the semaphore and so runs before that is destroyed; after
    // the normal release below it merely adds permits that nobody takes.
    const auto releaseWorkers = qScopeGuard([&] { held.release(workers); });
    for (int worker = 0; worker < workers; ++worker)
        pool.start([&held] { held.acquire(); });

    // The read that this click asks for queues behind the held workers, so the jump is still
    // pending when the next line closes its origin.
    click(editor, pointAt(editor, offsetOf(editor, u"ShowScore"_s)), Qt::LeftButton,
          Qt::ControlModifier);
    window().CloseDocumentAsync(main.shared_from_this());
    // No open document means that the program is gone and the library has not arrived yet, which
    // is the order this test needs.
    ASSERT_TRUE(waitFor([&] { return window().openDocuments().empty(); }));
    held.release(workers);
    // The library still opens; what gets dropped is the jump inside it, so its caret stays at 0.
    ASSERT_TRUE(waitFor([&] { return window().openDocuments().size() == 1; }));
    settle();
    EXPECT_NE(status(), u"Jumped to declaration."_s)
        << output().toStdString() << "/" << status().toStdString();
    EXPECT_EQ(currentDocument().Editor->caretOffset(), 0);
}

std::optional<QPoint> pointOnLine(TextEditor &editor, int line, int column) {
    const QTextBlock block = editor.document()->findBlockByNumber(line - 1);
    if (!block.isValid())
        return std::nullopt;
    return pointAt(editor, block.position() + column - 1);
}

// The tool tip Qt shows, if one is open.
QLabel *shownToolTip() {
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // QTipLabel is private to Qt, so it can only be recognised by its class name. One that has
        // been hidden may still exist, hence the check for visibility.
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return qobject_cast<QLabel *>(widget);
    }
    return nullptr;
}

class PausedValues : public BuiltProgramWindowTest {};

TEST_F(PausedValues, RestingOnAMemberChainWhilePausedShowsItsValueAsPlainText) {
    const QString source = writeFile(u"points.mv"_s, "Type Point\n"
                                                     "    Field x, y\n"
                                                     "\n"
                                                     "End Type\n"
                                                     "Dim p As Point\n"
                                                     "Dim label$\n"
                                                     "p = New Point\n"
                                                     "p.x = 3\n"
                                                     "p.y = 4\n"
                                                     "label = \"<b>bold</b>\"\n"
                                                     "DebugPrint(Str(p . x) + label)\n");
    openFiles({source});
    MainWindow::DocumentTab &document = currentDocument();
    TextEditor &editor = *document.Editor;
    window().resize(1200, 800);
    const auto hover = [&](int line, int column) {
        const std::optional<QPoint> point = pointOnLine(editor, line, column);
        EXPECT_TRUE(point);
        // The move carries no Control, because values show on plain hovering. The text is read
        // straight after it, so the view has to set it while handling the move.
        movePointer(editor, point.value_or(QPoint()), Qt::NoModifier);
        return editor.textView()->toolTipText();
    };
    EXPECT_EQ(hover(11, 16), QString()) << "no value outside a pause";

    emit document.IndicatorBar->BreakpointToggled(document.IndicatorBar, 11);
    pressWindowKey(Qt::Key_F5, Qt::ShiftModifier);
    ASSERT_TRUE(waitForOutputLine(u"Paused at points.mv(11,1) [Breakpoint]."_s))
        << output().toStdString();
    NativeDebugSession *session = window().findChild<NativeDebugSession *>();
    ASSERT_NE(session, nullptr);

    // Anywhere on "p . x" the value of p.x.
    QString expected;
    // The tool tip is compared with the debugger's own text for the variable, and the check for x
    // = 3 makes sure that this text holds the assigned value.
    ASSERT_TRUE(session->TryGetPausedVariableDisplay(u"p.x"_s, expected));
    EXPECT_TRUE(expected.startsWith(u"x = 3"_s)) << expected.toStdString();
    for (const int column : {16, 18, 20}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(hover(11, column), expected);
    }
    QLabel *tip = shownToolTip();
    ASSERT_NE(tip, nullptr);

    // The whole variable keeps its indented lines, in a fixed-width font and wide enough.
    QString whole;
    ASSERT_TRUE(session->TryGetPausedVariableDisplay(u"p"_s, whole));
    ASSERT_TRUE(whole.contains(u"\n  x = 3"_s) && whole.contains(u"\n  y = 4"_s))
        << whole.toStdString();
    EXPECT_EQ(hover(7, 1), whole);
    tip = shownToolTip();
    ASSERT_NE(tip, nullptr);
    QTextDocument shown;
    // The label holds rich text, so it is read back through a document to compare what a person
    // would see instead of the markup around it.
    shown.setHtml(tip->text());
    // Line ends as the debugger writes them, one line break each.
    const QString wholeLines = QString(whole).replace(u"\r\n"_s, u"\n"_s);
    EXPECT_EQ(shown.toPlainText(), wholeLines);
    // The format of the first piece of text in the first block stands for the whole tool tip.
    const QFont tipFont = shown.begin().begin().fragment().charFormat().font();
    EXPECT_EQ(tipFont.family(), editor.font().family());
    EXPECT_TRUE(QFontInfo(tipFont).fixedPitch());
    int widest = 0;
    for (const QString &line : wholeLines.split(u'\n'))
        widest = std::max(widest, QFontMetrics(tipFont).horizontalAdvance(line));
    // The tool tip must have room for the longest line, or that line would wrap and lose its
    // indented layout.
    EXPECT_GE(tip->contentsRect().width(), widest);

    // A value that looks like markup is shown as it is.
    QString markup;
    ASSERT_TRUE(session->TryGetPausedVariableDisplay(u"label"_s, markup));
    ASSERT_TRUE(markup.contains(u"<b>bold</b>"_s)) << markup.toStdString();
    EXPECT_EQ(hover(10, 2), markup);
    tip = shownToolTip();
    ASSERT_NE(tip, nullptr);
    shown.setHtml(tip->text());
    // Had the value gone into the tool tip unescaped, its tags would have been taken as formatting
    // and the text here would read bold without them.
    EXPECT_EQ(shown.toPlainText(), markup);

    // Off any variable the tool tip closes.
    EXPECT_EQ(hover(11, 1), QString());

    // F5 without Shift lets the paused program run on to its end.
    pressWindowKey(Qt::Key_F5);
    ASSERT_TRUE(waitForStatusLong(u"Program exited."_s)) << output().toStdString();
}

} // namespace
} // namespace Morvane
