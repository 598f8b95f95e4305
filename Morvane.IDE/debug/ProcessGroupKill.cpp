/*
 * Ends a process group with a single SIGKILL and turns the system's answer into a plain return or
 * an exception.
 */
#include "ProcessGroupKill.h"

#include "support/Errors.h"

#include <cerrno>
#include <cstring>
#include <signal.h>

namespace Morvane {

void killProcessGroup(qint64 processGroup) {
    if (processGroup <= 1)
        throw ArgumentError(QStringLiteral("processGroup"),
                            QStringLiteral("There is no program's process group to kill."));
    if (::killpg(pid_t(processGroup), SIGKILL) == 0)
        return;
    // errno is copied at once, since building the message makes calls that may overwrite it.
    const int failure = errno;
    if (failure == ESRCH)
        return;
    throw Error(QStringLiteral("Could not kill process group %1: %2")
                    .arg(processGroup)
                    .arg(QString::fromLocal8Bit(std::strerror(failure))));
}

} // namespace Morvane
