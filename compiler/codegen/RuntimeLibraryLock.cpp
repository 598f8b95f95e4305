#include "RuntimeLibraryLock.h"

#include "BuildFileSystem.h"
#include "support/Errors.h"

#include <QFileInfo>

namespace Morvane {

RuntimeLibraryLock::RuntimeLibraryLock(const QString &runtimeLibraryPath)
    : m_lock(runtimeLibraryPath + QStringLiteral(".lock")) {
    createDirectoryWithParents(QFileInfo(runtimeLibraryPath).path());
    // A rebuild takes longer than any fixed age: only a lock whose owner has ended is stale.
    m_lock.setStaleLockTime(0);
    if (!m_lock.lock())
        throw IoError(m_lock.fileName(), QStringLiteral("Could not lock '") + m_lock.fileName() +
                                             QStringLiteral("'."));
}

} // namespace Morvane
