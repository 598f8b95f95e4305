#include "HelpPageChecks.h"

#include "RuntimeWorkspace.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Morvane {
namespace {

// Every page of the repository's help folder: loads, renders without dropping text, links to
// pages that exist, matches the catalogue, and every sample builds and prints what it shows.
TEST(HelpPages, EveryPageOfTheHelpFolderPasses) {
    const QString missing = TestWorkspace::missingRealToolchain();
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const QString workspace = QStringLiteral(MORVANE_BINARY_DIR "/help-pages-workspace");
    ASSERT_TRUE(TestWorkspace::createSharedWorkspace(workspace));
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const NativeExecutableBuilder builder(RuntimePlatform::Linux,
                                          workspace + QStringLiteral("/bin"));

    HelpCheckOptions options;
    options.HelpFolder = QStringLiteral(MORVANE_SOURCE_DIR "/Help");
    options.RuntimeHeader = QStringLiteral(MORVANE_SOURCE_DIR "/MorvaneRuntime/MorvaneRuntime.h");
    options.SampleBuilder = &builder;
    options.ScratchFolder = scratch.path();
    for (const HelpPageFinding &finding : checkHelpPages(options))
        ADD_FAILURE() << finding.toString().toStdString();
}

} // namespace
} // namespace Morvane
