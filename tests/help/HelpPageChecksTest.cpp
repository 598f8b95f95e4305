/*
 * Damages copies of the help pages on purpose and checks that checkHelpPages reports each fault
 * with the right page, line and message. The fixture copies the repository's help folder into a
 * temporary one before each test, so edits reach neither the source tree nor the other tests. A
 * test usually edits a page through replaceInPage, keeps the line it returns, runs check() and
 * compares the findings. Only the test of broken samples passes a builder, and it therefore needs
 * a real toolchain.
 */
#include "HelpPageChecks.h"

#include "RuntimeWorkspace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Morvane {

// GoogleTest finds this printer by argument-dependent lookup, which would not reach into the
// unnamed namespace below.
void PrintTo(const HelpPageFinding &finding, std::ostream *out) {
    *out << finding.toString().toStdString();
}

namespace {

using namespace Qt::StringLiterals;

const QString HelpSource = QStringLiteral(MORVANE_SOURCE_DIR "/Help");

// A copy of the repository's help folder that a test may break.
class HelpPageChecksTest : public testing::Test {
protected:
    void SetUp() override {
        // Without a valid temporary folder there is no place for the copy. A fatal failure in
        // SetUp also keeps the test body from running.
        ASSERT_TRUE(m_copy.isValid());
        QDirIterator it(HelpSource, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            // The path relative to the source folder is kept, so links between the copied pages
            // still resolve.
            const QString target = folder() + u'/' + QDir(HelpSource).relativeFilePath(source);
            // QFile::copy does not create folders, so the target's folder must exist first. mkpath
            // also succeeds when it is already there.
            ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
            ASSERT_TRUE(QFile::copy(source, target)) << target.toStdString();
        }
    }

    QString folder() const { return m_copy.path(); }

    // Counts the line breaks before the first occurrence and adds one, so text on the first line
    // gives 1. The text must occur in the page.
    int lineOf(const QString &page, const QString &text) {
        QFile file(folder() + u'/' + page);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(file.readAll());
        return int(content.left(content.indexOf(text)).count(u'\n')) + 1;
    }

    // Replaces the first occurrence of `from` in the page and gives the line where it stood.
    int replaceInPage(const QString &page, const QString &from, const QString &to) {
        QFile file(folder() + u'/' + page);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        // The same file object is opened again for writing below, which requires it to be closed
        // first.
        file.close();
        const qsizetype at = text.indexOf(from);
        EXPECT_GE(at, 0) << page.toStdString() << " holds no " << from.toStdString();
        // EXPECT_GE only records the failure and carries on, so the function has to leave by
        // itself before using the position. The 0 returned is no valid line.
        if (at < 0)
            return 0;
        text.replace(at, from.size(), to);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        // The text has already been changed here, but only from this position onwards, so the line
        // breaks before it still give the original line.
        return int(text.left(at).count(u'\n')) + 1;
    }

    // Without a builder the samples are not built. An empty page list checks the folder as a
    // whole, including missing and surplus pages.
    std::vector<HelpPageFinding> check(const QStringList &pages,
                                       const NativeExecutableBuilder *builder = nullptr) {
        HelpCheckOptions options;
        options.HelpFolder = folder();
        options.RuntimeHeader =
            QStringLiteral(MORVANE_SOURCE_DIR "/MorvaneRuntime/MorvaneRuntime.h");
        options.SampleBuilder = builder;
        options.ScratchFolder = m_scratch.path();
        options.Pages = pages;
        return checkHelpPages(options);
    }

    static std::string describe(const std::vector<HelpPageFinding> &findings) {
        std::string text;
        for (const HelpPageFinding &finding : findings)
            text += finding.toString().toStdString() + '\n';
        return text;
    }

    // Two separate folders, so that scratch files do not land among the pages being checked. Both
    // are removed along with the fixture.
    QTemporaryDir m_copy;
    QTemporaryDir m_scratch;
};

// One edit to one page and the start of the message it must cause. The text to replace must occur
// in the page, and its first occurrence is the one changed.
struct PageBreak {
    const char *Page;
    const char *From;
    const char *To;
    const char *Message;
};

// The page checks without building: a broken link, a wrong signature row and markup the
// renderer would drop are each named with their page and line.
TEST_F(HelpPageChecksTest, ABrokenPageIsNamedWithItsLine) {
    // The edits are not undone between rounds, so each entry uses a page of its own. A second
    // entry for the same page would meet the first one's fault as well and break the count of one
    // finding.
    const PageBreak breaks[] = {
        {"welcome.html", "href=\"getting-started.html\"", "href=\"getting-startd.html\"",
         "the link 'getting-startd.html' reaches no page"},
        {"system-functions/draw-text.html", "text As String)", "text As Integer)",
         "the signature row reads 'DrawText(fontReference As Integer, x As Integer, y As "
         "Integer, text As Integer) | none'"},
        {"language-reference/enums.html", "<h2>Using members</h2>",
         "<h2>Using members</h2><span>lost</span>", "<span> is not shown"},
        {"language-reference/labels-and-goto.html", "<h2>Where a Goto may go</h2>",
         "<h2>Where a Goto may go</h2>stray text", "text directly in <body> is not shown"},
        {"system-functions/left.html", "<title>Left$</title>", "<title>Left</title>",
         "the title is 'Left', not 'Left$'"},
    };
    for (const PageBreak &pageBreak : breaks) {
        const QString page = QString::fromUtf8(pageBreak.Page);
        const int line =
            replaceInPage(page, QString::fromUtf8(pageBreak.From), QString::fromUtf8(pageBreak.To));
        const std::vector<HelpPageFinding> findings = check({page});
        // Fatal, because the checks below read the first element.
        ASSERT_EQ(findings.size(), 1u) << describe(findings);
        EXPECT_EQ(findings[0].Page, page);
        // The title case is left out of the line comparison. Its page and message are still
        // checked.
        if (!QString::fromUtf8(pageBreak.Message).startsWith(u"the title")) {
            EXPECT_EQ(findings[0].LineNumber, line) << describe(findings);
        }
        // Only the beginning is compared, since a message may go on: the one for a broken link
        // continues with the reason the page was not found.
        EXPECT_TRUE(findings[0].Message.startsWith(QString::fromUtf8(pageBreak.Message)))
            << describe(findings);
    }
}

// A sample that no longer builds, and one whose output differs from the page, are named at
// the line of the page where the fault stands.
TEST_F(HelpPageChecksTest, ABrokenSampleIsNamedWithItsLine) {
    const QString missing = TestWorkspace::missingRealToolchain();
    // Building samples needs real tools, so a machine without them skips this test instead of
    // failing it.
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const QString workspace = QStringLiteral(MORVANE_BINARY_DIR "/help-pages-workspace");
    ASSERT_TRUE(TestWorkspace::createSharedWorkspace(workspace));
    const NativeExecutableBuilder builder(RuntimePlatform::Linux, workspace + u"/bin"_s);

    const QString page = u"language-reference/expressions.html"_s;
    // Removing the last operand leaves the power operator without a right side, so this sample
    // cannot be parsed.
    const int brokenLine =
        replaceInPage(page, u"DebugPrint Str(2 ^ 3 ^ 2)"_s, u"DebugPrint Str(2 ^ 3 ^)"_s);
    // Here the sample stays intact and the output shown on the page is changed instead. Neither
    // edit adds or removes a line break, so both recorded lines remain valid.
    const int outputLine = replaceInPage(page, u"<pre class=\"output\">3.5 3.5 3"_s,
                                         u"<pre class=\"output\">3.5 3.5 4"_s);
    const std::vector<HelpPageFinding> findings = check({page}, &builder);
    // One run must report both faults: a sample that fails to build does not stop the check of the
    // other.
    ASSERT_EQ(findings.size(), 2u) << describe(findings);
    EXPECT_EQ(findings[0].Page, page);
    EXPECT_EQ(findings[0].LineNumber, brokenLine);
    EXPECT_TRUE(findings[0].Message.startsWith(u"the sample does not build: sample:"_s))
        << describe(findings);
    EXPECT_TRUE(findings[0].Message.contains(u"expected expression"_s)) << describe(findings);
    EXPECT_EQ(findings[1].LineNumber, outputLine);
    EXPECT_EQ(findings[1].Message, u"the sample prints '3.5 3.5 3' where its output shows "
                                   u"'3.5 3.5 4'"_s);
}

// What the folder as a whole must hold: a page for every function, nothing else among them,
// and every runtime constant with its value on its group's page.
TEST_F(HelpPageChecksTest, TheFolderHoldsEveryFunctionAndConstant) {
    // Removing this page must cause two kinds of finding: the page itself is missing, and links to
    // it lead nowhere.
    ASSERT_TRUE(QFile::remove(folder() + u"/system-functions/left.html"_s));
    QFile stray(folder() + u"/system-functions/notes.html"_s);
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write("<html><head><title>Notes</title></head><body><p>x</p></body></html>");
    stray.close();
    // Misspelling the name takes KEY_SPACE off the page, whereas the next edit keeps the name
    // KEY_TAB and changes only its value.
    replaceInPage(u"system-functions/keyboard-constants.html"_s,
                  u"<tr><td>KEY_SPACE</td><td>32</td>"_s, u"<tr><td>KEY_SPAC</td><td>32</td>"_s);
    const int valueLine =
        replaceInPage(u"system-functions/keyboard-constants.html"_s,
                      u"<tr><td>KEY_TAB</td><td>9</td>"_s, u"<tr><td>KEY_TAB</td><td>10</td>"_s);

    std::vector<HelpPageFinding> findings = check({});
    // The function pages that link to the removed page report their own link to it.
    std::erase_if(findings, [](const HelpPageFinding &finding) {
        // The slash matters: it matches pages inside the folder but not the index page
        // system-functions.html, whose broken link is expected below.
        return finding.Page.startsWith(u"system-functions/"_s) &&
               finding.Message.startsWith(u"the link 'left.html' reaches no page"_s);
    });
    const std::vector<HelpPageFinding> expected = {
        {u"system-functions.html"_s, lineOf(u"system-functions.html"_s, u"/left.html"_s),
         u"the link 'system-functions/left.html' reaches no page: Help page "
         u"'help://system-functions/left' was not found."_s},
        {u"system-functions/keyboard-constants.html"_s, 0, u"KEY_SPACE is not listed"_s},
        {u"system-functions/keyboard-constants.html"_s, valueLine,
         u"KEY_TAB is listed without its value 9"_s},
        {u"system-functions/left.html"_s, 0, u"the page of Left$ is missing; run help-skeleton"_s},
        {u"system-functions/notes.html"_s, 0,
         u"is neither the page of a system function nor a constant group"_s},
    };
    EXPECT_EQ(findings, expected) << describe(findings);
}

} // namespace
} // namespace Morvane
