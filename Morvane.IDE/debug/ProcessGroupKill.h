#pragma once

#include <QtGlobal>

namespace Morvane {

// Sends SIGKILL to every process of a group. A group that no longer exists counts as killed;
// any other failure raises an error with the system's reason. Groups 0 and 1 (the caller's own
// group and init's) are refused.
void killProcessGroup(qint64 processGroup);

} // namespace Morvane
