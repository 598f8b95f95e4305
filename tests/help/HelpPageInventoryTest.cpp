/*
 * Parses small help page bodies and checks the inventory gathered from the resulting element tree:
 * code samples, the output blocks paired with them, links, images and problems. Each test builds
 * its page through one helper that puts the body after an opening line of its own. The expected
 * line numbers therefore count from the whole page, not from the string in the test. The tests
 * share no state, so they can run in any order.
 */
#include "HelpPageInventory.h"

#include "help/HelpDocumentReader.h"

#include <gtest/gtest.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;

HelpPageInventory inventoryOf(const char *body) {
    const HelpDocument document = parseHelpDocument(QByteArray("<body>\n") + body + "</body>");
    return collectHelpPageInventory(*document.Root);
}

// One page body with the codes and the problem lines expected from it, both in page order.
// ProblemLines holds page lines: a fault on the first line of Body is listed as 2.
struct InventoryCase {
    const char *Body;
    std::vector<QString> Samples;
    std::vector<int> ProblemLines;
};

// What counts as a sample and what the renderer would drop, as the page shows it.
TEST(HelpPageInventory, SamplesAreTheBlocksOfCodeAndDroppedTextIsAProblem) {
    const InventoryCase cases[] = {
        {"<pre>a = 1</pre>\n<code>b = 2</code>", {u"a = 1"_s, u"b = 2"_s}, {}},
        {"<p>Inline <code>x</code> is no sample.</p>", {}, {}},
        {"<p>Text, then\n<pre>c = 3</pre></p>", {u"c = 3"_s}, {}},
        {"<table><tr><td>cell <code>d = 4</code></td></tr></table>", {u"d = 4"_s}, {}},
        {"<ul><li>item<pre>e = 5</pre></li></ul>", {u"e = 5"_s}, {}},
        {"<pre><code>f = 6\r\ng = 7</code></pre>", {u"f = 6\ng = 7"_s}, {}},
        {"<p>a <span>lost</span> b</p>", {}, {2}},
        {"<span>lost</span>", {}, {2}},
        {"stray\n<p>x</p>", {}, {2}},
        {"<ul>\n<p>not an item</p>\n</ul>", {}, {3}},
        {"<p><b>bold <pre>h = 8</pre></b></p>", {}, {2}},
        {"<p><a>no target</a> <a href=\"x.html\"></a></p>", {}, {2}},
        {"<table><tr>text<td>x</td></tr></table>", {}, {2}},
        {"<p>\n<span></span></p>", {}, {}},
        {"<h2>Heading <span>kept</span></h2>", {}, {}},
    };
    for (const InventoryCase &test : cases) {
        const HelpPageInventory inventory = inventoryOf(test.Body);
        // Codes and lines are copied into plain vectors and compared whole, so a missing, extra or
        // reordered entry fails too, and the body in the message tells which case it was.
        std::vector<QString> samples;
        for (const HelpSample &sample : inventory.Samples)
            samples.push_back(sample.Code);
        EXPECT_EQ(samples, test.Samples) << test.Body;
        std::vector<int> lines;
        for (const HelpPageProblem &problem : inventory.Problems)
            lines.push_back(problem.LineNumber);
        EXPECT_EQ(lines, test.ProblemLines) << test.Body;
    }
}

TEST(HelpPageInventory, AnOutputBlockBelongsToTheSampleRightBeforeIt) {
    const HelpPageInventory inventory = inventoryOf("<pre>DebugPrint \"1\"</pre>\n"
                                                    "<pre class=\"output\">1</pre>\n"
                                                    "<pre>DebugPrint \"2\"</pre>\n"
                                                    "<p>between</p>\n"
                                                    "<pre class=\"output\">2</pre>\n");
    ASSERT_EQ(inventory.Samples.size(), 2u);
    EXPECT_EQ(inventory.Samples[0].ExpectedOutput, u"1"_s);
    EXPECT_EQ(inventory.Samples[0].OutputFirstLine, 3);
    EXPECT_FALSE(inventory.Samples[1].ExpectedOutput);
    ASSERT_EQ(inventory.Problems.size(), 1u);
    EXPECT_EQ(inventory.Problems[0].LineNumber, 6);
    EXPECT_EQ(inventory.CodeBlocks.size(), 4u) << "output blocks are shown as code too";
}

TEST(HelpPageInventory, ASampleKnowsThePageLineOfItsFirstLine) {
    const HelpPageInventory inventory = inventoryOf("<p>x</p>\n"
                                                    "<pre>\n"
                                                    "first\n"
                                                    "second</pre>\n"
                                                    "<pre><code>same line</code></pre>\n");
    ASSERT_EQ(inventory.Samples.size(), 2u);
    EXPECT_EQ(inventory.Samples[0].Code, u"\nfirst\nsecond"_s);
    EXPECT_EQ(inventory.Samples[0].FirstLine, 3) << "the sample's own first line is empty";
    EXPECT_EQ(inventory.Samples[1].FirstLine, 6);
}

TEST(HelpPageInventory, LinksAndImagesAreCollectedWhereverTheyAre) {
    const HelpPageInventory inventory =
        inventoryOf("<p>See <a href=\"a.html\">a</a>.</p>\n"
                    "<table><tr><td><a href=\"b.html\">b</a></td></tr></table>\n"
                    "<p><img src=\"pic.png\"/></p>\n");
    ASSERT_EQ(inventory.Links.size(), 2u);
    // The second link sits in a table cell, which shows that the search goes below the top level
    // of the body.
    EXPECT_EQ(inventory.Links[1].Target, u"b.html"_s);
    EXPECT_EQ(inventory.Links[1].LineNumber, 3);
    ASSERT_EQ(inventory.Images.size(), 1u);
    EXPECT_EQ(inventory.Images[0].LineNumber, 4);
}

} // namespace
} // namespace Morvane
