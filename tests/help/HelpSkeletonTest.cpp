/*
 * Checks the tools that generate and refresh the help pages of the system functions, from the
 * smallest piece to the whole folder. Signature rows come first, then a single page made or
 * changed in memory, then an update of a folder in which the index supplies the summaries, and
 * last the reading of that index. The folder tests work on real files in a temporary folder, and
 * they must write the index before they run the update.
 */
#include "FunctionIndex.h"
#include "FunctionPageSkeleton.h"
#include "FunctionPageUpdate.h"
#include "FunctionSignatureRows.h"

#include "help/HelpDocumentReader.h"
#include "help/HelpPageContent.h"
#include "semantics/SystemFunctionFacts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Morvane {
namespace {

using namespace Qt::StringLiterals;

TEST(FunctionSignatureRows, WriteTypesAsTheLanguageDoes) {
    using Rows = std::vector<FunctionSignatureRow>;
    // A function that can be called in several ways gives one row for each, from the fewest
    // parameters to the most. The suffix of the name stays in the call, while the result column
    // spells the type out.
    EXPECT_EQ(functionSignatureRows(eSystemFunction::Rnd),
              (Rows{{u"Rnd!()"_s, u"Double"_s},
                    {u"Rnd!(maxValue As Double)"_s, u"Double"_s},
                    {u"Rnd!(minValue As Double, maxValue As Double)"_s, u"Double"_s}}));
    // A parameter that takes more than one type is described in words, and a function without a
    // result gets "none" rather than an empty cell.
    EXPECT_EQ(functionSignatureRows(eSystemFunction::Resize),
              (Rows{{u"Resize(arrayReference As any array, size As Integer)"_s, u"none"_s}}));
    EXPECT_EQ(functionSignatureRows(eSystemFunction::Free),
              (Rows{{u"Free(objectValue As any object)"_s, u"none"_s}}));
    // An array parameter of a fixed element type is written with parentheses after its name,
    // unlike the "any array" of Resize.
    EXPECT_EQ(functionSignatureRows(eSystemFunction::UpdateImagePixels),
              (Rows{{u"UpdateImagePixels(imageReference As Integer, pixels() As Integer)"_s,
                     u"none"_s}}));
    EXPECT_EQ(functionSignatureRows(eSystemFunction::LoadTiledMap),
              (Rows{{u"LoadTiledMap(fileName As String)"_s, u"TiledMap"_s}}));
    EXPECT_EQ(functionSignatureRows(eSystemFunction::Left),
              (Rows{{u"Left$(text As String, length As Integer)"_s, u"String"_s}}));
}

TEST(FunctionPageSkeleton, APendingPageIsAWellFormedPageOfTheFunction) {
    // The summary holds characters that have a meaning in markup. The page is parsed again below,
    // so the text comes back unchanged only if the skeleton escaped it.
    const QString page = pendingFunctionPage(eSystemFunction::Replace, u"Swaps <a> & \"b\""_s);
    const HelpPageContent content = helpPageContentOf(parseHelpDocument(page.toUtf8()), {});
    EXPECT_EQ(content.Title, u"Replace$"_s);
    ASSERT_TRUE(content.Body);
    EXPECT_EQ(content.Body->attribute(u"class"), u"pending"_s);
    EXPECT_TRUE(content.Body->descendantText().contains(u"Swaps <a> & \"b\""_s));
}

TEST(FunctionPageSkeleton, OnlyTheSignatureTableIsRewritten) {
    // The page has two tables, and only the one with the class "signatures" may change. The text
    // right behind its closing tag shows that the replacement ends exactly there.
    const QString page = u"<html><body>\n"
                         "    <p>Mine, with <table class=\"other\"></table> kept.</p>\n"
                         "    <table class=\"signatures\">\n"
                         "      <tr><td>stale</td></tr>\n"
                         "    </table><p>after</p>\n"
                         "</body></html>\n"_s;
    const std::optional<QString> updated = withSignatureTable(page, eSystemFunction::Cls);
    ASSERT_TRUE(updated);
    EXPECT_EQ(*updated, u"<html><body>\n"
                        "    <p>Mine, with <table class=\"other\"></table> kept.</p>\n"
                        "    <table class=\"signatures\">\n"
                        "      <tr><th>Call</th><th>Result</th></tr>\n"
                        "      <tr><td>Cls()</td><td>none</td></tr>\n"
                        "    </table><p>after</p>\n"
                        "</body></html>\n"_s);
    // A second pass over its own result changes nothing, which is what lets an update leave a
    // current page alone.
    EXPECT_EQ(withSignatureTable(*updated, eSystemFunction::Cls), *updated);
    // Without a signature table there is no place to write to, so the result is empty instead of a
    // page with a table added somewhere.
    EXPECT_FALSE(withSignatureTable(u"<html><body/></html>"_s, eSystemFunction::Cls));
}

// Gives each test a help folder of its own, with helpers that take names relative to it.
// GoogleTest builds a new fixture object for every test, so no pages carry over from one to the
// next.
class FunctionPageUpdateTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    // Creates the parent folders first, because opening a file for writing does not. The file
    // closes when the function returns, so its bytes are on disk before the update reads them.
    void write(const QString &name, const QByteArray &text) {
        QFile file(m_folder.filePath(name));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file.fileName()).path()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // A file that can't be opened reads as empty, so a page that was never written fails the check
    // of its content.
    QByteArray read(const QString &name) {
        QFile file(m_folder.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // An index that gives every function the summary "About <key>."
    void writeIndex() {
        QByteArray index = "<html><body><table>\n";
        // Casting each number to the enum relies on the functions being numbered from 0 to
        // SystemFunctionCount - 1 without gaps.
        for (int value = 0; value < SystemFunctionCount; ++value) {
            const QByteArray slug =
                SystemFunctionFacts::GetHelpSlug(eSystemFunction(value)).toUtf8();
            index += "<tr><td><a href=\"system-functions/" + slug + ".html\">x</a></td><td>About " +
                     slug + ".</td></tr>\n";
        }
        write(u"system-functions.html"_s, index + "</table></body></html>");
    }

    // Removes the folder and the pages in it when the fixture is destroyed.
    QTemporaryDir m_folder;
};

TEST_F(FunctionPageUpdateTest, WritesMissingPagesAndUpdatesOnlyTheTablesOfOthers) {
    writeIndex();
    // The one page that exists beforehand. Its title and paragraph must survive, and only its old
    // table row may go.
    const QByteArray own = "<html><head><title>Cls</title></head><body>\n"
                           "  <p>Written by hand.</p>\n"
                           "  <table class=\"signatures\"><tr><td>old</td></tr></table>\n"
                           "</body></html>\n";
    write(u"system-functions/cls.html"_s, own);

    FunctionPageUpdateReport report = updateFunctionPages(m_folder.path());
    EXPECT_TRUE(report.Problems.isEmpty()) << report.Problems.join(u'\n').toStdString();
    // Each function but Cls lacks a page and gets a new one; Cls counts as updated instead.
    EXPECT_EQ(report.Written, SystemFunctionCount - 1);
    EXPECT_EQ(report.Updated, 1);
    const QByteArray cls = read(u"system-functions/cls.html"_s);
    // The expected start runs past the hand-written paragraph up to the line break after the table
    // tag, so it covers all that stands before the new rows.
    EXPECT_TRUE(cls.startsWith("<html><head><title>Cls</title></head><body>\n"
                               "  <p>Written by hand.</p>\n"
                               "  <table class=\"signatures\">\n"));
    EXPECT_TRUE(cls.contains("<tr><td>Cls()</td><td>none</td></tr>"));
    EXPECT_TRUE(read(u"system-functions/milli-secs.html"_s).contains("About milli-secs."));

    // The second run finds what the first one wrote, so it must count each page as unchanged, Cls
    // included.
    report = updateFunctionPages(m_folder.path());
    EXPECT_EQ(report.Written, 0);
    EXPECT_EQ(report.Unchanged, SystemFunctionCount);
}

TEST_F(FunctionPageUpdateTest, AFunctionWithoutSummaryOrPageWithoutTableIsReported) {
    // Only cls has a summary here, so it is the only page that can be written.
    write(u"system-functions.html"_s, "<html><body><table>\n"
                                      "<tr><td><a href=\"system-functions/cls.html\">Cls</a></td>"
                                      "<td>Clears.</td></tr>\n"
                                      "</table></body></html>");
    write(u"system-functions/flip.html"_s, "<html><body/></html>");
    const FunctionPageUpdateReport report = updateFunctionPages(m_folder.path());
    EXPECT_EQ(report.Written, 1);
    // The other functions give one problem each. Flip has no summary either, but its page exists,
    // so it is reported once, for the missing table.
    EXPECT_EQ(report.Problems.size(), SystemFunctionCount - 1);
    EXPECT_TRUE(
        report.Problems.filter(u"flip.html: has no <table class=\"signatures\">"_s).size() == 1);
    EXPECT_TRUE(report.Problems.filter(u"no summary for milli-secs"_s).size() == 1);
    // A page that is reported keeps its bytes.
    EXPECT_EQ(read(u"system-functions/flip.html"_s), "<html><body/></html>");
}

TEST(FunctionIndex, RowsLinkingToFunctionPagesGiveTheirSummaries) {
    QTemporaryDir folder;
    QFile file(folder.filePath(u"index.html"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Of the three rows only the middle one counts: the header has no link, and the last links to
    // a page outside system-functions.
    file.write("<html><body>\n"
               "<table><tr><th>Function</th><th>What</th></tr>\n"
               "<tr><td><a href=\"system-functions/left.html\">Left$</a></td>\n"
               "    <td>Gives the   first\n characters.</td></tr>\n"
               "<tr><td><a href=\"language-reference.html\">x</a></td><td>no</td></tr>\n"
               "</table></body></html>");
    // Closing writes out what the QFile still buffers; readFunctionIndex opens the file by name
    // and could otherwise find it incomplete.
    file.close();
    const std::vector<FunctionIndexEntry> entries = readFunctionIndex(file.fileName());
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Slug, u"left"_s);
    // Runs of spaces and line breaks in the cell become single spaces, as a browser would show
    // them.
    EXPECT_EQ(entries[0].Summary, u"Gives the first characters."_s);
    // The entry carries the line on which its row starts, although the summary goes on to later
    // lines.
    EXPECT_EQ(entries[0].LineNumber, 3);
}

} // namespace
} // namespace Morvane
