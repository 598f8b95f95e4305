#pragma once

#include <functional>

class QThreadPool;

namespace Morvane {

// Runs the task on the global thread pool. An exception that escapes it is written to the
// crash log and dropped, so the process goes on.
void startBackgroundTask(std::function<void()> task);
// The same on a pool of the caller's.
void startBackgroundTask(QThreadPool &pool, std::function<void()> task);

} // namespace Morvane
