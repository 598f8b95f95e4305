/*
 * Queues a task on a thread pool inside a wrapper that catches whatever the task throws; the
 * version without a pool forwards to the other.
 */
#include "BackgroundTask.h"

#include "CrashLog.h"

#include <QThreadPool>

namespace Morvane {

void startBackgroundTask(std::function<void()> task) {
    startBackgroundTask(*QThreadPool::globalInstance(), std::move(task));
}

void startBackgroundTask(QThreadPool &pool, std::function<void()> task) {
    pool.start([task = std::move(task)] {
        // The catch has to be inside the queued function, because the exception appears on the
        // pool's thread, long after the caller's own try block may have ended.
        try {
            task();
        } catch (...) {
            CrashLog::write(unobservedTaskExceptionLabel, std::current_exception());
        }
    });
}

} // namespace Morvane
