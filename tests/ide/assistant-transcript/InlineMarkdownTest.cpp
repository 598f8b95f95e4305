/*
 * Checks how ParseInlineMarkdown splits a line into plain, bold and code runs. The runs are
 * flattened into one short string with a mark around each, so a table row can state its expected
 * result as text. Each row runs as its own test, named after the row.
 */
#include "assistant/transcript/InlineMarkdown.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;

// Runs as "text", bold as *text*, code as `text`, between bars.
QString runsOf(const QString &text) {
    QStringList runs;
    for (const InlineMarkdownRun &run : ParseInlineMarkdown(text)) {
        // Bold is looked at first, so a run flagged as both bold and code would print as bold.
        const QString mark = run.Bold ? u"*"_s : run.Code ? u"`"_s : u"\""_s;
        runs.append(mark + run.Text + mark);
    }
    return runs.join(u'|');
}

struct InlineCase {
    const char *name;
    QString text;
    QString runs;
};

void PrintTo(const InlineCase &inlineCase, std::ostream *out) {
    *out << inlineCase.name;
}

class InlineRuns : public ::testing::TestWithParam<InlineCase> {};

TEST_P(InlineRuns, MarkersThatOpenNothingAreShownAsWritten) {
    EXPECT_EQ(runsOf(GetParam().text).toStdString(), GetParam().runs.toStdString());
}

// A marker without a partner becomes a run of its own, so a ** b gives three runs. In ***a*** the
// bold closes at the first ** after the opening pair, leaving *a bold and one plain asterisk.
const InlineCase inlineCases[] = {
    {"Bold", u"**a**"_s, u"*a*"_s},
    {"Code", u"`x`"_s, u"`x`"_s},
    {"Mixed", u"a **b c** and `d` end"_s, u"\"a \"|*b c*|\" and \"|`d`|\" end\""_s},
    {"LoneBoldMarker", u"a ** b"_s, u"\"a \"|\"**\"|\" b\""_s},
    {"FourAsterisks", u"****"_s, u"\"**\"|\"**\""_s},
    {"TwoBackticks", u"``"_s, u"\"`\"|\"`\""_s},
    {"LoneBacktick", u"it`s"_s, u"\"it\"|\"`\"|\"s\""_s},
    {"SingleAsterisksArePlain", u"*a* b"_s, u"\"*a* b\""_s},
    {"MarkersInsideCodeStay", u"`**a**`"_s, u"`**a**`"_s},
    {"BackticksInsideBoldStay", u"**`a`**"_s, u"*`a`*"_s},
    {"ThreeAsterisks", u"***a***"_s, u"**a*|\"*\""_s},
    {"SpaceIsEnclosed", u"** **"_s, u"* *"_s},
    {"Markup", u"<b>x</b>"_s, u"\"<b>x</b>\""_s},
    {"Empty", QString(), QString()},
};
INSTANTIATE_TEST_SUITE_P(Inline, InlineRuns, ::testing::ValuesIn(inlineCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace Morvane
