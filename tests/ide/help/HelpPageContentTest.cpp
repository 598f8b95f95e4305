/*
 * Checks how a help page gets from a file to a tree of nodes, from the outside in. The first tests
 * read whole pages from the fixture folder with ReadHelpPageContent and look at title, body and
 * replaced version tokens. The next ones hand bytes straight to parseHelpDocument and look at
 * which nodes are kept, the line each starts on and how entities are treated. The last calls the
 * token replacement by itself.
 */
#include "HelpTestSupport.h"

#include "help/HelpDocumentReader.h"
#include "help/HelpPageContent.h"
#include "help/HelpTokens.h"

#include "support/Errors.h"

#include <gtest/gtest.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::HelpFixture;

// Skips text, comments and other nodes that are not elements. The result refers into the given
// tree, so the page must stay alive while it is used. Without a child element it throws, which
// fails the test instead of giving a reference to nothing.
const HelpElement &firstChild(const HelpElement &element) {
    for (const HelpNode &node : element.Nodes) {
        if (node.Kind == HelpNodeKind::Element)
            return *node.Element;
    }
    throw std::logic_error("no child element");
}

TEST(HelpPageContent, VersionTokenIsReplacedInTextAndAttributes) {
    const HelpFixture fixture;
    // The version is passed in, so the expected texts do not change with the program's own
    // version.
    const HelpPageContent page =
        ReadHelpPageContent(fixture.folder(), u"help://welcome"_s, u"2.1"_s);
    EXPECT_EQ(page.FilePath, fixture.path(u"welcome.html"_s));
    EXPECT_EQ(page.Title, u"Welcome to Morvane 2.1"_s);
    ASSERT_TRUE(page.Body);
    EXPECT_EQ(firstChild(*page.Body).descendantText(), u"Morvane IDE 2.1"_s);
    const QString body = page.Body->descendantText();
    EXPECT_FALSE(body.contains(u"{{APP_VERSION}}"_s));
    // The image source of the third element.
    const HelpElement &image = firstChild(*page.Body->Nodes[2].Element);
    EXPECT_EQ(image.attribute(u"src"), u"images/2.1/badge.png"_s);
}

TEST(HelpPageContent, BlankOrMissingTitleReadsHelpAndANamespacedPageHasNoBody) {
    const HelpFixture fixture;
    const HelpPageContent blank =
        ReadHelpPageContent(fixture.folder(), u"help://extras/blank-title"_s);
    EXPECT_EQ(blank.Title, u"Help"_s);
    EXPECT_TRUE(blank.Body);

    // The head comes after the body and has no title, and the root is neither html nor in a
    // namespace, yet the body is found.
    const QString headless = fixture.writePage(u"extras/headless.html"_s,
                                               "<page><body><p>Text</p></body><head/></page>");
    const HelpPageContent noHead =
        ReadHelpPageContent(fixture.folder(), u"help://extras/headless"_s);
    EXPECT_EQ(noHead.Title, u"Help"_s);
    EXPECT_TRUE(noHead.Body) << "the root element is taken whatever its name";

    // Body is null for this page although reading it succeeds, so a caller has to test Body before
    // using it.
    const HelpPageContent namespaced =
        ReadHelpPageContent(fixture.folder(), u"help://extras/namespaced"_s);
    EXPECT_EQ(namespaced.Title, u"Help"_s);
    EXPECT_FALSE(namespaced.Body);
}

TEST(HelpPageContent, MalformedPagesFailWithTheReadersMessage) {
    const HelpFixture fixture;
    // The error has to name the line, since that is what helps the writer of the page. An
    // exception of another type leaves the test and fails it.
    try {
        ReadHelpPageContent(fixture.folder(), u"help://extras/broken"_s);
        FAIL() << "a malformed page loaded";
    } catch (const InvalidDataError &error) {
        EXPECT_TRUE(error.message().contains(u"Line 2"_s)) << error.what();
    }
}

TEST(HelpDocumentReader, DropsWhiteSpaceTextButKeepsCdataCommentsAndSplitText) {
    // The first paragraph gives four nodes: the text " a & b " with its entity already joined in,
    // the comment, the text " c", and the CDATA space. The comment is kept as a node of kind
    // Other, and that is why the text on its two sides stays split.
    const HelpDocument document = parseHelpDocument(
        "<body>\n  <p> a &amp; b <!--note--> c<![CDATA[ ]]></p>\n  <p>\u00a0</p>\n</body>");
    ASSERT_EQ(document.Root->Nodes.size(), 2u) << "white space between elements is dropped";
    const HelpElement &p = *document.Root->Nodes[0].Element;
    ASSERT_EQ(p.Nodes.size(), 4u);
    EXPECT_EQ(p.Nodes[0].Text, u" a & b "_s);
    EXPECT_EQ(p.Nodes[1].Kind, HelpNodeKind::Other);
    EXPECT_EQ(p.Nodes[2].Text, u" c"_s);
    EXPECT_EQ(p.Nodes[3].Text, u" "_s) << "CDATA is kept even when blank";
    const HelpElement &nbsp = *document.Root->Nodes[1].Element;
    ASSERT_EQ(nbsp.Nodes.size(), 1u) << "a no-break space is text";
}

TEST(HelpDocumentReader, NodesKnowTheLineTheyStartOn) {
    const HelpDocument document = parseHelpDocument("<body>\n"
                                                    "  <p>one\n"
                                                    "    <b>two</b>\n"
                                                    "  </p><p\n"
                                                    "    class=\"split\">\n"
                                                    "\n"
                                                    "    three</p>\n"
                                                    "</body>");
    EXPECT_EQ(document.Root->LineNumber, 1);
    const HelpElement &first = *document.Root->Nodes[0].Element;
    EXPECT_EQ(first.LineNumber, 2);
    EXPECT_EQ(first.Nodes[0].LineNumber, 2);
    EXPECT_EQ(first.Nodes[1].Element->LineNumber, 3);
    const HelpElement &second = *document.Root->Nodes[1].Element;
    EXPECT_EQ(second.LineNumber, 4) << "a start tag's line is where it opens";
    EXPECT_EQ(second.Nodes[0].LineNumber, 7) << "a text's line is its first visible character's";
}
// Each page must be refused with an error about an undeclared entity or about something that is
// not loaded; either wording passes, as the test does not fix which of the two is met first.
TEST(HelpDocumentReader, NoExternalEntityOrDtdIsRead) {
    const char *const pages[] = {
        "<!DOCTYPE html SYSTEM \"file:///etc/hostname\"><html><body>&nbsp;</body></html>",
        "<!DOCTYPE html [<!ENTITY secret SYSTEM \"file:///etc/hostname\">]>"
        "<html><body>&secret;</body></html>",
        "<html><body>&undeclared;</body></html>",
    };
    for (const char *page : pages) {
        try {
            parseHelpDocument(page);
            ADD_FAILURE() << "read: " << page;
        } catch (const InvalidDataError &error) {
            EXPECT_TRUE(error.message().contains(u"not declared"_s) ||
                        error.message().contains(u"is not loaded"_s))
                << error.what();
        }
    }
    // An entity whose value is written in the page itself is still expanded, so a DOCTYPE alone
    // does not make a page fail.
    const HelpDocument internal = parseHelpDocument("<!DOCTYPE x [<!ENTITY v 'value'>]><x>&v;</x>");
    EXPECT_EQ(internal.Root->descendantText(), u"value"_s);
}

// The token is matched with its exact case, so the lower-case form stays in the text. A null
// string comes back null, not merely empty, which is why isNull is asked.
TEST(HelpTokens, EveryOccurrenceIsReplacedAndEmptyTextStaysAsItIs) {
    EXPECT_EQ(ReplaceHelpTokens(u"{{APP_VERSION}}/{{APP_VERSION}}"_s, u"2.1"_s), u"2.1/2.1"_s);
    EXPECT_EQ(ReplaceHelpTokens(u"{{app_version}}"_s, u"2.1"_s), u"{{app_version}}"_s);
    EXPECT_TRUE(ReplaceHelpTokens(QString(), u"2.1"_s).isNull());
}

} // namespace
} // namespace Morvane
