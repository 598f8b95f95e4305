/*
 * Pins down which files a workspace search visits, how it matches and prints lines, and where it
 * stops. Each test fills a folder of its own, searches it and looks at the result lines, mostly
 * sorted first. The last test uses the asynchronous form and also checks the error for a missing
 * folder.
 */
#include "AssistantTestSupport.h"
#include "ProcessRights.h"
#include "ScratchFolder.h"

#include "assistant/WorkspaceSearch.h"

#include "support/Errors.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Morvane;
using namespace AssistantTests;
using namespace Qt::Literals::StringLiterals;

namespace {

// Takes the order of visiting files out of the comparison. Capitals sort before small letters, so
// "Bin/x.mv" precedes "bin.mv", and expected lists must be written in that order.
QStringList sorted(QStringList lines) {
    lines.sort();
    return lines;
}

TEST(WorkspaceSearchTest, MatchingLinesComeAsRelativePathLineNumberAndTrimmedText) {
    const ScratchFolder folder;
    // One line ends in CR LF and the next in LF alone after trailing spaces; neither the CR nor
    // the spaces may show up in the results.
    folder.write(u"main.mv"_s, "Dim score\r\n  Print SCORE  \r\nEnd\n");
    folder.write(u"src/level.mv"_s, "\tscore = 1\n");
    folder.write(u"notes.txt"_s, "score notes");
    // The query differs in case from each matching line, and notes.txt holds the word but fails
    // the pattern.
    EXPECT_EQ(sorted(searchWorkspace(folder.root(), u"*.mv"_s, u"Score"_s)),
              (QStringList{u"main.mv:1: Dim score"_s, u"main.mv:2: Print SCORE"_s,
                           u"src/level.mv:1: score = 1"_s}));
    EXPECT_EQ(searchWorkspace(folder.root(), u"*"_s, u"notes"_s),
              QStringList{u"notes.txt:1: score notes"_s});
    EXPECT_TRUE(searchWorkspace(folder.root(), u"*.mv"_s, u"notes"_s).isEmpty());
}

TEST(WorkspaceSearchTest, ThePatternIsAnEndingOfTheFullPathIgnoringCase) {
    const ScratchFolder folder;
    folder.write(u"a.mv"_s, "x");
    folder.write(u"b.MV"_s, "x");
    folder.write(u"game.mv"_s, "x");
    folder.write(u"sub/mygame.mv"_s, "x");
    folder.write(u"game.mvx"_s, "x");
    struct Case {
        QString pattern;
        QStringList files;
    };
    // Leading stars drop out and the rest is compared with the end of the path, so "game.mv" also
    // finds "sub/mygame.mv" but not "game.mvx". A question mark is no wildcard: "?.mv" finds
    // nothing, although "a.mv" is there.
    const Case cases[] = {
        {u"*.MV"_s, {u"a.mv"_s, u"b.MV"_s, u"game.mv"_s, u"sub/mygame.mv"_s}},
        {u"game.mv"_s, {u"game.mv"_s, u"sub/mygame.mv"_s}},
        {u"**sub/mygame.mv"_s, {u"sub/mygame.mv"_s}},
        {u"*"_s, {u"a.mv"_s, u"b.MV"_s, u"game.mv"_s, u"game.mvx"_s, u"sub/mygame.mv"_s}},
        {u"?.mv"_s, {}},
    };
    for (const Case &c : cases) {
        QStringList expected;
        for (const QString &file : c.files)
            expected.append(file + u":1: x"_s);
        EXPECT_EQ(sorted(searchWorkspace(folder.root(), c.pattern, u"x"_s)), expected)
            << c.pattern.toStdString();
    }
}

TEST(WorkspaceSearchTest, BuildAndGitFoldersAreSkippedByTheirExactNames) {
    const ScratchFolder folder;
    // "Bin" and "bin" are two folders here, which needs a file system that respects case. Only the
    // small-letter one is skipped, and "bin.mv" is found because it is a file name, not a folder.
    folder.write(u"Bin/x.mv"_s, "hit");
    folder.write(u"bin/x.mv"_s, "hit");
    folder.write(u"src/obj/x.mv"_s, "hit");
    folder.write(u".git/x.mv"_s, "hit");
    folder.write(u"bin.mv"_s, "hit");
    EXPECT_EQ(sorted(searchWorkspace(folder.root(), u"*"_s, u"hit"_s)),
              (QStringList{u"Bin/x.mv:1: hit"_s, u"bin.mv:1: hit"_s}));

    // The folder name counts above the searched root as well: a search started inside "bin/game"
    // finds nothing.
    folder.write(u"bin/game/main.mv"_s, "hit");
    EXPECT_TRUE(searchWorkspace(folder.path(u"bin/game"_s), u"*"_s, u"hit"_s).isEmpty());
}

TEST(WorkspaceSearchTest, AnEmptyQueryGivesTheFirst120Lines) {
    const ScratchFolder folder;
    QByteArray lines;
    // Three files of 50 lines make 150, so the limit of 120 cuts off the last 30.
    for (int i = 1; i <= 50; ++i)
        lines += "line " + QByteArray::number(i) + '\n';
    for (const QString &name : {u"a.mv"_s, u"b.mv"_s, u"c.mv"_s})
        folder.write(name, lines);
    const QStringList results = searchWorkspace(folder.root(), u"*"_s, QString());
    EXPECT_EQ(results.size(), 120);
    EXPECT_TRUE(results.contains(u"a.mv:50: line 50"_s));
    EXPECT_FALSE(results.contains(u"a.mv:51: "_s));
}

TEST(WorkspaceSearchTest, LinksNeitherLoopNorLeadOutOfTheWorkspace) {
    const ScratchFolder folder;
    folder.write(u"src/a.mv"_s, "hit");
    // Following this link would find the same file again as "src/loop/src/a.mv", and so on without
    // end.
    folder.link(u"src/loop"_s, folder.root());
    folder.link(u"out"_s, folder.outside());
    writeBytes(folder.outside() + u"/secret.mv"_s, "hit");
    folder.link(u"secret.mv"_s, folder.outside() + u"/secret.mv"_s);
    // A link to a file inside the workspace is searched and reported under the link's own name.
    folder.link(u"alias.mv"_s, folder.path(u"src/a.mv"_s));
    EXPECT_EQ(sorted(searchWorkspace(folder.root(), u"*"_s, u"hit"_s)),
              (QStringList{u"alias.mv:1: hit"_s, u"src/a.mv:1: hit"_s}));
}

TEST(WorkspaceSearchTest, AFileThatCannotBeReadIsSkipped) {
    const ScratchFolder folder;
    const QString locked = folder.write(u"locked.mv"_s, "hit");
    folder.write(u"open.mv"_s, "hit");
    // QTemporaryDir makes its folder for the owner alone. An unprivileged user needs the execute
    // right to pass through a folder and the read right to list it.
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                          QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(QFileInfo(folder.root()).path(), everyone));
    ASSERT_TRUE(QFile::setPermissions(folder.root(), everyone));
    ASSERT_TRUE(QFile::setPermissions(folder.path(u"open.mv"_s),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::Permissions()));
    QStringList results;
    {
        // Root could read the locked file whatever its mode. The scope ends before the comparison,
        // so the full rights are back when the folder is removed.
        const UnprivilegedScope unprivileged;
        results = searchWorkspace(folder.root(), u"*"_s, u"hit"_s);
    }
    EXPECT_EQ(results, QStringList{u"open.mv:1: hit"_s});
}

TEST(WorkspaceSearchTest, TheSearchRunsInTheBackgroundAndReportsAMissingFolder) {
    const ScratchFolder folder;
    folder.write(u"a.mv"_s, "hit");
    EXPECT_EQ(finish(searchWorkspaceAsync(folder.root(), u"*"_s, u"hit"_s)),
              QStringList{u"a.mv:1: hit"_s});
    EXPECT_EQ(errorOf<DirectoryNotFoundError>(
                  searchWorkspaceAsync(folder.path(u"gone"_s), u"*"_s, u"hit"_s)),
              u"Could not find a part of the path '"_s + folder.path(u"gone"_s) + u"'."_s);
}

} // namespace
