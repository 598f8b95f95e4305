/*
 * Lays out throwaway build folders in which tests can run the real toolchain. createWorkspace
 * writes the marker file, makes the folders and copies the runtime sources; RuntimeWorkspace does
 * this inside its own temporary directory, createSharedWorkspace at a caller's path under a file
 * lock. Failures come back as false, so isValid() has to be checked before the folders are used.
 */
#include "RuntimeWorkspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace TestWorkspace {

namespace {

const QString sourceRoot = QStringLiteral(MORVANE_SOURCE_DIR);

} // namespace

QString missingRealToolchain() {
    for (const char *tool : {"clang", "llvm-ar", "ld.lld"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return QString::fromLatin1(tool) + QStringLiteral(" is not installed");
    }
    for (const char *file :
         {"/usr/include/SDL2/SDL.h", "/usr/include/gc.h", "/usr/lib/x86_64-linux-gnu/libSDL2.so"}) {
        if (!QFileInfo::exists(QString::fromLatin1(file)))
            return QString::fromLatin1(file) + QStringLiteral(" is missing");
    }
    return {};
}

// An unreadable file and an empty one give the same empty result.
QByteArray readFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool writeFile(const QString &path, const QByteArray &bytes) {
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool copyRuntimeSources(const QString &runtimeFolder) {
    const QDir sources(sourceRoot + QStringLiteral("/MorvaneRuntime"));
    const QStringList names = sources.entryList(
        {QStringLiteral("*.h"), QStringLiteral("*.c"), QStringLiteral("*.inl")}, QDir::Files);
    for (const QString &name : names) {
        const QByteArray bytes = readFile(sources.filePath(name));
        const QString target = runtimeFolder + u'/' + name;
        // Unchanged files are not rewritten and keep their modification time. The existence test
        // matters for an empty source, whose bytes would equal those read from a missing target.
        if (QFileInfo::exists(target) && readFile(target) == bytes)
            continue;
        if (!writeFile(target, bytes))
            return false;
    }
    // Finding no sources at all counts as failure.
    return !names.isEmpty();
}

bool createWorkspace(const QString &root) {
    return writeFile(root + QStringLiteral("/CMakeLists.txt"), "") &&
           QDir().mkpath(root + QStringLiteral("/Toolchain/linux-x86_64")) &&
           QDir().mkpath(root + QStringLiteral("/bin")) &&
           copyRuntimeSources(root + QStringLiteral("/MorvaneRuntime"));
}

bool createSharedWorkspace(const QString &root) {
    // The lock file lies beside root, so the parent folder has to exist before locking.
    if (!QDir().mkpath(QFileInfo(root).path()))
        return false;
    QLockFile lock(root + QStringLiteral(".layout.lock"));
    return lock.lock() && createWorkspace(root);
}

RuntimeWorkspace::RuntimeWorkspace() {
    m_root = m_temporary.filePath(QStringLiteral("workspace"));
    m_valid = m_temporary.isValid() && createWorkspace(m_root);
}

Morvane::NativeExecutableBuilder RuntimeWorkspace::builder() const {
    return Morvane::NativeExecutableBuilder(Morvane::RuntimePlatform::Linux, applicationFolder());
}

bool RuntimeWorkspace::moveTo(const QString &newName) {
    const QString moved = m_temporary.filePath(newName);
    // m_root changes only after the rename succeeds, so a failed move leaves the paths usable.
    if (!QDir().rename(m_root, moved))
        return false;
    m_root = moved;
    return true;
}

} // namespace TestWorkspace
