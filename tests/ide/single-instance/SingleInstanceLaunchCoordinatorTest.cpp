/*
 * Pins down the two pure functions of the launch coordinator: the id that tells installations
 * apart and the list of files a launch asks for. Both are compared with fixed results, because
 * separately started programs must arrive at the same id.
 */
#include "app/SingleInstanceLaunchCoordinator.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Morvane;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(InstanceId, HashesTheProgramFolderWithoutItsTrailingSeparators) {
    struct Case {
        QString folder;
        Qt::CaseSensitivity caseSensitivity;
        const char *id;
    };
    // Rows with equal ids are spellings of one folder: trailing separators do not count, and case
    // does not count when the comparison ignores it. The same Ünïcode folder gets two ids because
    // the case setting changes the text that is hashed.
    const Case cases[] = {
        {u"C:\\Tools\\IDE\\"_s, Qt::CaseInsensitive, "0eb0a74e3731e23b"},
        {u"C:\\Tools\\IDE"_s, Qt::CaseInsensitive, "0eb0a74e3731e23b"},
        {u"c:\\tools\\ide"_s, Qt::CaseInsensitive, "0eb0a74e3731e23b"},
        {u"/opt/Morvane IDE/bin"_s, Qt::CaseSensitive, "0af7dd3efe89cf50"},
        {u"/opt/Morvane IDE/bin//"_s, Qt::CaseSensitive, "0af7dd3efe89cf50"},
        {u"/opt/morvane ide/bin"_s, Qt::CaseSensitive, "1e9b953dd8510ed0"},
        {u"/home/ana/Ünïcode/ide"_s, Qt::CaseSensitive, "922a879cdd4c908e"},
        {u"/home/ana/Ünïcode/ide"_s, Qt::CaseInsensitive, "2f1d77dd1ee1d44e"},
        {u"/"_s, Qt::CaseSensitive, "cbf29ce484222325"},
    };
    for (const Case &testCase : cases) {
        EXPECT_EQ(SingleInstanceLaunchCoordinator::CreateInstanceId(testCase.folder,
                                                                    testCase.caseSensitivity),
                  QString::fromLatin1(testCase.id))
            << qPrintable(testCase.folder);
    }
    // Linux paths tell case apart, so two spellings are two installations.
    EXPECT_EQ(SingleInstanceLaunchCoordinator::CreateInstanceId(u"/opt/morvane ide/bin/"_s),
              u"1e9b953dd8510ed0"_s);
}

TEST(ResolveLaunchPaths, KeepsTheFirstOfEachFullPathInOrder) {
    const QString here = QDir::currentPath();
    // Nine arguments leave three paths. The blank ones go, "./b.mv" and "sub/../b.mv" repeat b.mv,
    // and "/work//a.mv" repeats /work/a.mv, while "B.mv" stays because case counts.
    const QStringList paths = SingleInstanceLaunchCoordinator::ResolveLaunchPaths(
        {u""_s, u"b.mv"_s, u"   "_s, u"/work/a.mv"_s, u"./b.mv"_s, u"sub/../b.mv"_s, u"B.mv"_s,
         u"/work//a.mv"_s, u"\t"_s});
    EXPECT_EQ(paths, QStringList({here + u"/b.mv"_s, u"/work/a.mv"_s, here + u"/B.mv"_s}));
    EXPECT_TRUE(SingleInstanceLaunchCoordinator::ResolveLaunchPaths({u" "_s, u""_s}).isEmpty());
}

} // namespace
