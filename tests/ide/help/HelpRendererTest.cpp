/*
 * Renders small page bodies and compares the blocks with their text form from describeBlocks.
 * expectRenders runs a table of cases through render, which parses the body, lets HelpRenderer
 * fill a block list and describes that list. An empty expected string means that the markup shows
 * nothing at all. The final test leaves the renderer aside and checks the text functions for white
 * space and tool tips by themselves.
 */
#include "HelpModelText.h"
#include "HelpTestSupport.h"

#include "help/HelpDocumentReader.h"
#include "help/HelpRenderer.h"
#include "help/HelpText.h"

#include <gtest/gtest.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::describeBlocks;
using Testing::HelpFixture;

// One row of a table: the markup and the text form of its blocks. The markup is also printed when
// the row fails, to tell which one it was.
struct RenderCase {
    const char *body;
    QString expected;
};

// The blocks of a body, for a page in the root of the fixture folder.
QString render(const HelpFixture &fixture, const QByteArray &body) {
    const HelpDocument document = parseHelpDocument("<body>" + body + "</body>");
    HelpBlockList blocks;
    HelpRenderer(fixture.folder(), fixture.path(u"welcome.html"_s))
        .RenderHelpElements(*document.Root, blocks, false);
    return describeBlocks(blocks);
}

// Uses EXPECT, so one failing row does not keep the rows after it from being tried.
void expectRenders(const HelpFixture &fixture, std::initializer_list<RenderCase> cases) {
    for (const RenderCase &test : cases)
        EXPECT_EQ(render(fixture, test.body).toStdString(), test.expected.toStdString())
            << test.body;
}

// In the first case the two spaces shrink to one, the br becomes a line break and the line end in
// the source becomes a space, giving "one \ntwo lines". Once there is markup, each word becomes a
// block that carries its trailing space: " and " after bold text gives "T( ) T(and )". Each br
// then starts a new line, an empty one for two in a row, and the paragraph's margin stands on the
// first line alone.
TEST(HelpRenderer, PlainParagraphsAreOneTextBlockAndMarkupSwitchesToWordBlocks) {
    const HelpFixture fixture;
    expectRenders(
        fixture,
        {
            {"<p>one  <br/>two\n lines</p>", u"T(one \ntwo lines|m0,0,0,2)"_s},
            {"<p> </p><p><br/></p>", u"T(\n|m0,0,0,2)"_s},
            {"<p>one <b>two</b></p>", u"L|m0,0,0,2[T(one ) T(two|700)]"_s},
            {"<p>a<br/><br/><u>b</u></p>", u"L|m0,0,0,2[T(a)] L[] L[T(b|u)]"_s},
            {"<p><i>it <b>both</b></i></p>", u"L|m0,0,0,2[T(it |i) T(both|700|i)]"_s},
            // Only white space between two inline elements: no space between them.
            {"<p><b>a</b> <i>b</i></p>", u"L|m0,0,0,2[T(a|700) T(b|i)]"_s},
            {"<p><b>a</b> and <i>b</i></p>", u"L|m0,0,0,2[T(a|700) T( ) T(and ) T(b|i)]"_s},
            // Unknown elements go with their text, inline and at block level.
            {"<p>a <span>hidden</span> <b>b</b></p>", u"L|m0,0,0,2[T(a ) T(b|700)]"_s},
            {"<span>x</span><foo><p>y</p></foo>", QString()},
            // A comment makes the text more than plain text, and shows nothing.
            {"<p>a <!-- note --> b</p>", u"L|m0,0,0,2[T(a ) T( ) T(b)]"_s},
            // Text lying directly in body or div is not shown.
            {"loose <div>more<p>kept</p></div>", u"T(kept|m0,0,0,2)"_s},
            {"<strong>bold <em>x</em></strong>", u"L|m0,0,0,2[T(bold |700) T(x|700|i)]"_s},
            {"<em>just text</em>", u"T(just text|i|m0,0,0,2)"_s},
        });
}

// An h1 or h3 becomes a text block with its own size, weight and margin, while h2 has a block kind
// of its own; inner markup is reduced to its text. In a list, children other than li are dropped.
// Items of an ol are numbered from 1 and those of a ul, or an li standing alone, get a bullet.
// Text in an item has no bottom margin, unlike a paragraph's.
TEST(HelpRenderer, HeadingsRulesAndListsFlattenTheirText) {
    const HelpFixture fixture;
    expectRenders(fixture, {
                               {"<h1>Big <i>title</i></h1>", u"T(Big title|24|700|m0,8,0,4)"_s},
                               {"<h2> Part\n two </h2>", u"H2(Part two)"_s},
                               {"<h3>Small</h3><hr/>", u"T(Small|16|600|m0,8,0,4) HR"_s},
                               {"<ul><li>one</li><p>skipped</p><li>two <b>b</b></li></ul>",
                                u"UL[LI(\u2022)[T(one)] LI(\u2022)[L[T(two ) T(b|700)]]]"_s},
                               {"<ol><li>a</li><li>b<ul><li>c</li></ul></li></ol>",
                                u"UL[LI(1.)[T(a)] LI(2.)[L[T(b)] UL[LI(\u2022)[T(c)]]]]"_s},
                               {"<li>alone</li>", u"LI(\u2022)[T(alone)]"_s},
                           });
}

// The parent decides the form: code among the words of a paragraph or item is inline, while in
// body, div, pre or a table cell it is a block. Inline code that is blank is dropped. A block
// keeps its spaces and line breaks, with \r\n turned into \n, and a pre takes in the text after
// its inner code as well.
TEST(HelpRenderer, CodeIsInlineInRunningTextAndABlockElsewhere) {
    const HelpFixture fixture;
    expectRenders(
        fixture,
        {
            {"<p>use <code>Dim</code> here</p>", u"L|m0,0,0,2[T(use ) C(Dim) T( ) T(here)]"_s},
            {"<li><code> </code>x</li>", u"LI(\u2022)[L[T(x)]]"_s},
            {"<code>Dim x\r\n</code>", u"CODE(Dim x\n)"_s},
            {"<div><code>a</code></div>", u"CODE(a)"_s},
            {"<pre><code>a\n  b</code> c</pre>", u"CODE(a\n  b c)"_s},
            {"<table><tr><td>x<code>y</code></td></tr></table>", u"TABLE(1)[[TD[T(x) CODE(y)]]]"_s},
        });
}

// The words of the paragraph are gathered into one line even when a list and an image stand
// between them, so "text " and "more" come out together in front. The list and the image follow in
// their source order.
TEST(HelpRenderer, ParagraphTextComesFirstThenImagesThenBlocks) {
    const HelpFixture fixture;
    expectRenders(
        fixture,
        {
            {"<p>text <ul><li>x</li></ul><img src=\"images/badge.png\"/> <b>more</b></p>",
             u"L|m0,0,0,2[T(text ) T(more|700)] UL[LI(\u2022)[T(x)]] IMG(badge.png|-|-|m0,0,0,6)"_s},
            {"<p><img align=\"center\" src=\"images/badge.png\"/></p>",
             u"IMG(badge.png|-|-|c|m0,0,0,6)"_s},
        });
}

// Rows from thead, tbody and the table itself go into one list, and the row of three cells sets
// the count to 3 although the header has two. In the last cell the loose text on both sides of the
// bold word is joined first to "x y", and the bold word follows as a block of its own. A table
// without any cells gives no block.
TEST(HelpRenderer, TablesTakeTheWidestRowsColumnCount) {
    const HelpFixture fixture;
    expectRenders(fixture,
                  {
                      {"<table><thead><tr><th>A</th><th>B</th></tr></thead>"
                       "<tbody><tr><td>1</td><td>2</td><td>3</td></tr></tbody>"
                       "<caption>skipped</caption><tr><td>x <b>bold</b> y</td></tr></table>",
                       u"TABLE(3)[[TH[T(A|700)] TH[T(B|700)]] [TD[T(1)] TD[T(2)] TD[T(3)]] "
                       u"[TD[T(x y) T(bold|700|m0,0,0,2)]]]"_s},
                      {"<table><caption>none</caption></table><table><tr/></table>", QString()},
                  });
}

// The align value and the style's property name and value are matched in any case, but a style has
// to name text-align: "center" alone does nothing. The flag is handed down, so in the list case
// UL, LI, the line, its text and its link each show "|c".
TEST(HelpRenderer, CentringComesFromAlignStyleOrCenterAndReachesEverythingInside) {
    const HelpFixture fixture;
    expectRenders(fixture, {
                               {"<p align=\"CENTER\">x</p>", u"T(x|c|m0,0,0,2)"_s},
                               {"<div style=\"color: red; Text-Align: Center\"><h2>t</h2></div>",
                                u"H2(t|c)"_s},
                               {"<p style=\"center\">not</p>", u"T(not|m0,0,0,2)"_s},
                               {"<center><ul><li>a <a href=\"x.html\">b</a></li></ul></center>",
                                u"UL|c[LI(\u2022|c)[L|c[T(a |c) A(b>help://x|c)]]]"_s},
                               {"<table align=\"center\"><tr><td>c</td></tr></table>",
                                u"TABLE(1|c)[[TD|c[T(c|c)]]]"_s},
                           });
}

// A link without a target disappears together with its text, and so does one whose text is blank.
// Markup inside a link is flattened to text, while italic from around it is kept as a flag. Spaces
// around the target are cut off, and a web address passes through unchanged.
TEST(HelpRenderer, LinksNeedTargetAndText) {
    const HelpFixture fixture;
    expectRenders(fixture, {
                               {"<a href=\" language-reference/enums.html \">Enums <b>page</b></a>",
                                u"A(Enums page>help://language-reference/enums)"_s},
                               {"<p><a>no target</a><a href=\"x.html\"> </a>text</p>",
                                u"L|m0,0,0,2[T(text)]"_s},
                               {"<p><i><a href=\"https://example.org\">site</a></i></p>",
                                u"L|m0,0,0,2[A(site>https://example.org|i)]"_s},
                           });
}

// A source outside the folder is treated like a missing file, and the placeholder shows it as
// written, just trimmed. In the fourth case images/../.. climbs to the parent of the help folder
// and comes down beside it. A blank or absent source shows nothing. Sizes may hold a thousands
// comma, so "1,000" is 1000; zero, negative, infinite and unreadable sizes count as not set.
TEST(HelpRenderer, ImagesComeOnlyFromInsideTheHelpFolder) {
    const HelpFixture fixture;
    expectRenders(fixture, {
                               {"<img src=\" images/missing.png \"/>",
                                u"T([Missing image: images/missing.png]|m0,0,0,6)"_s},
                               {"<img src=\"../Help2/page.html\"/>",
                                u"T([Missing image: ../Help2/page.html]|m0,0,0,6)"_s},
                               {"<img src=\"/etc/hostname\"/>",
                                u"T([Missing image: /etc/hostname]|m0,0,0,6)"_s},
                               {"<img src=\"images/../../help/page.html\"/>",
                                u"T([Missing image: images/../../help/page.html]|m0,0,0,6)"_s},
                               {"<img/><img src=\" \"/>", QString()},
                               {"<img src=\"images/badge.png\" width=\"12.5\" height=\"1,000\"/>",
                                u"IMG(badge.png|12.5|1000|m0,0,0,6)"_s},
                               {"<img src=\"images/badge.png\" width=\"0\" height=\"-4\"/>",
                                u"IMG(badge.png|-|-|m0,0,0,6)"_s},
                               {"<img src=\"images/badge.png\" width=\"wide\" height=\"inf\"/>",
                                u"IMG(badge.png|-|-|m0,0,0,6)"_s},
                           });
}

// Both functions reduce a run of white space to one space, but the inline form keeps one at each
// edge, so that words do not run together where markup begins or ends. Blank input gives an empty
// string there too, so it adds no space of its own.
TEST(HelpText, NormalisationCollapsesWhiteSpaceAndKeepsOneAtTheEdges) {
    EXPECT_EQ(NormalizeHelpText(u"  a \n\t b  "), u"a b"_s);
    EXPECT_EQ(NormalizeInlineHelpText(u"  a \n\t b  "), u" a b "_s);
    EXPECT_EQ(NormalizeInlineHelpText(u"a"), u"a"_s);
    EXPECT_EQ(NormalizeInlineHelpText(u" \n "), QString());
    // Qt guesses whether a tool tip is rich text. Escaping the text and wrapping it in a paragraph
    // settles that, so angle brackets appear as typed, and the pre style keeps spaces and stops
    // wrapping.
    EXPECT_EQ(plainToolTip(u"<b>x</b> & y"_s),
              u"<p style='white-space:pre'>&lt;b&gt;x&lt;/b&gt; &amp; y</p>"_s);
}

} // namespace
} // namespace Morvane
