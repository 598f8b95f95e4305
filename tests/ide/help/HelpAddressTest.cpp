/*
 * Checks how help addresses, page files and links are turned into one another, and how help topics
 * and the version text are listed and formatted. An address becomes a relative path, then a file
 * below the help folder, and page files and links are mapped back to addresses. The rule that ties
 * these steps together is containment: a path that leaves the folder can be written as an address,
 * but resolving it throws.
 */
#include "HelpTestSupport.h"

#include "help/AppVersionText.h"
#include "help/HelpAddress.h"
#include "help/HelpTopicNames.h"

#include "support/Errors.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;
using Testing::HelpFixture;

// Unsupported means that the address is not a help: one, Invalid that it is but names no page
// inside the folder, and NotFound that the place is allowed but has no file.
enum class Outcome { Found, Unsupported, Invalid, NotFound };

struct AddressCase {
    QString address;
    Outcome outcome;
    // The file below the help folder, for Found.
    QString file;
};

// The scheme is compared without regard to case, a fragment is dropped and escapes are decoded
// before the path is judged. In "welcome/%2e%2e/%2e%2e/Help2/page" the first ".." cancels
// "welcome" and the second leaves the help folder, so the address is invalid.
TEST(HelpAddress, ResolvesPagesAndRejectsEverythingElseWithItsOwnMessage) {
    const HelpFixture fixture;
    const AddressCase cases[] = {
        {u"help://welcome"_s, Outcome::Found, u"welcome.html"_s},
        {u"HELP://welcome"_s, Outcome::Found, u"welcome.html"_s},
        {u"help://system-functions/milli-secs"_s, Outcome::Found,
         u"system-functions/milli-secs.html"_s},
        {u"help://language-reference/enums#values"_s, Outcome::Found,
         u"language-reference/enums.html"_s},
        {u"help://extras/notes.xhtml"_s, Outcome::Found, u"extras/notes.xhtml"_s},
        {u"help://system-functions/milli%2Dsecs"_s, Outcome::Found,
         u"system-functions/milli-secs.html"_s},
        {u"https://example.org/welcome"_s, Outcome::Unsupported, {}},
        {u"welcome"_s, Outcome::Unsupported, {}},
        {u"help://"_s, Outcome::Invalid, {}},
        {u"help://welcome/%2e%2e/%2e%2e/Help2/page"_s, Outcome::Invalid, {}},
        {u"help://welcome/%2e%2e/%2e%2e/help/page"_s, Outcome::Invalid, {}},
        {u"help:///../Help2/page"_s, Outcome::Invalid, {}},
        {u"help://missing-page"_s, Outcome::NotFound, {}},
    };
    for (const AddressCase &test : cases) {
        // Adds the address to each failure message, as all the cases share the same checks.
        SCOPED_TRACE(test.address.toStdString());
        try {
            const QString path = ResolveHelpPagePath(fixture.folder(), test.address);
            // Reached only when nothing was thrown, so a case that should have been rejected fails
            // here and shows the path it got.
            ASSERT_EQ(test.outcome, Outcome::Found) << path.toStdString();
            EXPECT_EQ(path, fixture.path(test.file));
        } catch (const FileNotFoundError &error) {
            ASSERT_EQ(test.outcome, Outcome::NotFound);
            EXPECT_EQ(error.message(), u"Help page '"_s + test.address + u"' was not found."_s);
            // The path is fixed because the table has a single NotFound case. A further one would
            // need its own expected file.
            EXPECT_EQ(error.path(), fixture.path(u"missing-page.html"_s));
        } catch (const InvalidOperationError &error) {
            const QString expected = test.outcome == Outcome::Unsupported
                                         ? u"Unsupported help page '"_s + test.address + u"'."_s
                                         : u"Help page '"_s + test.address + u"' is invalid."_s;
            EXPECT_EQ(error.message(), expected);
            // The message above is chosen for "not Unsupported", which includes Found. This check
            // keeps a valid page from passing with the "is invalid" text.
            EXPECT_NE(test.outcome, Outcome::Found);
        }
    }
}

// The host is the first segment, and empty segments vanish, so "a//b/" gives "a/b.html". The
// extension is added when the last segment has none: "b.png" stays, while "name." ends in a bare
// dot and becomes "name..html".
TEST(HelpAddress, RelativePathJoinsHostAndUnescapedSegmentsAndAddsTheExtension) {
    const std::pair<QString, QString> cases[] = {
        {u"help://welcome"_s, u"welcome.html"_s},
        {u"help://a/b/c"_s, u"a/b/c.html"_s},
        {u"help://a//b/"_s, u"a/b.html"_s},
        {u"help://a/b.png"_s, u"a/b.png"_s},
        {u"help://a/name."_s, u"a/name..html"_s},
        {u"help://a/b%20c"_s, u"a/b c.html"_s},
        {u"help:"_s, QString()},
    };
    for (const auto &[address, relative] : cases)
        EXPECT_EQ(BuildHelpRelativePath(QUrl(address)), relative) << address.toStdString();
}

TEST(HelpAddress, LinksOfAPageBecomeHelpAddressesFilePathsOrStayAsWritten) {
    const HelpFixture fixture;
    const QString page = fixture.path(u"language-reference/enums.html"_s);
    const std::pair<QString, QString> cases[] = {
        {u"../welcome.html"_s, u"help://welcome"_s},
        {u"types.HTML"_s, u"help://language-reference/types"_s},
        {u"../system-functions/milli-secs.html"_s, u"help://system-functions/milli-secs"_s},
        {u"../images/badge.png"_s, fixture.path(u"images/badge.png"_s)},
        {u"https://example.org/x.html"_s, u"https://example.org/x.html"_s},
        {u"mailto:team@example.org"_s, u"mailto:team@example.org"_s},
        {u"help://welcome"_s, u"help://welcome"_s},
        // Outside the folder a page address climbs out of it, and resolving rejects it.
        {u"../../Help2/page.html"_s, u"help:///../Help2/page"_s},
        {u"../../help/page.html"_s, u"help:///../help/page"_s},
    };
    for (const auto &[href, target] : cases)
        EXPECT_EQ(ResolveHelpHyperlink(fixture.folder(), page, href), target) << href.toStdString();
    // Feeds one of the climbing addresses from the table back in, to show that such a link is
    // refused when it is followed.
    EXPECT_THROW(ResolveHelpPagePath(fixture.folder(), u"help:///../Help2/page"_s),
                 InvalidOperationError);
}

// Both a leading slash and a drive letter count as rooted and are returned untouched. Otherwise
// the ".." is resolved as well: "a" and "../img" cancel out to "/h/Help/img".
TEST(HelpAddress, AssetPathsAreTakenAgainstThePageFolderUnlessRooted) {
    EXPECT_EQ(ResolveHelpAssetPath(u"/h/Help/a/page.html"_s, u"../img/x.png"_s),
              u"/h/Help/img/x.png"_s);
    EXPECT_EQ(ResolveHelpAssetPath(u"/h/Help/a/page.html"_s, u"/etc/x.png"_s), u"/etc/x.png"_s);
    EXPECT_EQ(ResolveHelpAssetPath(u"/h/Help/a/page.html"_s, u"C:\\x.png"_s), u"C:\\x.png"_s);
    // A page path without a folder offers nothing to start from, so the program's folder is used.
    EXPECT_EQ(ResolveHelpAssetPath(u"page.html"_s, u"x.png"_s),
              QCoreApplication::applicationDirPath() + u"/x.png"_s);
}

TEST(HelpAddress, PageFilesMapBackToTheirAddresses) {
    const HelpFolder folder(u"/h/Help"_s);
    EXPECT_EQ(BuildHelpUriFromPath(folder, u"/h/Help/language-reference/enums.html"_s),
              u"help://language-reference/enums"_s);
    EXPECT_EQ(BuildHelpUriFromPath(folder, u"/h/Help/welcome.html"_s), u"help://welcome"_s);
    // The space must be escaped to give a valid address, the reverse of the decoding done when a
    // path is built.
    EXPECT_EQ(BuildHelpUriFromPath(folder, u"/h/Help/a/b c.html"_s), u"help://a/b%20c"_s);
    // The folder differs in case, so the page lies outside and its relative path starts with "..".
    // That cannot be a host, so the host stays empty and the address has three slashes.
    EXPECT_EQ(BuildHelpUriFromPath(folder, u"/h/help/welcome.html"_s),
              u"help:///../help/welcome"_s);
}

TEST(HelpFolder, ContainmentComparesPathsAsTheFileSystemDoes) {
    const HelpFolder folder(u"/h/Help"_s);
    EXPECT_TRUE(folder.contains(u"/h/Help/welcome.html"_s));
    // The folder does not contain itself, only what is below it. The next line shows that a shared
    // prefix is not enough either: "/h/Help2" starts with "/h/Help" but is a different folder.
    EXPECT_FALSE(folder.contains(u"/h/Help"_s));
    EXPECT_FALSE(folder.contains(u"/h/Help2/welcome.html"_s));
    EXPECT_FALSE(folder.contains(u"/h/help/welcome.html"_s));
    EXPECT_EQ(HelpFolder::besideProgram().rootPath(),
              QCoreApplication::applicationDirPath() + u"/Help"_s);
}

TEST(HelpTopics, FourteenTopicsInReadingOrder) {
    // Must be an assertion, since the fixed indexes below would run past the end of a shorter
    // list.
    ASSERT_EQ(HelpTopicNames.size(), 14u);
    EXPECT_EQ(HelpTopicNames.front(), u"getting-started");
    EXPECT_EQ(HelpTopicNames[2], u"language-reference/enums");
    EXPECT_EQ(HelpTopicNames[12], u"language-reference/imports-and-system-functions");
    EXPECT_EQ(HelpTopicNames.back(), u"system-functions");
}

TEST(AppVersionText, TrailingZerosGoButTheFirstNumberStays) {
    const std::pair<QString, QString> cases[] = {
        {u"1.2.0.0"_s, u"1.2"_s}, {u"3.0.0.0"_s, u"3"_s},     {u"2.1.0.0"_s, u"2.1"_s},
        {u"0.1.0"_s, u"0.1"_s},   {u"1.0.3.0"_s, u"1.0.3"_s}, {u"0.0.0.0"_s, u"0"_s},
        {u""_s, u"0.0.0"_s},      {u"x.1"_s, u"0.0.0"_s},
    };
    for (const auto &[version, text] : cases)
        EXPECT_EQ(formatAppVersionText(version), text) << version.toStdString();
    // Compares against the build's own version macro, so the test holds when the version changes.
    EXPECT_EQ(GetAppVersionText(), formatAppVersionText(QStringLiteral(MORVANE_APP_VERSION)));
}

} // namespace
} // namespace Morvane
