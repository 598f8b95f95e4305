#pragma once

#include "assistant/CancellationToken.h"

#include <qcoro/qcorotask.h>

#include <QString>

namespace Morvane {

// The run_command tool: the command runs in "/bin/sh -c" in the workspace folder, with the null
// device as standard input and in a process group of its own. Exit code 0 gives standard output
// without trailing white space, or "Command completed successfully." when there is none; any
// other code gives "Command failed with exit code N.\n" and standard error. Each stream keeps
// its first MiB. The command has no time limit of its own: cancelling kills its process group
// and ends the task at once with OperationCanceledError. A shell that cannot be started raises
// IoError.
QCoro::Task<QString> runAssistantCommand(QString command, QString workingFolder,
                                         CancellationToken cancellation);

} // namespace Morvane
