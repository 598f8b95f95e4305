/*
 * Checks the edits made while typing: indenting a new line, closing a block and correcting the
 * spelling of reserved words. The table tests call the pure functions, which take text and caret
 * and return an optional edit, and apply the result to a string. The fixture then connects the
 * same aids to a real editor's textEntered signal and sends key presses, so their order and effect
 * on undo are covered as well.
 */
#include "CaretText.h"

#include "workbench/typing/AutoIndent.h"
#include "workbench/typing/BlockAutoClose.h"
#include "workbench/typing/ReservedWordCapitalization.h"

#include "editor/TextEditor.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace Morvane;

namespace {

using Testing::CaretText;
using Testing::withCaret;

// The text after the edit, with the caret marked; the unchanged input without an edit.
std::string afterEdit(const CaretText &input, const std::optional<TypingEdit> &edit) {
    if (!edit)
        return "unchanged";
    QString text = input.text;
    text.replace(edit->Offset, edit->Length, edit->Text);
    // CaretOffset refers to the text after the replacement, so the marker has to go in second.
    text.insert(edit->CaretOffset, u'|');
    return text.toStdString();
}

TEST(AutoIndent, FollowsThePreviousLineAndDeepensAfterAnOpener) {
    // The new indent is that of the line above plus one unit after an opener: 2 + 4 = 6 spaces for
    // the first case. Existing indent is replaced when it is too short, as with 2 before b, but 6
    // spaces under an indent of 2 are left alone. An If with a statement after Then opens no
    // block.
    const struct {
        const char *input;
        const char *unit;
        const char *expected;
    } cases[] = {
        {"  For i = 1 To 10\n|", "    ", "  For i = 1 To 10\n      |"},
        {"If a Then\n|", "\t", "If a Then\n\t|"},
        {"  x = 1\n|", "    ", "  x = 1\n  |"},
        {"  If a Then b = 1\n|", "    ", "  If a Then b = 1\n  |"},
        {"  Print \"open\n|", "    ", "  Print \"open\n  |"},
        {"    While a\n  |b", "  ", "    While a\n      |b"},
        {"\tWhile a\n   |b", "\t", "\tWhile a\n\t\t|b"},
        {"If a Then b = 1\n|", "    ", "unchanged"},
        {"|x", "    ", "unchanged"},
        {"  \n|", "    ", "unchanged"},
        {"  x = 1\n      |y", "    ", "unchanged"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        const CaretText input = withCaret(c.input);
        EXPECT_EQ(
            afterEdit(input, autoIndentEdit(input.text, input.caret, QString::fromUtf8(c.unit))),
            c.expected);
    }
}

TEST(BlockAutoClose, PutsTheCloserBelowAlignedWithTheOpener) {
    // The closer goes below the caret's line, not at the end of the text, so Wend lands before "y
    // = 2", and the caret stays where it was. For gets a named Next only when a usable variable
    // follows; with "each" or no name it is a bare Next. No edit is made while the caret is still
    // on the opener's line or when the closer is already there.
    const struct {
        const char *input;
        const char *expected;
    } cases[] = {
        {"  For i = 1 To 10\n      |", "  For i = 1 To 10\n      |\n  Next i"},
        {"For each To 3\n|", "For each To 3\n|\nNext"},
        {"For = 1 To 3\n|", "For = 1 To 3\n|\nNext"},
        {"While a\n    |x = 1\ny = 2", "While a\n    |x = 1\nWend\ny = 2"},
        {"\tIf a Then\n\t\t|", "\tIf a Then\n\t\t|\n\tEnd If"},
        {"If a Then b = 1\n|", "unchanged"},
        {"If a Then\n|\nEnd If", "unchanged"},
        {"If a Then|", "unchanged"},
        {"x = 1\n|", "unchanged"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        const CaretText input = withCaret(c.input);
        EXPECT_EQ(afterEdit(input, blockAutoCloseEdit(input.text, input.caret)), c.expected);
    }
}

TEST(ReservedWordCapitalization, GivesTheCanonicalSpellingAfterASeparator) {
    // typedLength is how much was just entered, so the word ends that far before the caret. In "x
    // = rnd! + |" the caret is at 11 and 3 characters were typed, which puts the end of rnd! at 8.
    // Words in strings and comments, unknown names and words already spelled right give no edit.
    const struct {
        const char *input;
        int typedLength;
        const char *expected;
    } cases[] = {
        {"wend |", 1, "Wend |"},
        {"If keydown |", 1, "If KeyDown |"},
        {"x = key_space |", 1, "x = KEY_SPACE |"},
        {"b = true |", 1, "b = True |"},
        {"s = left$(|", 1, "s = Left$(|"},
        {"x = rnd! + |", 3, "x = Rnd! + |"},
        {"Print \"open\nwend |", 1, "Print \"open\nWend |"},
        {"DebugPrint \"a\" + mid$(|", 1, "DebugPrint \"a\" + Mid$(|"},
        {"Print \"wend |", 1, "unchanged"},
        {"Print \"say \"\"wend |", 1, "unchanged"},
        {"' wend |", 1, "unchanged"},
        {"x = 1 ' wend |", 1, "unchanged"},
        {"Wend |", 1, "unchanged"},
        {"speed |", 1, "unchanged"},
        {" |", 1, "unchanged"},
        {"|", 0, "unchanged"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        const CaretText input = withCaret(c.input);
        EXPECT_EQ(afterEdit(input,
                            reservedWordCapitalizationEdit(input.text, input.caret, c.typedLength)),
                  c.expected);
    }
}

TEST(ReservedWordCapitalization, OnlyTextWithoutIdentifierCharactersEndsAWord) {
    for (const char *separator : {" ", "(", ",", ")", "=", " + "})
        EXPECT_TRUE(endsReservedWord(QString::fromUtf8(separator))) << separator;
    // One identifier character anywhere is enough to refuse, so "x " fails despite its blank.
    for (const char *part : {"a", "7", "_", "$", "%", "é", "x "})
        EXPECT_FALSE(endsReservedWord(QString::fromUtf8(part))) << part;
}

// The editor with the typing aids hooked in the order the main window calls them.
class TypingInEditor : public ::testing::Test {
protected:
    void SetUp() override {
        // A line break takes the first branch only, so the word before Enter is not capitalized.
        // The indent is applied before the closer is looked for.
        QObject::connect(&m_editor, &TextEditor::textEntered, [this](const QString &typed) {
            if (typed.contains(u'\n')) {
                ApplyAutoIndent(m_editor, QStringLiteral("    "));
                TryAutoCloseControlBlock(m_editor);
            } else if (endsReservedWord(typed)) {
                AutoCapitalizeReservedWord(m_editor, int(typed.size()));
            }
        });
        m_editor.show();
    }

    void type(const char *keys) { QTest::keyClicks(&m_editor, QString::fromUtf8(keys)); }
    void enter() { QTest::keyClick(&m_editor, Qt::Key_Return); }

    std::string markedText() const {
        QString text = m_editor.text();
        text.insert(m_editor.caretOffset(), u'|');
        return text.toStdString();
    }

    TextEditor m_editor;
};

TEST_F(TypingInEditor, EnterAfterAnIfIndentsAndClosesTheBlock) {
    type("if x = 1 then");
    enter();
    // "If" was corrected by the blank after it, but "then" was followed by Enter and keeps its
    // small letter.
    EXPECT_EQ(markedText(), "If x = 1 then\n    |\nEnd If");
    type("wend");
    EXPECT_EQ(markedText(), "If x = 1 then\n    wend|\nEnd If");
    type(" ");
    EXPECT_EQ(markedText(), "If x = 1 then\n    Wend |\nEnd If");
}

TEST_F(TypingInEditor, ForLoopsGetTheirNamedNext) {
    type("  for count = 1 to 3");
    enter();
    EXPECT_EQ(markedText(), "  For count = 1 To 3\n      |\n  Next count");
    type("debugprint left$(\"ab\", 1)");
    enter();
    // The second Enter follows a plain statement, so it repeats the indent of 6 and adds no
    // further Next.
    EXPECT_EQ(markedText(),
              "  For count = 1 To 3\n      DebugPrint Left$(\"ab\", 1)\n      |\n  Next count");
}

TEST_F(TypingInEditor, CapitalisationIsOneUndoStepOfItsOwn) {
    type("x = true ");
    EXPECT_EQ(markedText(), "x = True |");
    m_editor.undo();
    // Undo takes back only the correction; the typed word and its blank remain.
    EXPECT_EQ(m_editor.text().toStdString(), "x = true ");
}

} // namespace
