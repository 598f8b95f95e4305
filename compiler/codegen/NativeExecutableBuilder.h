#pragma once

#include "RuntimePlatform.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

class QIODevice;
class QTextStream;

namespace Morvane {

struct ToolchainProfile;

// Turns one generated C translation unit into a native executable: finds the workspace and
// the clang toolchain, rebuilds the runtime library when its sources changed (one build at a
// time: builds that meet a rebuild wait for it and link its result), then compiles,
// links and strips the program in one clang run fed through standard input. On Linux the
// program is compiled twice at once, with its debug hooks and without them, and linked behind
// an entry that runs the copy without hooks unless a debugger is attached.
//
// Log lines go to the given stream, one line each, when a stream is given. Every failure is
// an exception; the pipeline reports its message.
class NativeExecutableBuilder {
public:
    using RuntimePlatform = Morvane::RuntimePlatform;

    // One image of an icon file's directory, as stored there.
    struct IconImageEntry {
        quint8 Width = 0;
        quint8 Height = 0;
        quint8 ColorCount = 0;
        quint8 Reserved = 0;
        quint16 Planes = 0;
        quint16 BitCount = 0;
        quint32 BytesInResource = 0;
        quint32 ImageOffset = 0;

        bool operator==(const IconImageEntry &) const = default;

        QString toString() const;
    };

    // The workspace and the toolchain are looked up from the application folder only (empty
    // means the folder of the running executable), never from the current folder, so a
    // project folder cannot supply the compiler that is run.
    explicit NativeExecutableBuilder(RuntimePlatform platform = hostRuntimePlatform(),
                                     QString applicationDirectory = {});

    // The shared builder of the run and debug commands.
    static const NativeExecutableBuilder &Default();

    // The toolchain folder chosen in the preferences; none when blank. Written by the UI
    // thread, read by the build worker at the start of every build.
    static std::optional<QString> ToolchainPathOverride();
    static void SetToolchainPathOverride(const std::optional<QString> &path);

    // The import libraries every Windows program links, in link order.
    static const QStringList &WindowsSystemLibraries();

    RuntimePlatform platform() const { return m_platform; }
    QString applicationDirectory() const;

    void Build(const QString &cSource, const QString &executableFile, QTextStream *log) const;

    // The executable built from a source file: ".exe" in place of the extension on Windows,
    // no extension on Linux. An error when that path is the source file itself.
    QString executablePathFor(const QString &sourceFullPath) const;

    // Workspace and toolchain layout.
    std::optional<QString> TryFindWorkspaceRoot() const;
    static std::optional<QString> TryFindWorkspaceRoot(const QString &startFolder);
    QString ResolveToolchainRoot(const std::optional<QString> &workspaceRoot,
                                 RuntimePlatform platform) const;
    static QString GetToolchainDirectoryName(RuntimePlatform platform);
    static QString GetRuntimeSourceFileName(RuntimePlatform platform);
    static std::optional<QString>
    ResolveRuntimeHeaderPath(const std::optional<QString> &workspaceRoot);
    QString ResolveRuntimeSourcePath(const std::optional<QString> &workspaceRoot,
                                     RuntimePlatform platform) const;
    // The first file of the given tool names in T/bin, else on PATH when the platform looks
    // there, else the first name in T/bin (which does not exist).
    static QString ResolveToolPath(const QString &toolchainRoot, const QStringList &names,
                                   bool searchPath);
    static QString ResolveSdlLibraryPath(const QString &toolchainRoot, RuntimePlatform platform);
    static QString ResolveSdlIncludeDirectory(const QString &runtimeFolder,
                                              RuntimePlatform platform);
    static QString FindCompilerRuntimeLibrary(const QString &toolchainRoot,
                                              const QString &fileName);
    std::optional<QString>
    FindApplicationIconPath(const std::optional<QString> &workspaceRoot) const;
    QString GetIconResourcePath(const QString &executableFile) const;
    static QStringList GetRuntimeInputPaths(const QString &runtimeFolder,
                                            const QString &runtimeSourcePath,
                                            RuntimePlatform platform);
    static std::optional<QString>
    LoadRuntimeHeaderText(const std::optional<QString> &workspaceRoot);

    // Runtime library refresh.
    static bool RuntimeLibraryCanBeRebuilt(const QString &runtimeHeaderPath,
                                           const QString &runtimeSourcePath);
    static bool RuntimeLibraryNeedsRebuild(const QString &runtimeLibraryPath,
                                           const QStringList &runtimeInputPaths);
    static QString CalculateRuntimeLibraryFingerprint(const QStringList &runtimeInputPaths);
    static void WriteRuntimeLibraryFingerprint(const QString &runtimeLibraryPath,
                                               const QStringList &runtimeInputPaths);
    static QString GetRuntimeLibraryFingerprintPath(const QString &runtimeLibraryPath);
    static QString GetRuntimeObjectPath(const QString &runtimeLibraryPath,
                                        RuntimePlatform platform);
    static QString GetProgramEntryObjectPath(const QString &runtimeLibraryPath,
                                             RuntimePlatform platform);
    static void BuildRuntimeLibrary(const QString &clangPath, const QString &archiverPath,
                                    const QString &runtimeFolder, const QString &runtimeSourcePath,
                                    const QString &runtimeLibraryPath, QTextStream *log,
                                    RuntimePlatform platform);

    // The compile input: the runtime header inlined in front of the C text.
    static QString PrepareCompilationSource(const QString &cSource, const QString &headerText);
    static QString RemoveRuntimeHeaderInclude(const QString &cSource);

    // Argument lists.
    static void AddCommonClangCompilationArguments(QStringList &argumentList,
                                                   RuntimePlatform platform);
    static void AddLinkerArgument(QStringList &argumentList, const QString &linkerArgument);

    // Tool runs.
    static void RunTool(const QString &toolPath, const QStringList &arguments,
                        const QString &producedFile, QTextStream *log);
    static void TryStripBinary(const QString &stripToolPath, const QString &executableFile,
                               QTextStream *log);
    static void WriteProcessOutput(QTextStream *log, const QStringList &outputs);
    static void EnsureFileExists(const QString &path, const QString &message);
    static void EnsureDirectoryExists(const QString &path, const QString &message);

    // Converts a Windows icon file into a resource file for the linker: one icon resource
    // per image and one icon group. Throws InvalidDataError for a malformed or truncated
    // icon, EndOfStreamError when its header or directory is cut short, OverflowError for
    // an image of 2 GiB or more, and the file errors of opening or writing either file. The
    // resource file is replaced only when the whole conversion succeeds.
    static void CreateIconResource(const QString &iconPath, const QString &resourcePath);

    // The entry that opens every resource file: no type, no name, no data.
    static void WriteEmptyResourceHeader(QIODevice &writer);

    // One resource with a numeric type and name, padded to a multiple of 4.
    static void WriteResourceEntry(QIODevice &writer, const QByteArray &data, quint16 type,
                                   quint16 nameId);

    // Pads with zero bytes until the writer's position is a multiple of the alignment.
    static void AlignWriter(QIODevice &writer, int alignment);

private:
    const ToolchainProfile &profile() const;

    RuntimePlatform m_platform;
    QString m_applicationDirectory;
};

} // namespace Morvane
