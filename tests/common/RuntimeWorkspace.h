#pragma once

// A copy of the build workspace (its root marker, toolchain folder and runtime sources) for
// tests that run the real toolchain, so no test writes into the repository's toolchain folder.

#include "codegen/NativeExecutableBuilder.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace TestWorkspace {

// Why builds with the real toolchain cannot run here, or empty when they can.
QString missingRealToolchain();

QByteArray readFile(const QString &path);
bool writeFile(const QString &path, const QByteArray &bytes);

// Copies the repository's runtime sources into runtimeFolder, replacing only files whose
// content differs.
bool copyRuntimeSources(const QString &runtimeFolder);

// Lays out a workspace at root: the marker, an empty toolchain folder, the runtime sources
// and an application folder "bin".
bool createWorkspace(const QString &root);

// The same for a workspace that other processes lay out and build in too: they take turns
// while the sources are copied (the builder itself takes turns over the runtime library).
bool createSharedWorkspace(const QString &root);

class RuntimeWorkspace {
public:
    RuntimeWorkspace();

    bool isValid() const { return m_valid; }
    QString root() const { return m_root; }
    QString applicationFolder() const { return m_root + QStringLiteral("/bin"); }
    QString runtimeFolder() const { return m_root + QStringLiteral("/MorvaneRuntime"); }
    QString toolchain() const { return m_root + QStringLiteral("/Toolchain/linux-x86_64"); }
    QString runtimeLibrary() const {
        return toolchain() + QStringLiteral("/lib/libMorvaneRuntime.a");
    }
    Morvane::NativeExecutableBuilder builder() const;

    // Moves the workspace to a sibling folder of the given name.
    bool moveTo(const QString &newName);

private:
    QTemporaryDir m_temporary;
    QString m_root;
    bool m_valid = false;
};

} // namespace TestWorkspace
