/*
 * Checks which folder becomes the assistant's workspace, which paths resolve inside it and when
 * two paths count as equal. The resolving test builds real files and links in a scratch folder,
 * because the answer depends on where a path leads and not on its spelling. Expected errors are
 * compared by message or by type.
 */
#include "AssistantTestSupport.h"
#include "ScratchFolder.h"

#include "assistant/AssistantWorkspace.h"

#include "support/Errors.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Morvane;
using namespace AssistantTests;
using namespace Qt::Literals::StringLiterals;

namespace {

// The text returned when nothing is thrown differs from the messages the tests expect, so a
// missing error shows up as a failed comparison.
QString messageOf(const std::function<void()> &action) {
    try {
        action();
    } catch (const Error &error) {
        return error.message();
    }
    return u"(no error)"_s;
}

TEST(AssistantWorkspaceTest,
     TheRootIsTheCurrentDocumentsFolderElseTheMainFilesButNeverTheProcesss) {
    struct Case {
        std::optional<QString> current;
        std::optional<QString> main;
        QString root;
    };
    // A blank name or one without a folder, such as "Untitled 1", is passed over and the main file
    // decides. Dot segments are cleaned: "/w/a/../b/x.mv" gives "/w/b".
    const Case cases[] = {
        {u"/w/game/main.mv"_s, u"/m/main.mv"_s, u"/w/game"_s},
        {std::nullopt, u"/m/main.mv"_s, u"/m"_s},
        {u"  "_s, u"/m/main.mv"_s, u"/m"_s},
        {u"Untitled 1"_s, u"/m/main.mv"_s, u"/m"_s},
        {u"/main.mv"_s, std::nullopt, u"/"_s},
        {u"/w/a/../b/x.mv"_s, std::nullopt, u"/w/b"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetAssistantWorkspaceRoot(c.current, c.main), c.root) << c.root.toStdString();

    const QString noRoot = u"open a file of the project first."_s;
    EXPECT_EQ(messageOf([] { GetAssistantWorkspaceRoot(std::nullopt, std::nullopt); }), noRoot);
    EXPECT_EQ(messageOf([] { GetAssistantWorkspaceRoot(u"Untitled 1"_s, u""_s); }), noRoot);
}

TEST(AssistantWorkspaceTest, OnlyPathsWhoseRealLocationLiesInTheWorkspaceAreResolved) {
    const ScratchFolder folder;
    folder.write(u"a.mv"_s, "a");
    folder.write(u"src/b.mv"_s, "b");
    writeBytes(folder.outside() + u"/secret.mv"_s, "secret");
    folder.link(u"out"_s, folder.outside());
    folder.link(u"secret-link.mv"_s, folder.outside() + u"/secret.mv"_s);
    folder.link(u"dangling.mv"_s, folder.outside() + u"/missing.mv"_s);
    folder.link(u"a-link.mv"_s, folder.path(u"a.mv"_s));

    struct Case {
        QString path;
        QString resolved;
    };
    // A path need not exist yet, and a link that stays inside comes back under its own name, not
    // its target's.
    const Case inside[] = {
        {u"src/b.mv"_s, folder.path(u"src/b.mv"_s)},
        {u"./src/../a.mv"_s, folder.path(u"a.mv"_s)},
        {folder.path(u"src/b.mv"_s), folder.path(u"src/b.mv"_s)},
        {u"new/deeper/c.mv"_s, folder.path(u"new/deeper/c.mv"_s)},
        {u"a-link.mv"_s, folder.path(u"a-link.mv"_s)},
    };
    for (const Case &c : inside)
        EXPECT_EQ(ResolveAssistantPath(folder.root(), c.path), c.resolved) << c.path.toStdString();

    // Links are followed even when the end is missing: out/new/c.mv and dangling.mv name nothing
    // that exists, yet both lead outside. The root itself, ".", is refused too.
    const QString outside[] = {
        u"../outside/secret.mv"_s,
        u"../outside.mv"_s,
        folder.outside() + u"/secret.mv"_s,
        u"out/secret.mv"_s,
        u"out/new/c.mv"_s,
        u"secret-link.mv"_s,
        u"dangling.mv"_s,
        u"."_s,
        u"/"_s,
    };
    for (const QString &path : outside)
        EXPECT_EQ(messageOf([&] { ResolveAssistantPath(folder.root(), path); }),
                  u"path '"_s + path + u"' is outside the workspace folder."_s);

    EXPECT_THROW(ResolveAssistantPath(folder.root(), u" "_s), ArgumentError);
    EXPECT_THROW(ResolveAssistantPath(folder.path(u"gone"_s), u"a.mv"_s), DirectoryNotFoundError);
}

TEST(AssistantWorkspaceTest, PathsCompareAsFullPathsAndCaseSensitively) {
    EXPECT_TRUE(PathsEqual(u"/w/src/../a.mv"_s, u"/w/a.mv"_s));
    EXPECT_TRUE(PathsEqual(QDir::currentPath() + u"/a.mv"_s, u"a.mv"_s));
    EXPECT_FALSE(PathsEqual(u"/w/A.mv"_s, u"/w/a.mv"_s));
    // An empty path equals nothing, not even another empty path.
    EXPECT_FALSE(PathsEqual(u""_s, u""_s));
}

} // namespace
