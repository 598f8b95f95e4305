/*
 * Works on its by-value copy of the environment, so the caller's stays unchanged; an empty socket
 * path removes the variable instead of setting it.
 */
#include "LaunchEnvironment.h"

namespace Morvane {

QProcessEnvironment launchEnvironment(QProcessEnvironment ideEnvironment,
                                      const QString &debugSocketPath) {
    const QString variable = QString::fromLatin1(DebugPipeVariable);
    if (debugSocketPath.isEmpty())
        ideEnvironment.remove(variable);
    else
        ideEnvironment.insert(variable, debugSocketPath);
    return ideEnvironment;
}

} // namespace Morvane
