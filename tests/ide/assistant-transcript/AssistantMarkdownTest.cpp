/*
 * Checks how an assistant's answer is split into blocks. Most tests are tables: each case's text
 * goes through ParseAssistantMarkdown, the visitor turns the resulting blocks into one short line
 * each, and those lines are compared with the expected ones. The tests at the end call the small
 * helpers for code text, code language and heading size directly, and one changes the default
 * locale for a while.
 */
#include "assistant/transcript/AssistantMarkdown.h"

#include <QLocale>
#include <QStringList>

#include <gtest/gtest.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;

// Shows line feeds as a backslash and an n, so a block stays on one line and cannot be confused
// with two blocks once the lines are joined.
QString quoted(const QString &text) {
    QString shown = text;
    shown.replace(u"\n"_s, u"\\n"_s);
    return u'"' + shown + u'"';
}

// std::visit needs a call operator that fits each kind of block, so a new kind stops this from
// compiling until it has a text form.
struct BlockText {
    QString operator()(const MarkdownParagraph &paragraph) const {
        return u"p "_s + quoted(paragraph.Text);
    }
    QString operator()(const MarkdownHeading &heading) const {
        return u"h"_s + QString::number(heading.Level) + u' ' + quoted(heading.Text);
    }
    QString operator()(const MarkdownRule &) const { return u"rule"_s; }
    QString operator()(const MarkdownQuote &quote) const {
        return u"quote "_s + quoted(quote.Text);
    }
    QString operator()(const MarkdownList &list) const {
        QStringList items;
        for (const MarkdownListItem &item : list.Items)
            items.append(item.Marker + u' ' + quoted(item.Text));
        return u"list "_s + items.join(u", "_s);
    }
    QString operator()(const MarkdownCodeBlock &code) const {
        return u"code "_s + quoted(code.Language) + u' ' + quoted(code.Code);
    }
};

// Keeps the blocks in the order in which the parser returned them.
QStringList blocksOf(const QString &text) {
    QStringList blocks;
    for (const MarkdownBlock &block : ParseAssistantMarkdown(text))
        blocks.append(std::visit(BlockText{}, block));
    return blocks;
}

struct MarkdownCase {
    const char *name;
    QString text;
    QStringList blocks;
};

void PrintTo(const MarkdownCase &markdownCase, std::ostream *out) {
    *out << markdownCase.name;
}

class MarkdownBlocks : public ::testing::TestWithParam<MarkdownCase> {};

TEST_P(MarkdownBlocks, LinesGoByTheFirstRuleThatFits) {
    // Joined into one standard string so that googletest can print a readable difference. A text
    // without blocks compares as the empty string.
    EXPECT_EQ(blocksOf(GetParam().text).join(u'\n').toStdString(),
              GetParam().blocks.join(u'\n').toStdString());
}

// The language is trimmed but keeps its case, and words after a closing fence are dropped. A fence
// takes just three backticks, so with four the last one ends up as the language "`". Without a
// closing fence the code runs to the end of the text, and lines such as "# not a heading" stay
// code. Blank lines are removed at the end of the code but kept at its start.
const MarkdownCase fenceCases[] = {
    {"MorvaneTag",
     u"```morvane\nDim x As Integer\n```"_s,
     {uR"-(code "morvane" "Dim x As Integer")-"_s}},
    {"UpperCaseTag", u"```MV\nx = 1\n```"_s, {uR"-(code "MV" "x = 1")-"_s}},
    {"Untagged", u"```\nx = 1\n  y = 2\n```"_s, {uR"-(code "" "x = 1\n  y = 2")-"_s}},
    {"OtherTag", u"```python\nprint(1)\n```"_s, {uR"-(code "python" "print(1)")-"_s}},
    {"TagAndFenceTrimmed", u"   ```  mv  \nx\n   ```  trailing words"_s, {uR"-(code "mv" "x")-"_s}},
    {"UnclosedRunsToTheEnd",
     u"Look:\n```mv\na = 1\n\n# not a heading\nb = 2"_s,
     {uR"-(p "Look:")-"_s, uR"-(code "mv" "a = 1\n\n# not a heading\nb = 2")-"_s}},
    {"TrailingBlankLinesDropped",
     u"```mv\na = 1\n\n  \t\n\n```\nafter"_s,
     {uR"-(code "mv" "a = 1")-"_s, uR"-(p "after")-"_s}},
    {"LeadingBlankLinesKept", u"```\n\n  a\n```"_s, {uR"-(code "" "\n  a")-"_s}},
    {"EmptyFence", u"```mv\n```"_s, {uR"-(code "mv" "")-"_s}},
    {"CarriageReturnLineFeeds",
     u"text\r\n```mv\r\na = 1\r\n\r\n```\r\n"_s,
     {uR"-(p "text")-"_s, uR"-(code "mv" "a = 1")-"_s}},
    {"FourBackticksKeepTheFourth", u"````\nx\n````"_s, {uR"-(code "`" "x")-"_s}},
};
INSTANTIATE_TEST_SUITE_P(Fences, MarkdownBlocks, ::testing::ValuesIn(fenceCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A heading needs one to six hashes, a space after them and at most three spaces before. A rule is
// three or more of the same character without gaps, so "- - -" falls through to the bullet rule.
// Dashes under a line of text are a rule as well, not a heading underline as in CommonMark.
const MarkdownCase headingAndRuleCases[] = {
    {"OneToSixHashes",
     u"# One\n## Two\n### Three\n#### Four\n##### Five\n###### Six"_s,
     {uR"-(h1 "One")-"_s, uR"-(h2 "Two")-"_s, uR"-(h3 "Three")-"_s, uR"-(h4 "Four")-"_s,
      uR"-(h5 "Five")-"_s, uR"-(h6 "Six")-"_s}},
    {"SevenHashesAreText", u"####### Seven"_s, {uR"-(p "####### Seven")-"_s}},
    {"HashWithoutSpaceIsText", u"#tag"_s, {uR"-(p "#tag")-"_s}},
    {"UpToThreeSpacesBefore",
     u"   ## Indented  \n    # Four spaces"_s,
     {uR"-(h2 "Indented")-"_s, uR"-(p "    # Four spaces")-"_s}},
    {"HeadingEndsAParagraph",
     u"before\n# Title\nafter"_s,
     {uR"-(p "before")-"_s, uR"-(h1 "Title")-"_s, uR"-(p "after")-"_s}},
    {"Rules", u"---\n***\n___\n  -----  "_s, {u"rule"_s, u"rule"_s, u"rule"_s, u"rule"_s}},
    {"DashesAfterTextAreARule", u"Text\n---"_s, {uR"-(p "Text")-"_s, u"rule"_s}},
    {"NoRules", u"--\n-*-\n***x"_s, {uR"-(p "--\n-*-\n***x")-"_s}},
    {"SpacedDashesAreABullet", u"- - -"_s, {uR"-(list • "- -")-"_s}},
};
INSTANTIATE_TEST_SUITE_P(HeadingsAndRules, MarkdownBlocks, ::testing::ValuesIn(headingAndRuleCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A quote loses one ">" per line, so "> > three" keeps the inner one. A number too large to read
// continues from the item before it, or is 1 for the first item: 1, 99999999999, 7, 88888888888
// come out as 1, 2, 7, 8. Readable numbers are kept even when they repeat or skip. Changing
// between bullets and numbers starts a new list.
const MarkdownCase quoteAndListCases[] = {
    {"QuoteLinesJoin",
     u"> one\n>two\n  > > three\nafter"_s,
     {uR"-(quote "one\ntwo\n> three")-"_s, uR"-(p "after")-"_s}},
    {"Bullets", u"- a\n* b\n  + c\nd"_s, {uR"-(list • "a", • "b", • "c")-"_s, uR"-(p "d")-"_s}},
    {"BulletNeedsASpace", u"-a\n*b*"_s, {uR"-(p "-a\n*b*")-"_s}},
    {"NumbersAsWritten", u"3. a\n3. b\n10. c"_s, {uR"-(list 3. "a", 3. "b", 10. "c")-"_s}},
    {"UnreadableNumberContinues",
     u"1. a\n99999999999. b\n7. c\n88888888888. d"_s,
     {uR"-(list 1. "a", 2. "b", 7. "c", 8. "d")-"_s}},
    {"UnreadableFirstNumberIsOne", u"99999999999. a\n5. b"_s, {uR"-(list 1. "a", 5. "b")-"_s}},
    {"LeadingZeros", u"007. a"_s, {uR"-(list 7. "a")-"_s}},
    {"NumberNeedsDotAndSpace", u"1.a\n1) b"_s, {uR"-(p "1.a\n1) b")-"_s}},
    {"KindsDoNotMix",
     u"1. a\n- b\n> c\n2. d"_s,
     {uR"-(list 1. "a")-"_s, uR"-(list • "b")-"_s, uR"-(quote "c")-"_s, uR"-(list 2. "d")-"_s}},
    {"ItemTextKeepsTrailingSpaces", u"1.   spaced  "_s, {uR"-(list 1. "spaced  ")-"_s}},
};
INSTANTIATE_TEST_SUITE_P(QuotesAndLists, MarkdownBlocks, ::testing::ValuesIn(quoteAndListCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Spaces at the start of a paragraph are kept and those at its end dropped. A line of only spaces
// or tabs counts as blank, so an answer made of such lines gives no blocks.
const MarkdownCase paragraphCases[] = {
    {"LinesJoinUntilABlankLine",
     u"  first\nsecond  \n\nthird"_s,
     {uR"-(p "  first\nsecond")-"_s, uR"-(p "third")-"_s}},
    {"TrailingBlankLinesDropped", u"Hello\n\n\n   \n"_s, {uR"-(p "Hello")-"_s}},
    {"BlankAnswer", u" \n\t\n"_s, {}},
    {"MarkupStaysText", u"<b>bold</b> &amp; <br/>"_s, {uR"-(p "<b>bold</b> &amp; <br/>")-"_s}},
};
INSTANTIATE_TEST_SUITE_P(Paragraphs, MarkdownBlocks, ::testing::ValuesIn(paragraphCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Items may be written in any digits; the number is read in the user's locale.
TEST(MarkdownNumbers, DigitsTheLocaleCannotReadContinueTheCount) {
    // The default locale belongs to the whole process, so it is saved here and put back at the
    // end; otherwise later tests would run with the Arabic one.
    const QLocale previous;
    // The Arabic-Indic digits three and four. The C locale cannot read them and counts 1, 2; the
    // Egyptian one reads 3, 4, and the markers come out in ASCII digits either way.
    const QString arabicIndic = u"\u0663. a\n\u0664. b"_s;
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(blocksOf(arabicIndic), QStringList{uR"-(list 1. "a", 2. "b")-"_s});
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    // EXPECT rather than ASSERT lets the test go on after a failure, so the line that restores the
    // locale is still reached.
    EXPECT_EQ(blocksOf(arabicIndic), QStringList{uR"-(list 3. "a", 4. "b")-"_s});
    QLocale::setDefault(previous);
}

TEST(CodeBlockText, LineFeedsOnlyAndNoBlankLinesAtTheEnd) {
    EXPECT_EQ(NormalizeCodeBlockText(u"a\r\n\r\n b\r\n \r\n\t\r\n"_s), u"a\n\n b"_s);
    // A carriage return alone is not a line end and stays; only the pair with a line feed is
    // reduced.
    EXPECT_EQ(NormalizeCodeBlockText(u"a\rb\n"_s), u"a\rb"_s);
    EXPECT_EQ(NormalizeCodeBlockText(u"\r\n  \r\n"_s), QString());
}

TEST(CodeBlockLanguage, MorvaneTagsInAnyCaseOrNone) {
    // A missing or blank tag counts as Morvane code too. The whole tag has to match, so "mvx" and
    // "morvane2" below do not.
    for (const QString &tag : {u"morvane"_s, u"MORVANE"_s, u"Mv"_s, u"mV"_s, QString(), u" "_s})
        EXPECT_TRUE(IsMorvaneCodeLanguage(tag)) << tag.toStdString();
    for (const QString &tag : {u"basic"_s, u"mvx"_s, u"morvane2"_s, u"c"_s})
        EXPECT_FALSE(IsMorvaneCodeLanguage(tag)) << tag.toStdString();
}

TEST(HeadingSizes, TwentyDownToThirteen) {
    const int sizes[] = {20, 18, 16, 15, 14, 13};
    // Levels start at 1 and the array at 0, hence level - 1: level 1 gives 20 and level 6 gives
    // 13.
    for (int level = 1; level <= 6; ++level)
        EXPECT_EQ(HeadingFontSize(level), sizes[level - 1]) << level;
}

} // namespace
} // namespace Morvane
