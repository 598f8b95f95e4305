#pragma once

#include <QLockFile>
#include <QString>

namespace Morvane {

// Held while a build checks and rebuilds the runtime library, so builds in other threads and
// processes wait for one rebuild and then link its result. The lock file lies beside the
// library (its name + ".lock"); one left by a process that has ended is taken over.
class RuntimeLibraryLock {
public:
    // Waits until the lock is free; IoError when it cannot be taken at all.
    explicit RuntimeLibraryLock(const QString &runtimeLibraryPath);

private:
    QLockFile m_lock;
};

} // namespace Morvane
