/*
 * Checks copying and pasting whole lines when nothing is selected. Copying takes the caret's line
 * plus a line break and is refused when a selection exists, leaving the ordinary copy to act.
 * Pasting is told by its last argument whether the clipboard holds a whole line; it then inserts
 * below the caret's line, while a selection is replaced in place. The expected paste results hold
 * the new text, the new selection and caret, and a flag that is false when the ordinary paste
 * should run instead.
 */
#include "editor/EditorLineClipboardHelper.h"

#include <gtest/gtest.h>

using namespace Morvane;

namespace {

// One copy request and its outcome. Offsets may lie past the end of the text, as some rows do on
// purpose.
struct CopyCase {
    const char *name;
    QString text;
    int selectionStart;
    int selectionLength;
    int caret;
    std::optional<QString> copied; // none: the ordinary copy applies
};

TEST(WholeLineCopy, CopiesTheCaretLineWithItsBreak) {
    const CopyCase cases[] = {
        {"first line", QStringLiteral("a\nb"), 1, 0, 1, QStringLiteral("a\n")},
        {"after a break is the next line", QStringLiteral("a\nb\n"), 2, 0, 2,
         QStringLiteral("b\n")},
        {"last line takes the first CR LF", QStringLiteral("first\r\nsecond\nlast"), 20, 0, 17,
         QStringLiteral("last\r\n")},
        {"lone CR", QStringLiteral("a\rb"), 2, 0, 2, QStringLiteral("b\r")},
        {"no break at all", QStringLiteral("only"), 0, 0, 2, QStringLiteral("only\r\n")},
        {"empty text", QString(), 0, 0, 0, QStringLiteral("\r\n")},
        {"caret past the end", QStringLiteral("a\nb"), 0, 0, 50, QStringLiteral("b\n")},
        {"selection past the end is empty", QStringLiteral("a\nb"), 3, 5, 3, QStringLiteral("b\n")},
        {"selection", QStringLiteral("a\nb"), 0, 1, 1, std::nullopt},
    };
    for (const CopyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The output starts with junk so that a refused copy is seen to clear it: the selection
        // row expects an empty string, not the old value.
        QString copied = QStringLiteral("stale");
        const bool whole = EditorLineClipboardHelper::TryGetWholeLineCopyText(
            c.text, c.selectionStart, c.selectionLength, c.caret, copied);
        EXPECT_EQ(whole, c.copied.has_value());
        EXPECT_EQ(copied.toStdString(), c.copied.value_or(QString()).toStdString());
    }
}

TEST(WholeLinePaste, InsertsBelowTheCaretLine) {
    const QString text = QStringLiteral("a\nb");
    const QString line = QStringLiteral("x\n");
    // Both offsets touch the line "a", before and after its letter, and must give the same result:
    // the caret's column plays no part. The new caret 3 is just after x, before its break.
    for (int caret : {0, 1}) {
        EXPECT_EQ(EditorLineClipboardHelper::PasteClipboardText(text, caret, 0, caret, line, true),
                  (EditorClipboardPasteResult{QStringLiteral("a\nx\nb"), 3, 0, 3, true}));
    }
    // On the last line, which has no break, a break is added first and the text then ends
    // with the pasted line's own break.
    for (int caret : {2, 3}) {
        EXPECT_EQ(EditorLineClipboardHelper::PasteClipboardText(text, caret, 0, caret, line, true),
                  (EditorClipboardPasteResult{QStringLiteral("a\nb\nx\n"), 5, 0, 5, true}));
    }
}

TEST(WholeLinePaste, LineBreaksAndSeveralLines) {
    // Carets land at the end of the last pasted line, before its break. In the CR LF row the x
    // sits at offset 6 of the new text, so the caret is 7. An empty text counts as one empty line,
    // so a break comes before the pasted x.
    const struct {
        const char *name;
        QString text;
        int caret;
        QString clipboard;
        EditorClipboardPasteResult expected;
    } cases[] = {
        {"CR LF text, last line",
         QStringLiteral("a\r\nb"),
         4,
         QStringLiteral("x\r\n"),
         {QStringLiteral("a\r\nb\r\nx\r\n"), 7, 0, 7, true}},
        {"break taken from the clipboard",
         QStringLiteral("a"),
         1,
         QStringLiteral("x\n"),
         {QStringLiteral("a\nx\n"), 3, 0, 3, true}},
        {"caret ends on the last pasted line",
         QStringLiteral("a\nb"),
         0,
         QStringLiteral("x\ny\n"),
         {QStringLiteral("a\nx\ny\nb"), 5, 0, 5, true}},
        {"empty text",
         QString(),
         0,
         QStringLiteral("x\n"),
         {QStringLiteral("\nx\n"), 2, 0, 2, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const EditorClipboardPasteResult result = EditorLineClipboardHelper::PasteClipboardText(
            c.text, c.caret, 0, c.caret, c.clipboard, true);
        // The texts are compared on their own first, as standard strings, so that a wrong line
        // break shows readably in the failure output.
        EXPECT_EQ(result.Text.toStdString(), c.expected.Text.toStdString());
        EXPECT_EQ(result, c.expected) << result.toString().toStdString();
    }
}

// With a selection the clipboard text goes in as it is, break included, and the caret ends after
// it: "hello " is 6 long and "x\n" adds 2, which gives 8.
TEST(WholeLinePaste, SelectionIsReplacedEvenByAWholeLine) {
    const QString text = QStringLiteral("hello world");
    EXPECT_EQ(
        EditorLineClipboardHelper::PasteClipboardText(text, 6, 5, 11, QStringLiteral("x\n"), true),
        (EditorClipboardPasteResult{QStringLiteral("hello x\n"), 8, 0, 8, true}));
    // A selection running past the end replaces only what exists.
    EXPECT_EQ(EditorLineClipboardHelper::PasteClipboardText(text, 6, 99, 11,
                                                            QStringLiteral("there"), false),
              (EditorClipboardPasteResult{QStringLiteral("hello there"), 11, 0, 11, true}));
}

TEST(WholeLinePaste, OtherwiseLeavesTheOrdinaryPaste) {
    const QString text = QStringLiteral("a\nb");
    // A result with a false flag carries the input text and the same caret, so nothing is applied
    // twice when the ordinary paste follows.
    const EditorClipboardPasteResult unchanged{text, 1, 0, 1, false};
    EXPECT_EQ(
        EditorLineClipboardHelper::PasteClipboardText(text, 1, 0, 1, QStringLiteral("x\n"), false),
        unchanged);
    EXPECT_EQ(EditorLineClipboardHelper::PasteClipboardText(text, 1, 0, 1, QString(), true),
              unchanged);
    // A negative selection length counts as no selection; the result reports it as 0.
    EXPECT_EQ(EditorLineClipboardHelper::PasteClipboardText(text, 1, -4, 1, QString(), true),
              unchanged);
}

} // namespace
