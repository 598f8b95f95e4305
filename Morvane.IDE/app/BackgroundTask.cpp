#include "BackgroundTask.h"

#include "CrashLog.h"

#include <QThreadPool>

namespace Morvane {

void startBackgroundTask(std::function<void()> task) {
    QThreadPool::globalInstance()->start([task = std::move(task)] {
        try {
            task();
        } catch (...) {
            CrashLog::write(unobservedTaskExceptionLabel, std::current_exception());
        }
    });
}

} // namespace Morvane
