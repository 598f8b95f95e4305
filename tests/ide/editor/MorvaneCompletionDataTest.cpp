/*
 * Builds one completion item, checks the values it reports, then applies it to an editor's text.
 */
#include "editor/MorvaneCompletionData.h"
#include "editor/TextEditor.h"

#include <gtest/gtest.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;

TEST(MorvaneCompletionData, ShowsItsTextAndReplacesTheTypedPrefix) {
    MorvaneCompletionData item(u"DebugPrint"_s, u"Writes a line"_s, 2.5);
    EXPECT_EQ(item.text(), u"DebugPrint"_s);
    EXPECT_EQ(item.content(), u"DebugPrint"_s);
    EXPECT_EQ(item.description(), u"Writes a line"_s);
    EXPECT_EQ(item.priority(), 2.5);
    EXPECT_TRUE(item.image().isNull());

    TextEditor editor;
    editor.setText(u"x = 1\n  debu\ny"_s);
    editor.setCaretOffset(12);
    item.complete(editor, TextSegment{8, 4});
    EXPECT_EQ(editor.text(), u"x = 1\n  DebugPrint\ny"_s);
    EXPECT_EQ(editor.caretOffset(), 18);

    // A segment beyond the text completes at its end.
    item.complete(editor, TextSegment{100, 3});
    EXPECT_EQ(editor.text(), u"x = 1\n  DebugPrint\nyDebugPrint"_s);
}

} // namespace
} // namespace Morvane
