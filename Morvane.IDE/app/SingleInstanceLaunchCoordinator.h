#pragma once

#include "support/PathRules.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace Morvane {

// Hands the files of a later launch to the instance that is already running, so one window
// serves every launch of an installation. The first launch takes the instance lock and
// listens; a launch with paths that finds it forwards them and ends; any other launch runs as a
// further window that does not listen. Two installations in different folders never meet.
//
// Start-up calls TryForwardLaunchToExistingInstanceOrInitialize before the application object
// exists and ends with exit code 0 when it returns true; once the main window exists it calls
// StartListening, and opens LaunchPaths itself.
class SingleInstanceLaunchCoordinator {
public:
    // Opens the handed-over files in the main window.
    using OpenFilesHandler = std::function<QCoro::Task<>(const QStringList &)>;

    // 16 lower-case hexadecimal digits identifying the installation in the program folder:
    // FNV-1a 64 over the folder's UTF-16 units, trailing separators removed. Where paths
    // ignore case each unit is upper-cased first, so spellings of one folder share an id.
    static QString CreateInstanceId(const QString &programFolder,
                                    Qt::CaseSensitivity caseSensitivity = pathCaseSensitivity());

    // The non-blank arguments as full paths, in order, without repeats of a path.
    static QStringList ResolveLaunchPaths(const QStringList &args);

    // Resolves LaunchPaths from the arguments (without the program name) and forwards them
    // to a running instance; true when that succeeded and this launch should end. Otherwise
    // takes the instance lock when nobody holds it and returns false.
    static bool TryForwardLaunchToExistingInstanceOrInitialize(const QStringList &args);

    // Writes the paths to the running instance's socket, waiting at most 200 ms for it to
    // accept; false when no server of the current user took the whole message.
    static bool TryForwardToExistingInstance(const QStringList &paths);

    // In the holder of the instance lock, once per process: starts serving later launches.
    // Each hand-over restores and raises the window, then opens the paths through openFiles,
    // on the window's thread. The server ends with the window.
    static void StartListening(QWidget *mainWindow, OpenFilesHandler openFiles);

    // This installation's id, and the names of its socket and lock file.
    static const QString &InstanceId();
    static QString InstancePipeName();
    static QString InstanceLockName();

    // The paths this launch was given, which a launch that did not forward opens itself;
    // empty until TryForwardLaunchToExistingInstanceOrInitialize has run.
    static const QStringList &LaunchPaths();
};

// The command-line arguments after the program name, decoded as Qt does.
QStringList launchArguments(int argc, char *argv[]);

} // namespace Morvane
