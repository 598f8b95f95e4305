/*
 * Pins the exact wording of two texts handed to the assistant: the fenced block that shows the
 * active editor file, and the summary of a syntax check.
 */
#include "AssistantTestSupport.h"

#include "assistant/ActiveDocumentContext.h"
#include "assistant/AgentTexts.h"

#include <gtest/gtest.h>

using namespace Morvane;
using namespace AssistantTests;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(AgentTextsTest, TheEditorContextIsAFencedBlockCutAt5000Characters) {
    EXPECT_EQ(formatActiveDocumentContext(u"/w/main.mv"_s, u"Print 1"_s),
              u"Active editor file: /w/main.mv\n```morvane\nPrint 1\n```"_s);
    // Text made up of nothing but whitespace counts as empty, so no block is built at all.
    EXPECT_EQ(formatActiveDocumentContext(u"Untitled 1"_s, u" \n\t"_s), std::nullopt);
    EXPECT_EQ(formatActiveDocumentContext(u"Untitled 1"_s, QString()), std::nullopt);

    // The text has 4999 + 2 + 999 = 6000 characters. Character 5000 is the b, so the cut falls
    // between b and c, and the marker follows on a line of its own.
    const QString text = QString(4999, u'a') + u"bc"_s + QString(999, u'd');
    EXPECT_EQ(formatActiveDocumentContext(u"a.mv"_s, text),
              u"Active editor file: a.mv\n```morvane\n"_s + QString(4999, u'a') +
                  u"b\n' ...truncated...\n```"_s);
    // Exactly 5000 characters still fit, so no marker is added.
    EXPECT_EQ(formatActiveDocumentContext(u"a.mv"_s, QString(5000, u'a'))->count(u"truncated"_s),
              0);
}

TEST(AgentTextsTest, ASyntaxCheckListsEachDiagnosticOrReportsThatItPassed) {
    EXPECT_EQ(formatSyntaxCheckResult({}),
              u"Syntax check passed \u2014 no diagnostics reported."_s);
    const std::vector<EditorDiagnostic> diagnostics{
        {u"main.mv:3:1: syntax error: unexpected character '$'"_s, 3, 1, 1, u"/w/main.mv"_s},
        {u"Undefined variable 'x'"_s, 12, 5, 1, u"/w/main.mv"_s},
    };
    // The line number comes from the diagnostic's own field. The message is kept whole, even when
    // it already carries a file name and position.
    EXPECT_EQ(formatSyntaxCheckResult(diagnostics),
              u"Line 3: main.mv:3:1: syntax error: unexpected character '$'\n"
              u"Line 12: Undefined variable 'x'"_s);
}

} // namespace
