/*
 * Checks how the part that differs between two texts is found and put into an editor. The first
 * test compares the offset, length, text and caret of the edit computed for pairs of strings. The
 * second hands a whole new text to an editor and checks its change signal, caret and undo stack.
 */
#include "workbench/typing/DifferingSpan.h"

#include "editor/TextEditor.h"

#include <QSignalSpy>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;

TEST(DifferingSpan, IsWhatLiesBetweenTheCommonStartAndEnd) {
    // The common start is taken first and the common end may not overlap it: "aXa" to "aa" keeps
    // one a on each side, so only the character at offset 1 goes. The caret ends up behind the
    // inserted text.
    const struct {
        QString before;
        QString after;
        TypingEdit edit;
    } cases[] = {
        {u"abc"_s, u"abc"_s, {3, 0, u""_s, 3}},
        {u"a\nb"_s, u"a\na\nb"_s, {2, 0, u"a\n"_s, 4}},
        {u"a"_s, u"a\na\n"_s, {1, 0, u"\na\n"_s, 4}},
        {u"x  \ny \n"_s, u"x\ny\n"_s, {1, 5, u"\ny"_s, 3}},
        {u"one"_s, u""_s, {0, 3, u""_s, 0}},
        {u""_s, u"new"_s, {0, 0, u"new"_s, 3}},
        {u"aXa"_s, u"aa"_s, {1, 1, u""_s, 1}},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE((entry.before + u" -> "_s + entry.after).toStdString());
        EXPECT_EQ(differingSpanEdit(entry.before, entry.after), entry.edit);
    }
}

TEST(DifferingSpan, GoesInAsOneChangeAndOneUndoStep) {
    TextEditor editor;
    editor.setText(u"Cls  \nPrint 1\nEnd \n"_s);
    QTextCursor caret = editor.textCursor();
    caret.setPosition(1);
    editor.setTextCursor(caret);
    // The spy is attached after setText, so loading the text is not counted as a change.
    QSignalSpy changes(editor.document(), &QTextDocument::contentsChange);
    replaceDifferingSpan(editor, u"Cls\nPrint 1\nEnd\n"_s);
    EXPECT_EQ(editor.text(), u"Cls\nPrint 1\nEnd\n"_s);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.front().at(0).toInt(), 3);
    // A caret before the span keeps its place.
    EXPECT_EQ(editor.caretOffset(), 1);
    editor.undo();
    EXPECT_EQ(editor.text(), u"Cls  \nPrint 1\nEnd \n"_s);
    EXPECT_FALSE(editor.document()->isUndoAvailable());
}

} // namespace
} // namespace Morvane
