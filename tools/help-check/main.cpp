// help-check [--no-samples] [--folder HELP_FOLDER] [PAGE...]
//
// Checks the help pages and prints one line per finding, "page:line: what is wrong"; the exit
// code is 1 when there is any. Without PAGE arguments every page of the folder is checked,
// together with what the folder as a whole must hold; with them (paths below the folder, such
// as system-functions/left.html) only those pages. --no-samples skips building and running
// the samples. The page format is described at the top of tools/help-skeleton/main.cpp.

#include "HelpPageChecks.h"

#include "RuntimeWorkspace.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Morvane;

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream errors(stderr);
    HelpCheckOptions options;
    options.HelpFolder = QStringLiteral(MORVANE_SOURCE_DIR "/Help");
    options.RuntimeHeader = QStringLiteral(MORVANE_SOURCE_DIR "/MorvaneRuntime/MorvaneRuntime.h");
    bool buildSamples = true;
    QStringList arguments = application.arguments().mid(1);
    while (!arguments.isEmpty() && arguments.first().startsWith(u'-')) {
        const QString option = arguments.takeFirst();
        if (option == u"--no-samples") {
            buildSamples = false;
        } else if (option == u"--folder" && !arguments.isEmpty()) {
            options.HelpFolder = arguments.takeFirst();
        } else {
            errors << "usage: help-check [--no-samples] [--folder HELP_FOLDER] [PAGE...]\n";
            return 2;
        }
    }
    options.Pages = arguments;

    const QString workspace = QStringLiteral(MORVANE_BINARY_DIR "/help-pages-workspace");
    QTemporaryDir scratch;
    std::optional<NativeExecutableBuilder> builder;
    if (buildSamples) {
        if (!TestWorkspace::createSharedWorkspace(workspace) || !scratch.isValid()) {
            errors << "cannot lay out the build workspace " << workspace << '\n';
            return 2;
        }
        builder.emplace(RuntimePlatform::Linux, workspace + QStringLiteral("/bin"));
        options.SampleBuilder = &*builder;
        options.ScratchFolder = scratch.path();
    }
    const std::vector<HelpPageFinding> findings = checkHelpPages(options);
    for (const HelpPageFinding &finding : findings)
        out << finding.toString() << '\n';
    out << findings.size() << (findings.size() == 1 ? " finding\n" : " findings\n");
    return findings.empty() ? 0 : 1;
}
