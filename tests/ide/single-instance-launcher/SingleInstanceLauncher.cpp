// Plays the IDE's launch for the hand-over tests: forwards or starts a window, as the IDE does,
// and reports on standard output what a user would see, one line each:
//   "ready"          the window is up (and listening when this launch holds the lock);
//   "launch <path>"  a path of its own command line, which it opens itself;
//   "raised"         a hand-over brought the window back from minimised and showed it;
//   "open <path>"    a handed-over path to open.
// The window starts minimised so that raising it can be seen.

#include "app/SingleInstanceLaunchCoordinator.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

using namespace Morvane;

namespace {

void report(const QString &line) {
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[]) {
    if (SingleInstanceLaunchCoordinator::TryForwardLaunchToExistingInstanceOrInitialize(
            launchArguments(argc, argv)))
        return 0;
    QApplication application(argc, argv);
    QWidget window;
    window.showMinimized();
    SingleInstanceLaunchCoordinator::StartListening(
        &window, [&window](const QStringList &paths) -> QCoro::Task<> {
            if (!window.isMinimized() && window.isVisible())
                report(QStringLiteral("raised"));
            for (const QString &path : paths)
                report(QStringLiteral("open ") + path);
            co_return;
        });
    for (const QString &path : SingleInstanceLaunchCoordinator::LaunchPaths())
        report(QStringLiteral("launch ") + path);
    report(QStringLiteral("ready"));
    return application.exec();
}
