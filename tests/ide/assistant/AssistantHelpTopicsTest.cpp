/*
 * Checks how help topics are listed and read, and how their HTML pages become plain text. The
 * tests build small help folders in a scratch folder and call readHelpTopic on them, which answers
 * with the topic list, the page's text or a message that the topic was not found. StripHtml is
 * also tested by itself with a table of fragments.
 */
#include "AssistantTestSupport.h"
#include "ScratchFolder.h"

#include "assistant/AssistantHelpTopics.h"
#include "assistant/HtmlText.h"

#include <gtest/gtest.h>

using namespace Morvane;
using namespace AssistantTests;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(AssistantHelpTopicsTest, ListOrNoTopicNamesTheFourteenTopics) {
    const ScratchFolder folder;
    // No page is written to this folder, yet the full list is expected: it does not depend on
    // which pages exist.
    const HelpFolder help(folder.root());
    const QString list = readHelpTopic(help, u"list"_s);
    EXPECT_TRUE(list.startsWith(u"Available Morvane help topics:\n- getting-started\n"
                                u"- language-reference\n- language-reference/enums\n"_s));
    EXPECT_TRUE(list.endsWith(u"\n- language-reference/imports-and-system-functions\n"
                              u"- system-functions"_s));
    // The heading ends before the first line break, so each match is one topic, the first
    // included.
    EXPECT_EQ(list.count(u"\n- "_s), 14);
    EXPECT_EQ(readHelpTopic(help, QString()), list);
    EXPECT_EQ(readHelpTopic(help, u" \t"_s), list);
    EXPECT_EQ(readHelpTopic(help, u"LIST"_s), list);
}

TEST(AssistantHelpTopicsTest, ATopicReadsItsPageAsPlainTextFromInsideTheHelpFolderOnly) {
    const ScratchFolder folder;
    // The page starts with a byte order mark, which must not show up in the text. Title and
    // heading both say Expressions, so the word is expected twice. The escaped b tag must survive
    // as text, which works only if entities are decoded after the tags are removed.
    folder.write(u"Help/language-reference/expressions.html"_s,
                 "\xEF\xBB\xBF<html><head><title>Expressions</title></head>"
                 "<body><h1>Expressions</h1><p>A &lt;b&gt; value.</p></body></html>");
    folder.write(u"secret.html"_s, "<p>secret</p>");
    const HelpFolder help(folder.path(u"Help"_s));
    const QString page = u"Expressions\nExpressions\nA <b> value."_s;
    EXPECT_EQ(readHelpTopic(help, u"language-reference/expressions"_s), page);
    EXPECT_EQ(readHelpTopic(help, u"language-reference/expressions.html"_s), page);

    // The file secret.html does exist beside the help folder, so the two topics that point to it
    // fail because they lead outside, not because nothing is there. A bare folder name is no
    // topic, and the optional .html suffix must be lower case.
    for (const QString &topic :
         {u"language-reference/missing"_s, u"../secret"_s, folder.path(u"secret"_s),
          u"language-reference"_s, u"language-reference/expressions.HTML"_s})
        EXPECT_EQ(readHelpTopic(help, topic),
                  u"Help topic '"_s + topic +
                      u"' not found. Call read_help without a topic argument to list available "
                      u"topics."_s);
}

TEST(AssistantHelpTopicsTest, StripHtmlKeepsTheTextAndItsLineStructure) {
    struct Case {
        QString html;
        QString text;
    };
    // Entities are decoded in a single pass, so an escaped ampersand followed by lt; gives the
    // text &lt; and not a bracket. Unknown names, code 0, surrogates, codes above 10FFFF and an
    // entity without its semicolon stay as written. Runs of blanks shrink to one space, and three
    // or more line breaks to two.
    const Case cases[] = {
        {u"<SCRIPT type=\"x\">var a = '<p>';\n</script>kept<style>\np { }\n</STYLE>"_s, u"kept"_s},
        {u"one<br>two<BR/>three<br />four"_s, u"one\ntwo\nthree\nfour"_s},
        {u"<ul><li>a</li><li class=\"x\">b</li></ul>"_s, u"a\nb"_s},
        {u"<p>a</p><div>b</div><h3>c</h3><tr>d<hr/>e"_s, u"a\nb\nc\nd\ne"_s},
        {u"<b>bold</b> and <a href=\"x.html\">link</a>"_s, u"bold and link"_s},
        {u"&amp;lt; &#65;&#x42;&#X43; &quot;q&quot; &apos;s&apos; &gt;"_s,
         u"&lt; ABC \"q\" 's' >"_s},
        {u"&nbsp; &copy; &#0; &#x110000; &#xD800; &amp"_s,
         u"&nbsp; &copy; &#0; &#x110000; &#xD800; &amp"_s},
        {u"a \t  b\t\tc"_s, u"a b c"_s},
        {u"a\n\n\nb\n\n\n\n\nc\n\nd"_s, u"a\n\nb\n\nc\n\nd"_s},
        {u"  \n <p> text </p> \n "_s, u"text"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StripHtml(c.html), c.text) << c.html.toStdString();
}

} // namespace
