#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace Morvane {

// The variable through which a debugged program finds the debug session's socket.
inline constexpr char DebugPipeVariable[] = "MORVANE_DEBUG_PIPE";

// What a launched program runs with: the IDE's own environment, with MORVANE_DEBUG_PIPE set to
// the debug session's socket path, or without that variable for a plain run (an inherited value
// would have the program attach to some other debugger).
QProcessEnvironment launchEnvironment(QProcessEnvironment ideEnvironment,
                                      const QString &debugSocketPath);

} // namespace Morvane
